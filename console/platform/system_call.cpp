#include "console/platform/system_call.h"

#include <cerrno>

namespace zelkpick {

namespace {

// Standard input and output usually share one open terminal, so a non-blocking mode set for
// reading keys also makes writes return EAGAIN when the terminal is busy. Wait a while for it;
// a terminal that takes nothing for this long is gone for the program's purposes.
constexpr int writableWaitMilliseconds = 2000;

bool waitUntilWritable(int fd, const SystemCalls& calls) noexcept {
    pollfd entry{fd, POLLOUT, 0};
    const int ready = pollSome(&entry, 1, writableWaitMilliseconds, calls);
    return ready > 0 && (entry.revents & (POLLERR | POLLHUP | POLLNVAL)) == 0;
}

}  // namespace

// Only read, write and poll are called, so the emergency restore may use these from a signal
// handler.
bool writeAll(int fd, const char* bytes, std::size_t length, const SystemCalls& calls) noexcept {
    while (length > 0) {
        const ssize_t written = calls.write(fd, bytes, length);
        if (written < 0) {
            if (errno == EINTR) continue;
            if ((errno == EAGAIN || errno == EWOULDBLOCK) && waitUntilWritable(fd, calls)) continue;
            return false;
        }
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
}

ssize_t readSome(int fd, char* bytes, std::size_t length, const SystemCalls& calls) noexcept {
    for (;;) {
        const ssize_t count = calls.read(fd, bytes, length);
        if (count >= 0 || errno != EINTR) return count;
    }
}

int pollSome(pollfd* fds, nfds_t count, int timeoutMilliseconds,
             const SystemCalls& calls) noexcept {
    for (;;) {
        const int ready = calls.poll(fds, count, timeoutMilliseconds);
        if (ready >= 0 || errno != EINTR) return ready;
    }
}

}  // namespace zelkpick
