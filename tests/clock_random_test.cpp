/*
 * Tests the random generator, the rounding to integers, the pending error and the tick clock. The
 * first three work on state objects made inside each test. The clock is shared by the whole
 * process, so its tests use a fixture that puts a fake reading in place of the real one and takes
 * it out afterwards. Time then moves only when a test changes that reading, which lets the tests
 * check either side of a tick exactly.
 */
#include "console/clock_random.h"

#include <gtest/gtest.h>

#include <cmath>

#include "console/platform/tick_clock.h"

namespace zelkpick {
namespace {

// The seed is narrowed to single precision and its bit pattern becomes the state, so 1.0 gives
// 0x3F800000 rather than 1.
TEST(RandomGenerator, SeedTakesTheBitsOfTheSinglePrecisionValue) {
    struct Case {
        double seed;
        std::uint32_t state;
    };
    const Case cases[] = {{0.0, 0u},
                          {1.0, 0x3F800000u},
                          {-2.0, 0xC0000000u},
                          // 0.1 and its double neighbour round to the same single.
                          {0.1, 0x3DCCCCCDu},
                          {std::nextafter(0.1, 1.0), 0x3DCCCCCDu}};
    for (const Case& c : cases) {
        RandomState random;
        seedRandom(random, c.seed);
        EXPECT_EQ(random.state, c.state) << c.seed;
    }
}

TEST(RandomGenerator, StepsTheLinearCongruentialSequence) {
    RandomState random;
    seedRandom(random, 0.0);
    EXPECT_EQ(randomFraction(random), 0.0);  // the state steps to 1: its top 31 bits are zero
    std::uint64_t expected = 1;
    for (int i = 0; i < 1000; ++i) {
        // The test's own reckoning in 64 bits: a state below 2^32 times a factor below 2^28 stays
        // under 2^60, so nothing is lost before the remainder.
        expected = (expected * 134775813u + 1u) % 4294967296u;
        const double r = randomFraction(random);
        ASSERT_EQ(random.state, expected);
        // Dropping the lowest bit leaves 31 bits, so the largest fraction is (2^31 - 1) / 2^31,
        // still below 1.
        ASSERT_EQ(r, static_cast<double>(expected >> 1) / 2147483648.0);
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
    }
}

TEST(RoundToInteger, RoundsHalfwayToEvenAndRefusesWhatDoesNotFit) {
    struct Case {
        long double value;
        std::int32_t expected;
        std::int16_t error;
    };
    // The range is tested after rounding: 32767.5 goes to the even 32768 and is refused, while
    // -32768.5 goes to -32768 and fits. A refused value gives 0 and leaves error 6 pending.
    const Case sixteenBit[] = {{2.5L, 2, 0},           {3.5L, 4, 0},         {0.4L, 0, 0},
                               {-0.6L, -1, 0},         {-2.5L, -2, 0},       {46.5L, 46, 0},
                               {45.5L, 46, 0},         {32766.5L, 32766, 0}, {32767.5L, 0, 6},
                               {-32768.5L, -32768, 0}, {-32769.5L, 0, 6},    {1e5L, 0, 6}};
    // Each case gets a fresh state, because an error left pending by one would show up in the
    // next.
    for (const Case& c : sixteenBit) {
        KeyboardState keyboard;
        EXPECT_EQ(roundToInteger<std::int16_t>(keyboard, c.value), c.expected) << c.value;
        EXPECT_EQ(keyboard.pendingError, c.error) << c.value;
    }
    KeyboardState keyboard;
    EXPECT_EQ(roundToInteger<std::int32_t>(keyboard, 2147483646.5L), 2147483646);
    EXPECT_EQ(keyboard.pendingError, 0);
    // The tie goes to the even 2147483648, one more than 32 signed bits hold.
    roundToInteger<std::int32_t>(keyboard, 2147483647.5L);
    EXPECT_EQ(keyboard.pendingError, errorOverflow);
}

TEST(PendingError, IsReportedWithTheStepsLocationAndOnlyOnce) {
    KeyboardState keyboard;
    EXPECT_EQ(raisePendingError(keyboard, 7), Flow::goOn);  // nothing pending: nothing happens
    EXPECT_EQ(keyboard.stop.reason, StopReason::none);
    recordPendingError(keyboard, errorDivisionByZero);
    recordPendingError(keyboard, errorOverflow);  // the first one recorded stands
    EXPECT_EQ(raisePendingError(keyboard, 1234), Flow::stop);
    EXPECT_EQ(keyboard.stop.reason, StopReason::runtimeError);
    EXPECT_EQ(keyboard.stop.errorNumber, errorDivisionByZero);
    EXPECT_EQ(keyboard.stop.location, 1234u);
    EXPECT_EQ(keyboard.pendingError, 0);
}

// The clock tests drive the process clock from a fake reading.
ClockReading fakeReading{0, 0};
// A plain function has no captures, so the reading it returns has to live outside the tests.
ClockReading readFake() {
    return fakeReading;
}

class TickClockTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The fake day starts at 12:34:56.7, which is 45296.7 seconds after midnight; the steady
        // reading starts at an unrelated 1000.
        fakeReading = {12 * 3600.0 + 34 * 60.0 + 56.7, 1000.0};
        setClockSource(readFake);
        resetTickClock();
    }
    void TearDown() override {
        setClockSource(nullptr);
        resetTickClock();
    }
    // Moves both readings together, as passing time does. A jump of the system clock is imitated
    // by changing localSecondsOfDay alone.
    static void advance(double seconds) {
        fakeReading.localSecondsOfDay += seconds;
        fakeReading.monotonicSeconds += seconds;
    }
};

