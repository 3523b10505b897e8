#pragma once

#include <cstdint>
#include <optional>

namespace zelkpick {

// The code page 437 code of a typed Unicode character, for codes 128 to 255; none for a
// character that code page 437 lacks. Codes below 128 arrive as plain ASCII bytes, and the
// pictures of the control codes are not typed characters.
std::optional<std::uint8_t> cp437FromUnicode(std::uint32_t codePoint);

}  // namespace zelkpick
