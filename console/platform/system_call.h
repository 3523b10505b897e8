#pragma once

#include <poll.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstddef>

namespace zelkpick {

// The system calls the helpers below make, so that a test can stand in for the terminal.
struct SystemCalls {
    ssize_t (*read)(int fd, void* bytes, std::size_t length);
    ssize_t (*write)(int fd, const void* bytes, std::size_t length);
    int (*poll)(pollfd* fds, nfds_t count, int timeoutMilliseconds);
};
inline constexpr SystemCalls posixCalls{::read, ::write, ::poll};

// Writes all the bytes, retrying after a signal interrupts the call and after a short write,
// and waiting a while when a non-blocking descriptor is full. Returns false when the
// descriptor fails (the terminal gone, for instance).
bool writeAll(int fd, const char* bytes, std::size_t length,
              const SystemCalls& calls = posixCalls) noexcept;

// Reads what is there, up to length bytes, retrying after a signal interrupts the call.
// Returns the count read, 0 at end of file, -1 on an error (errno says which; EAGAIN when a
// non-blocking descriptor has nothing).
ssize_t readSome(int fd, char* bytes, std::size_t length,
                 const SystemCalls& calls = posixCalls) noexcept;

// Waits for the descriptors, retrying after a signal interrupts the call with the time left
// being the whole timeout again (the callers wait for deadlines of their own). -1 waits for
// ever. Returns poll's count, 0 when the time passed.
int pollSome(pollfd* fds, nfds_t count, int timeoutMilliseconds,
             const SystemCalls& calls = posixCalls) noexcept;

}  // namespace zelkpick
