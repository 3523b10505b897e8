#include <gtest/gtest.h>

#include "console/clock_random.h"

namespace zelkpick {
namespace {

TEST(RandomGenerator, SeedZeroStartsAtZero) {
    RandomState random;
    seedRandom(random, 0.0);
    EXPECT_EQ(random.state, 0u);
    EXPECT_EQ(randomFraction(random), 0.0);
}

}  // namespace
}  // namespace zelkpick
