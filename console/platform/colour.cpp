/*
 * Chooses the colour mode from two environment variables, with the choice itself working only on
 * the values passed in.
 */
#include "console/platform/colour.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>

namespace zelkpick {

namespace {

bool containsIgnoringCase(std::string_view text, std::string_view word) {
    // std::tolower is undefined for negative values other than EOF, which a signed char above 127
    // would give.
    const auto lower = [](char c) { return std::tolower(static_cast<unsigned char>(c)); };
    return std::search(text.begin(), text.end(), word.begin(), word.end(),
                       [&](char a, char b) { return lower(a) == lower(b); }) != text.end();
}

}  // namespace

ColourMode colourModeFor(const char* colorTerm, const char* noColor) {
    // Tested first, so it wins even over COLORTERM=truecolor; a NO_COLOR that is set but empty
    // changes nothing.
    if (noColor != nullptr && *noColor != '\0') return ColourMode::none;
    if (colorTerm != nullptr && (containsIgnoringCase(colorTerm, "truecolor") ||
                                 containsIgnoringCase(colorTerm, "24bit"))) {
        return ColourMode::trueColour;
    }
    return ColourMode::ansi16;
}

ColourMode environmentColourMode() {
    return colourModeFor(std::getenv("COLORTERM"), std::getenv("NO_COLOR"));
}

}  // namespace zelkpick
