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

// Hands one bell tone to the player of the terminal session, to begin at the given time on the
// monotonic clock (or when the tone before it ends). Does nothing without a session.
void playBellTone(double startSeconds);

// Plays bell tones in the background, in the order handed over, back to back: on the sound
// device when one opens and the program is not run over a remote login, otherwise as the
// terminal's bell at the moment each tone begins. While it lives, playBellTone reaches it.
class TonePlayer {
  public:
    TonePlayer();
    // Stops at once: tones not yet heard are dropped.
    ~TonePlayer() noexcept;
    TonePlayer(const TonePlayer&) = delete;
    TonePlayer& operator=(const TonePlayer&) = delete;

    void enqueue(double startSeconds);
    // Waits until every tone handed over has been heard to its end.
    void finish() noexcept;

  private:
    void run() noexcept;
    void playOnDevice(std::unique_lock<std::mutex>& lock) noexcept;
    void ringTerminalBell(std::unique_lock<std::mutex>& lock, double startSeconds) noexcept;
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
