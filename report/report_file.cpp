/*
 * Replaces a file's whole content, in binary so the bytes stay as given; one check after close
 * also covers errors from the final flush.
 */
#include "report/report_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace zelkpick {

std::optional<std::string> writeReportFile(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    file.close();
    if (!file) return "cannot write " + path + " (" + std::strerror(errno) + ")";
    return std::nullopt;
}

}  // namespace zelkpick
