#include "console/platform/sound_device.h"

#include <alsa/asoundlib.h>

namespace zelkpick {

namespace {

constexpr unsigned preferredRate = 48000;
// Short enough that a tone starts soon after its bell, long enough not to run dry between
// two writes of the player thread.
constexpr unsigned latencyMicroseconds = 60000;

// ALSA prints its complaints on standard error, which is the program's screen.
void silentAlsaError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

std::unique_ptr<SoundDevice> SoundDevice::open() {
    snd_lib_error_set_handler(silentAlsaError);
    snd_pcm_t* pcm = nullptr;
    // Opened without blocking, so that a device held by another program is refused at once.
    if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
        return nullptr;
    }
    if (snd_pcm_nonblock(pcm, 0) < 0 ||
        snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, preferredRate,
                           1, latencyMicroseconds) < 0) {
        snd_pcm_close(pcm);
        return nullptr;
    }
    return std::unique_ptr<SoundDevice>(new SoundDevice(pcm, preferredRate));
}

SoundDevice::~SoundDevice() noexcept {
    snd_pcm_close(pcm);
}

void SoundDevice::play(std::span<const std::int16_t> samples) noexcept {
    const std::int16_t* next = samples.data();
    auto left = static_cast<snd_pcm_uframes_t>(samples.size());
    while (left > 0) {
        const snd_pcm_sframes_t written = snd_pcm_writei(pcm, next, left);
        if (written < 0) {
            // An underrun after a pause between tones, or a signal: recover and go on.
            if (snd_pcm_recover(pcm, static_cast<int>(written), 1) < 0) return;
            continue;
        }
        next += written;
        left -= static_cast<snd_pcm_uframes_t>(written);
    }
}

double SoundDevice::queuedSeconds() noexcept {
    snd_pcm_sframes_t delay = 0;
    if (snd_pcm_delay(pcm, &delay) < 0 || delay < 0) return 0;
    return static_cast<double>(delay) / rate;
}

void SoundDevice::finish() noexcept {
    snd_pcm_drain(pcm);
    snd_pcm_prepare(pcm);
}

void SoundDevice::silence() noexcept {
    snd_pcm_drop(pcm);
    snd_pcm_prepare(pcm);
}

}  // namespace zelkpick
