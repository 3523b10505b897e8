#include "console/platform/tone_wave.h"

#include <cmath>

namespace zelkpick {

std::size_t bellToneFrames(unsigned sampleRate) {
    return static_cast<std::size_t>(std::lround(bellToneSeconds * sampleRate));
}

void synthesiseBellTone(std::span<std::int16_t> samples, unsigned sampleRate,
                        std::int16_t amplitude) {
    const double cyclesPerSample = bellPitchHertz / sampleRate;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // The phase from the sample's index, so that no rounding error builds up over the tone.
        const double phase = std::fmod(static_cast<double>(i) * cyclesPerSample, 1.0);
        samples[i] = phase < 0.5 ? amplitude : static_cast<std::int16_t>(-amplitude);
    }
}

}  // namespace zelkpick
