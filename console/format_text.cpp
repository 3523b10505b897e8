#include "console/format.h"

#include <algorithm>
#include <cstddef>

namespace zelkpick {

std::optional<Text> substring(const Text& text, std::int16_t start, std::int16_t count) {
    if (count < 0 || start < 1) return std::nullopt;
    const auto first = static_cast<std::size_t>(start - 1);
    if (first >= text.size()) return Text{};
    return text.substr(first, static_cast<std::size_t>(count));
}

Text upperCase(const Text& text) {
    Text upper = text;
    // Only the ASCII letters: the letters of code page 437 above 127 stay as they are.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; });
    return upper;
}

bool textEquals(const Text& left, const Text& right) {
    return left.size() == right.size() && std::equal(left.begin(), left.end(), right.begin());
}

}  // namespace zelkpick
