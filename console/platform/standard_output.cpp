/*
 * Turns a failed write or close into the system's words for errno; a failed write returns before
 * the close is tried.
 */
#include "console/platform/standard_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "console/platform/system_call.h"

namespace zelkpick {

std::optional<std::string> writeAndCloseStandardOutput(std::string_view text) {
    if (!writeAll(STDOUT_FILENO, text.data(), text.size())) return std::strerror(errno);
    if (::close(STDOUT_FILENO) != 0) return std::strerror(errno);
    return std::nullopt;
}

}  // namespace zelkpick
