#pragma once

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>

namespace zelkpick {

// The picture a --plot file name asks for, by its ending in any case (.png, .SVG); none for
// other names.
enum class PlotFormat { png, svg };

inline std::optional<PlotFormat> plotFormat(std::string_view path) {
    const auto endsWith = [path](std::string_view ending) {
        if (path.size() <= ending.size()) return false;
        const std::string_view tail = path.substr(path.size() - ending.size());
        return std::equal(tail.begin(), tail.end(), ending.begin(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == b;
        });
    };
    if (endsWith(".png")) return PlotFormat::png;
    if (endsWith(".svg")) return PlotFormat::svg;
    return std::nullopt;
}

}  // namespace zelkpick
