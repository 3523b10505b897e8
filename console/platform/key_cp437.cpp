#include "console/platform/key_cp437.h"

#include "console/platform/cp437.h"

namespace zelkpick {

std::optional<std::uint8_t> cp437FromUnicode(std::uint32_t codePoint) {
    // A character is typed now and then, so a look through the upper half of the table is
    // quick enough.
    for (std::size_t code = 128; code < cp437CodePoints.size(); ++code) {
        if (cp437CodePoints[code] == codePoint) return static_cast<std::uint8_t>(code);
    }
    return std::nullopt;
}

}  // namespace zelkpick
