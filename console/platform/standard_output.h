#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zelkpick {

// Writes the text to standard output and closes it, so that a failure the system reports only
// at the close (a full disk on a network file system) is seen as well. Returns the system's
// words for the failure, or nothing when every byte was written.
std::optional<std::string> writeAndCloseStandardOutput(std::string_view text);

}  // namespace zelkpick
