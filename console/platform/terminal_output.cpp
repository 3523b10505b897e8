/*
 * Puts every write made through writeTerminal behind one mutex.
 */
#include "console/platform/terminal_output.h"

#include <unistd.h>

#include <mutex>

#include "console/platform/system_call.h"

namespace zelkpick {

namespace {
std::mutex outputMutex;
}  // namespace

bool writeTerminal(const char* bytes, std::size_t length) noexcept {
    // Held through writeAll's retries, so another caller's bytes cannot land between two short
    // writes.
    const std::lock_guard lock(outputMutex);
    return writeAll(STDOUT_FILENO, bytes, length);
}

}  // namespace zelkpick
