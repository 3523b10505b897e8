#pragma once

#include <optional>
#include <string>

namespace zelkpick {

// Writes the text as the whole file at `path`; the reason when it cannot.
std::optional<std::string> writeReportFile(const std::string& path, const std::string& text);

}  // namespace zelkpick
