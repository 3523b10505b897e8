#pragma once

#include <cstdint>
#include <memory>
#include <span>

// ALSA's own handle type, declared as ALSA declares it, so that only the .cpp sees ALSA.
typedef struct _snd_pcm snd_pcm_t;

namespace zelkpick {

// The default ALSA playback device, opened for one 16-bit channel, closed by the destructor.
class SoundDevice {
  public:
    // The device, or nothing when none can be opened. ALSA's diagnostics are silenced first.
    static std::unique_ptr<SoundDevice> open();
    ~SoundDevice() noexcept;
    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;

    unsigned sampleRate() const { return rate; }
    // Queues the samples behind those already queued; waits while the device's buffer is full.
    void play(std::span<const std::int16_t> samples) noexcept;
    // Seconds of sound queued and not yet heard.
    double queuedSeconds() noexcept;
    // Waits until the queued sound has been heard, then makes the device ready for more.
    void finish() noexcept;
    // Drops what is queued, for an end without waiting.
    void silence() noexcept;

  private:
    explicit SoundDevice(snd_pcm_t* device, unsigned sampleRate) : pcm(device), rate(sampleRate) {}
    snd_pcm_t* pcm;
    unsigned rate;
};

}  // namespace zelkpick
