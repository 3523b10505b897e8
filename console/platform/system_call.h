#pragma once

#include <sys/types.h>
#include <cstddef>

namespace zelkpick {

// Writes all the bytes, retrying after a signal interrupts the call and after a short write.
// Returns false when the descriptor fails (the terminal gone, for instance).
bool writeAll(int fd, const char* bytes, std::size_t length) noexcept;

// Reads what is there, up to length bytes, retrying after a signal interrupts the call.
// Returns the count read, 0 at end of file, -1 on an error (errno says which; EAGAIN when a
// non-blocking descriptor has nothing).
ssize_t readSome(int fd, char* bytes, std::size_t length) noexcept;

}  // namespace zelkpick
