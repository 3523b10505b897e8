#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "console/platform/tone_wave.h"

namespace zelkpick {

class SoundDevice;

// Plays bell tones on the sound device in the background, in the order handed over, back to
// back. Its thread drives the device alone and never writes to the terminal.
class TonePlayer {
  public:
    // A player of the default sound device, or nothing when none opens or the program runs over
    // a remote login.
    static std::unique_ptr<TonePlayer> open();
    // Stops at once: tones not yet heard are dropped.
    ~TonePlayer() noexcept;
    TonePlayer(const TonePlayer&) = delete;
    TonePlayer& operator=(const TonePlayer&) = delete;

    void enqueue(double startSeconds);
    // Waits until every tone handed over has been heard to its end.
    void finish() noexcept;

  private:
    explicit TonePlayer(std::unique_ptr<SoundDevice> soundDevice);
    void run() noexcept;
    void playOnDevice(std::unique_lock<std::mutex>& lock) noexcept;
    bool waitUntil(std::unique_lock<std::mutex>& lock, double seconds, bool untilNextTone) noexcept;

    // More than the 33 tones that the bell's queue lets out ahead, for the device's latency.
    static constexpr std::size_t pendingCapacity = 64;
    std::mutex mutex;
    std::condition_variable changed;
    std::array<double, pendingCapacity> pendingStarts{};
    std::size_t first = 0;
    std::size_t count = 0;
    bool sounding = false;
    bool stopping = false;
    std::unique_ptr<SoundDevice> device;
    std::vector<std::int16_t> toneSamples;
    std::thread worker;
};

}  // namespace zelkpick
