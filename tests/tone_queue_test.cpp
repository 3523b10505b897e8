#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "console/bell.h"
#include "console/platform/tone_wave.h"

namespace zelkpick {
namespace {

// 144 ticks of 1,193,182 / 2048 Hz.
constexpr double toneLength = 0.24718;

TEST(BellTone, TheSamplesHaveThePitchAndLengthOfThePcBell) {
    for (const unsigned rate : {48000u, 44100u, 8000u}) {
        std::vector<std::int16_t> samples(bellToneFrames(rate));
        synthesiseBellTone(samples, rate, 6000);
        const double seconds = static_cast<double>(samples.size()) / rate;
        EXPECT_NEAR(seconds, toneLength, 1.0 / rate) << rate;

        int crossings = 0;
        for (std::size_t i = 1; i < samples.size(); ++i) {
            if ((samples[i - 1] < 0) != (samples[i] < 0)) ++crossings;
        }
        // Two crossings a cycle; the count is off by at most one at the tone's end.
        const double pitch = crossings / 2.0 / seconds;
        EXPECT_NEAR(pitch, 799.7, 799.7 * 0.005) << rate;
        for (const std::int16_t sample : samples)
            ASSERT_TRUE(sample == 6000 || sample == -6000);
    }
}

TEST(ToneQueue, TonesPlayBackToBackInTheOrderWritten) {
    ToneQueue queue;
    struct Case {
        double now;
        double start;
    };
    const Case cases[] = {
        {10.0, 10.0},                            // at once
        {10.05, 10.0 + toneLength},              // after the first, no pause
        {10.1, 10.0 + 2 * toneLength},           // after the second
        {20.0, 20.0},                            // all ended: at once again
        {20.0 + toneLength, 20.0 + toneLength},  // just as the one before ends
    };
    for (const Case& c : cases) {
        const ToneBooking booking = bookTone(queue, c.now);
        EXPECT_NEAR(booking.startSeconds, c.start, 1e-4) << c.now;
        EXPECT_EQ(booking.readySeconds, c.now) << c.now;
    }
}

TEST(ToneQueue, WithThirtyTwoWaitingTheWriterWaitsForTheOldestToBegin) {
    ToneQueue queue;
    // The writer writes bells as fast as it may, starting at 0: tone k starts at k lengths.
    double now = 0;
    for (int k = 0; k < 40; ++k) {
        const ToneBooking booking = bookTone(queue, now);
        EXPECT_NEAR(booking.startSeconds, k * toneLength, 1e-3) << k;
        // Tone 0 sounds and 1-31 wait when tone 32 comes; tone 33 waits for tone 1 to begin.
        const double ready = k <= 32 ? 0.0 : (k - 32) * toneLength;
        EXPECT_NEAR(booking.readySeconds, ready, 1e-3) << k;
        EXPECT_LE(queue.count, ToneQueue::capacity);
        now = booking.readySeconds;
    }
}

}  // namespace
}  // namespace zelkpick
