#include "console/platform/system_call.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace zelkpick {

namespace {

// Standard input and output usually share one open terminal, so a non-blocking mode set for
// reading keys also makes writes return EAGAIN when the terminal is busy. Wait a while for it;
// a terminal that takes nothing for this long is gone for the program's purposes.
constexpr int writableWaitMilliseconds = 2000;

bool waitUntilWritable(int fd) noexcept {
    pollfd entry{fd, POLLOUT, 0};
    for (;;) {
        const int ready = ::poll(&entry, 1, writableWaitMilliseconds);
        if (ready > 0) return (entry.revents & (POLLERR | POLLHUP | POLLNVAL)) == 0;
        if (ready == 0 || errno != EINTR) return false;
    }
}

}  // namespace

// Only read, write and poll are called, so the emergency restore may use these from a signal
// handler.
bool writeAll(int fd, const char* bytes, std::size_t length) noexcept {
    while (length > 0) {
        const ssize_t written = ::write(fd, bytes, length);
        if (written < 0) {
            if (errno == EINTR) continue;
            if ((errno == EAGAIN || errno == EWOULDBLOCK) && waitUntilWritable(fd)) continue;
            return false;
        }
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
}

ssize_t readSome(int fd, char* bytes, std::size_t length) noexcept {
    for (;;) {
        const ssize_t count = ::read(fd, bytes, length);
        if (count >= 0 || errno != EINTR) return count;
    }
}

}  // namespace zelkpick
