#include "game/input_text.h"

#include <cstdint>

namespace zelkpick {

namespace {

// The length of the UTF-8 character of printable text that starts text[at], or 0 when the bytes
// there are not one: a control (C0, DEL, C1), an overlong form, a surrogate or a stray byte.
std::size_t printableLength(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[at + i]); };
    const std::uint8_t lead = byte(0);
    if (lead >= 0x20 && lead < 0x7f) return 1;
    const std::size_t length = lead >= 0xc2 && lead <= 0xdf   ? 2
                               : lead >= 0xe0 && lead <= 0xef ? 3
                               : lead >= 0xf0 && lead <= 0xf4 ? 4
                                                              : 0;
    if (length == 0 || at + length > text.size()) return 0;
    std::uint32_t code = lead & (0x7f >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xc0) != 0x80) return 0;
        code = code << 6 | (byte(i) & 0x3f);
    }
    const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return 0;
    if (code <= 0x9f) return 0;  // C1 controls: 0x9b alone starts an escape sequence too
    return length;
}

// The escaped text of about `shownBytes` of the input, and whether it is cut there.
struct Escaped {
    std::string text;
    bool cut = false;
};

Escaped escapedStart(std::string_view text) {
    Escaped out;
    std::size_t at = 0;
    while (at < text.size() && at < shownInputBytes) {
        if (text[at] == '\\') {
            out.text += "\\\\";
            ++at;
        } else if (const std::size_t length = printableLength(text, at); length > 0) {
            out.text.append(text, at, length);
            at += length;
        } else {
            constexpr char digits[] = "0123456789abcdef";
            const auto value = static_cast<std::uint8_t>(text[at++]);
            out.text += "\\x";
            out.text += digits[value >> 4];
            out.text += digits[value & 15];
        }
    }
    out.cut = at < text.size();
    return out;
}

std::string lengthNote(std::string_view text) {
    return " (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace

std::string escapedInput(std::string_view text) {
    const Escaped shown = escapedStart(text);
    return shown.cut ? shown.text + "..." + lengthNote(text) : shown.text;
}

std::string quotedInput(std::string_view text) {
    const Escaped shown = escapedStart(text);
    return shown.cut ? "\"" + shown.text + "...\"" + lengthNote(text) : "\"" + shown.text + "\"";
}

}  // namespace zelkpick
