#include "console/platform/tone_player.h"

#include <signal.h>

#include <chrono>
#include <cstdlib>

#include "console/platform/sound_device.h"
#include "console/platform/tick_clock.h"

namespace zelkpick {

namespace {

constexpr std::int16_t toneAmplitude = 6000;

// A remote login's sound would play on the far machine, not where the user sits.
bool remoteLogin() {
    return std::getenv("SSH_CONNECTION") != nullptr;
}

}  // namespace

std::unique_ptr<TonePlayer> TonePlayer::open() {
    if (remoteLogin()) return nullptr;
    std::unique_ptr<SoundDevice> device = SoundDevice::open();
    if (!device) return nullptr;
    return std::unique_ptr<TonePlayer>(new TonePlayer(std::move(device)));
}

TonePlayer::TonePlayer(std::unique_ptr<SoundDevice> soundDevice) : device(std::move(soundDevice)) {
    toneSamples.resize(bellToneFrames(device->sampleRate()));
    synthesiseBellTone(toneSamples, device->sampleRate(), toneAmplitude);
    // The signals are the program thread's to handle, so the player starts with all blocked.
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    try {
        worker = std::thread([this] { run(); });
    } catch (...) {
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        throw;
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

TonePlayer::~TonePlayer() noexcept {
    {
        const std::lock_guard lock(mutex);
        stopping = true;
    }
    changed.notify_all();
    worker.join();
    device->silence();
}

void TonePlayer::enqueue(double startSeconds) {
    std::unique_lock lock(mutex);
    changed.wait(lock, [this] { return count < pendingCapacity || stopping; });
    if (stopping) return;
    pendingStarts[(first + count) % pendingCapacity] = startSeconds;
    ++count;
    changed.notify_all();
}

void TonePlayer::finish() noexcept {
    std::unique_lock lock(mutex);
    changed.wait(lock, [this] { return (count == 0 && !sounding) || stopping; });
}

void TonePlayer::run() noexcept {
    std::unique_lock lock(mutex);
    for (;;) {
        changed.wait(lock, [this] { return count > 0 || stopping; });
        if (stopping) return;
        first = (first + 1) % pendingCapacity;
        --count;
        sounding = true;
        changed.notify_all();
        playOnDevice(lock);
        sounding = count > 0;
        changed.notify_all();
    }
}

// The device plays what it is given back to back, so the next tone is queued as soon as it is
// handed over; only when none follows is the device let run dry.
void TonePlayer::playOnDevice(std::unique_lock<std::mutex>& lock) noexcept {
    lock.unlock();
    device->play(toneSamples);
    lock.lock();
    if (count > 0 || stopping) return;
    const double heardAt = monotonicSeconds() + device->queuedSeconds();
    if (waitUntil(lock, heardAt, true) || count > 0) return;
    lock.unlock();
    device->finish();
    lock.lock();
}

// Waits with the lock released until the time, or until the player stops, or (when asked)
// until another tone arrives; true when it stops.
bool TonePlayer::waitUntil(std::unique_lock<std::mutex>& lock, double seconds,
                           bool untilNextTone) noexcept {
    const double left = seconds - monotonicSeconds();
    if (left > 0) {
        const auto span = std::chrono::duration<double>(left);
        changed.wait_for(
            lock, span, [this, untilNextTone] { return stopping || (untilNextTone && count > 0); });
    }
    return stopping;
}

}  // namespace zelkpick
