#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace zelkpick {

// The PC speaker's bell: the timer's 1,193,182 Hz input divided by 1492 gives the pitch, and
// the tone lasts 144 ticks of the same clock divided by 2048.
inline constexpr double timerInputHertz = 1193182.0;
inline constexpr double bellPitchHertz = timerInputHertz / 1492.0;
inline constexpr double bellToneSeconds = 144.0 * 2048.0 / timerInputHertz;

// The number of sample frames one bell tone takes at the given rate.
std::size_t bellToneFrames(unsigned sampleRate);

// Fills the samples (one channel) with the bell's square wave at the given rate, starting at
// the wave's rising edge, at plus and minus the amplitude.
void synthesiseBellTone(std::span<std::int16_t> samples, unsigned sampleRate,
                        std::int16_t amplitude);

}  // namespace zelkpick
