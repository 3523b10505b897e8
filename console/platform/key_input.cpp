#include "console/platform/key_input.h"

#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>

#include "console/platform/signals.h"
#include "console/platform/system_call.h"
#include "console/platform/terminal_modes.h"

namespace zelkpick {

namespace {

std::int64_t monotonicMilliseconds() noexcept {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

double nowSeconds() noexcept {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// A byte gives at most two keys: a lone Esc ended by its gap, and its own.
constexpr std::size_t roomPerByte = 2;

// How often a program in the background looks whether it has the terminal again; a job
// control shell's fg also wakes it at once, with SIGCONT.
constexpr double foregroundLookSeconds = 0.1;

}  // namespace

KeyRead classifyKeyRead(long count, int error, bool otherGroupHasTerminal) noexcept {
    if (count > 0) return KeyRead::bytes;
    if (count == 0) return KeyRead::gone;
    if (error == EAGAIN || error == EWOULDBLOCK) return KeyRead::nothingYet;
    if (error == EIO && otherGroupHasTerminal) return KeyRead::background;
    return KeyRead::gone;
}

KeyInput::KeyInput(int fd) : fd_(fd), gone_(fd < 0) {}

KeyRead KeyInput::readSomeKeys(char* bytes, std::size_t length, long& count) {
    if (background_ && otherGroupHasTerminal(fd_)) return KeyRead::background;
    count = readSome(fd_, bytes, length);
    const int error = errno;
    const KeyRead found =
        classifyKeyRead(count, error, count < 0 && error == EIO && otherGroupHasTerminal(fd_));
    if (background_ && found != KeyRead::background) backInForeground_ = true;
    background_ = found == KeyRead::background;
    if (found == KeyRead::gone) gone_ = true;
    return found;
}

void KeyInput::readArrived() {
    // Only as many bytes as the queue has room for keys: the rest wait in the terminal, so that
    // a long paste loses nothing.
    while (!gone_ && keys_.room() >= roomPerByte) {
        char bytes[256];
        const std::size_t room = std::min(sizeof bytes, keys_.room() / roomPerByte);
        long count = 0;
        if (readSomeKeys(bytes, room, count) != KeyRead::bytes) return;
        const std::int64_t now = monotonicMilliseconds();
        const int gap =
            static_cast<int>(std::clamp<std::int64_t>(now - lastReadMilliseconds_, 0, 1000000));
        lastReadMilliseconds_ = now;
        if (const auto key = decoder_.tick(gap)) keys_.push(*key);
        for (long i = 0; i < count; ++i) {
            if (const auto key = decoder_.feed(static_cast<std::uint8_t>(bytes[i]))) {
                keys_.push(*key);
            }
        }
    }
}

int KeyInput::millisecondsSinceLastRead() const {
    return static_cast<int>(
        std::clamp<std::int64_t>(monotonicMilliseconds() - lastReadMilliseconds_, 0, 1000000));
}

// A lone Esc becomes the Esc key once its wait is over; with the terminal gone no more of a
// sequence can come, so it is over at once.
void KeyInput::decodeTimeouts() {
    if (!decoder_.pending() || keys_.full()) return;
    const int waited = gone_ ? KeyDecoder::escapeWaitMilliseconds : millisecondsSinceLastRead();
    if (const auto key = decoder_.tick(waited)) keys_.push(*key);
}

bool KeyInput::keyWaiting() {
    readArrived();
    decodeTimeouts();
    return !keys_.empty();
}

std::optional<Key> KeyInput::takeKey() {
    keyWaiting();
    return keys_.pop();
}

bool KeyInput::wait(double untilSeconds) {
    if (keyWaiting()) return true;
    if (gone_ && !decoder_.pending()) return false;
    pollUntil(untilSeconds);
    return true;
}

void KeyInput::sleepUntil(double untilSeconds) {
    pollUntil(untilSeconds);
}

// Sleeps until bytes arrive that there is room to read, a signal wakes the program, a lone Esc's
// wait is over or the monotonic clock reaches the seconds; then reads what has come.
void KeyInput::pollUntil(double untilSeconds) {
    pollfd watched[2];
    nfds_t count = 0;
    const bool readable = !gone_ && keys_.room() >= roomPerByte;
    // In the background only a hang-up is watched for, which poll reports unasked.
    if (readable) watched[count++] = {fd_, static_cast<short>(background_ ? 0 : POLLIN), 0};
    const int wake = signalWakeDescriptor();
    if (wake >= 0) watched[count++] = {wake, POLLIN, 0};
    double timeout = untilSeconds - nowSeconds();
    if (background_) timeout = std::min(timeout, foregroundLookSeconds);
    if (decoder_.pending()) {
        const int left = KeyDecoder::escapeWaitMilliseconds - millisecondsSinceLastRead();
        timeout = std::min(timeout, (std::max(left, 0) + 1) / 1000.0);
    }
    int milliseconds = -1;
    if (timeout < 1e6) milliseconds = static_cast<int>(std::ceil(std::max(timeout, 0.0) * 1000));
    if (pollSome(watched, count, milliseconds) > 0) {
        for (nfds_t i = 0; i < count; ++i) {
            if (watched[i].fd == wake && watched[i].revents != 0) drainSignalWake();
        }
        // Bytes, or the hang-up that the read then finds.
        if (readable && watched[0].revents != 0) readArrived();
    }
    decodeTimeouts();
}

void KeyInput::discard() {
    char bytes[256];
    long count = 0;
    while (!gone_ && readSomeKeys(bytes, sizeof bytes, count) == KeyRead::bytes) {
    }
    decoder_.reset();
    keys_.clear();
}

bool KeyInput::takeBreakSignal() noexcept {
    return takeSignalNote(SignalNote::interrupt);
}

}  // namespace zelkpick
