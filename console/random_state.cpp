/*
 * Seeds the generator from single-precision bits: 1.0 gives 0x3F800000.
 */
#include "console/random_state.h"

#include <bit>

namespace zelkpick {

void seedRandom(RandomState& random, double x) {
    random.state = std::bit_cast<std::uint32_t>(static_cast<float>(x));
}

}  // namespace zelkpick