TEST_F(TickClockTest, ShowsTheTimeOfDayBeforeItIsSet) {
    EXPECT_EQ(timeOfDayText(), "12:34:56");
    const double seconds = secondsSinceMidnight();
    // The clock counts whole ticks, so it may differ from the exact time by up to one of them.
    EXPECT_NEAR(seconds, 45296.7, secondsPerTick);
    // Whole ticks only.
    EXPECT_DOUBLE_EQ(seconds / secondsPerTick, std::round(seconds / secondsPerTick));
}

TEST_F(TickClockTest, CountsFromZeroAfterTheReset) {
    KeyboardState keyboard;
    EXPECT_EQ(setTimeOfDay(keyboard, "00:00:00"), Flow::goOn);
    EXPECT_EQ(secondsSinceMidnight(), 0.0);
    EXPECT_EQ(timeOfDayText(), "00:00:00");
    advance(0.054);
    EXPECT_EQ(secondsSinceMidnight(), 0.0);  // still within the first tick
    // The count is still 0 at 0.054 seconds and 1 at 0.055, so the length of a tick lies between
    // the two.
    advance(0.001);
    EXPECT_EQ(secondsSinceMidnight(), secondsPerTick);
    // 3723 seconds are 1 hour, 2 minutes and 3 seconds.
    advance(3723.0);
    EXPECT_EQ(timeOfDayText(), "01:02:03");
    // The system clock jumping does not disturb the stopwatch.
    fakeReading.localSecondsOfDay -= 5000;
    EXPECT_EQ(timeOfDayText(), "01:02:03");
}

TEST_F(TickClockTest, StartsOverAtMidnight) {
    KeyboardState keyboard;
    EXPECT_EQ(setTimeOfDay(keyboard, "23:59:59"), Flow::goOn);
    // This lands 0.01 seconds past midnight, less than a tick, so the count is back at 0. The
    // later 0.06 makes 0.07 in all, more than one tick but less than two.
    advance(1.01);
    EXPECT_EQ(timeOfDayText(), "00:00:00");
    EXPECT_EQ(secondsSinceMidnight(), 0.0);
    advance(0.06);
    EXPECT_EQ(secondsSinceMidnight(), secondsPerTick);
}

TEST_F(TickClockTest, TheNextTickIsWhenTheCountChanges) {
    KeyboardState keyboard;
    // The first round follows the time of day as the fixture gives it, the second a clock that has
    // been set.
    for (const bool set : {false, true}) {
        if (set) {
            EXPECT_EQ(setTimeOfDay(keyboard, "00:00:00"), Flow::goOn);
        }
        for (int step = 0; step < 5; ++step) {
            const double before = secondsSinceMidnight();
            const double next = steadySecondsOfNextTick();
            EXPECT_GT(next, fakeReading.monotonicSeconds);
            EXPECT_LE(next, fakeReading.monotonicSeconds + secondsPerTick);
            // Stops a microsecond short of the announced tick, where the old count must still
            // stand; the two microseconds after that cross it.
            advance(next - fakeReading.monotonicSeconds - 1e-6);
            EXPECT_EQ(secondsSinceMidnight(), before) << "set " << set << " step " << step;
            advance(2e-6);
            EXPECT_EQ(secondsSinceMidnight(), before + secondsPerTick)
                << "set " << set << " step " << step;
            // Steps of 0 to 0.04 seconds, each shorter than a tick, make the rounds begin at
            // different places within one.
            advance(0.01 * step);
        }
    }
}

TEST_F(TickClockTest, SetTimeOfDayAcceptsOnlyClockTexts) {
    struct Case {
        const char* text;
        const char* shown;  // nullptr: refused with error 5
    };
    // Text after a complete time is ignored, and a part may have one digit or leading zeros. A
    // leading blank, a missing part, another separator or a part out of range is refused.
    const Case cases[] = {{"12:30:00", "12:30:00"}, {"12:30:00 and more", "12:30:00"},
                          {"1:2:3", "01:02:03"},    {"007:08:09", "07:08:09"},
                          {"23:59:59", "23:59:59"}, {"24:00:00", nullptr},
                          {"12:60:00", nullptr},    {"12:00:60", nullptr},
                          {"300:00:00", nullptr},   {"12.30.00", nullptr},
                          {" 12:30:00", nullptr},   {"12:", nullptr},
                          {"12:30", nullptr},       {"", nullptr}};
    for (const Case& c : cases) {
        KeyboardState keyboard;
        // Starting from a known time shows that a refused text leaves the clock as it was.
        EXPECT_EQ(setTimeOfDay(keyboard, "05:05:05"), Flow::goOn);
        if (c.shown) {
            EXPECT_EQ(setTimeOfDay(keyboard, c.text), Flow::goOn) << c.text;
            EXPECT_EQ(timeOfDayText(), c.shown) << c.text;
            continue;
        }
        EXPECT_EQ(setTimeOfDay(keyboard, c.text), Flow::stop) << "accepted " << c.text;
        EXPECT_EQ(keyboard.stop.errorNumber, errorIllegalFunctionCall) << c.text;
        EXPECT_EQ(keyboard.stop.location, location::setTimeOfDayText) << c.text;
        EXPECT_EQ(timeOfDayText(), "05:05:05") << "clock changed by " << c.text;
    }
}

}  // namespace
}  // namespace zelkpick
