#include "console/platform/key_input.h"

#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>

#include "console/platform/signals.h"
#include "console/platform/system_call.h"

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

}  // namespace

KeyInput::KeyInput(int fd) : fd_(fd), gone_(fd < 0) {}

void KeyInput::readArrived() {
    // Only as many bytes as the queue has room for keys: the rest wait in the terminal, so that
    // a long paste loses nothing.
    while (!gone_ && keys_.room() >= roomPerByte) {
        char bytes[256];
        const std::size_t room = std::min(sizeof bytes, keys_.room() / roomPerByte);
        const ssize_t count = readSome(fd_, bytes, room);
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        if (count <= 0) {  // end of file, or EIO once the terminal hung up
            gone_ = true;
            return;
        }
        const std::int64_t now = monotonicMilliseconds();
        const int gap =
            static_cast<int>(std::clamp<std::int64_t>(now - lastReadMilliseconds_, 0, 1000000));
        lastReadMilliseconds_ = now;
        if (const auto key = decoder_.tick(gap)) keys_.push(*key);
        for (ssize_t i = 0; i < count; ++i) {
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
    if (readable) watched[count++] = {fd_, POLLIN, 0};
    const int wake = signalWakeDescriptor();
    if (wake >= 0) watched[count++] = {wake, POLLIN, 0};
    double timeout = untilSeconds - nowSeconds();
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
    while (!gone_) {
        char bytes[256];
        const ssize_t count = readSome(fd_, bytes, sizeof bytes);
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        if (count <= 0) gone_ = true;
    }
    decoder_.reset();
    keys_.clear();
}

bool KeyInput::takeBreakSignal() noexcept {
    return takeSignalNote(SignalNote::interrupt);
}

}  // namespace zelkpick
