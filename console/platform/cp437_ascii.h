#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace zelkpick {

// A code page 437 character as a terminal without UTF-8 shows it: one ASCII byte, either from
// the ASCII set or from the DEC special graphics set, where the bytes 0x5F-0x7E are line
// drawing and a few signs (l ┌, k ┐, m └, j ┘, q ─, x │, t ├, u ┤, v ┴, w ┬, n ┼, a ▒, ` ◆,
// f °, g ±, y ≤, z ≥, { π, } £, ~ ·).
struct AsciiGlyph {
    char character = ' ';
    bool lineDrawing = false;  // from the DEC special graphics set
};

namespace cp437_ascii_detail {

// Rows of the table: a code range's characters and, under each, 'g' where it is a DEC
// special graphics character.
struct Row {
    std::size_t first;
    std::string_view characters;
    std::string_view graphics;
};

// The box and its junctions draw with DEC's single lines whatever their weight; the rest is the
// nearest ASCII shape or letter.
// clang-format off
inline constexpr std::array<Row, 6> rows = {{
    // 0-31, the PC's pictures: ☺☻♥♦♣♠•◘○◙♂♀♪♫☼ ►◄↕‼¶§▬↨↑↓→←∟↔▲▼, with 0 as a blank
    {0,   " oOv`+^~#o#mfdd*><|!PS_|^v><m-^v",
          "    g  g                    g   "},
    // 127, the house ⌂
    {127, "^",
          " "},
    // 128-159: ÇüéâäàåçêëèïîìÄÅ ÉæÆôöòûùÿÖÜ¢£¥₧ƒ
    {128, "CueaaaaceeeiiiAAEaAooouuyOUc}YPf",
          "                            g   "},
    // 160-175: áíóúñÑªº¿⌐¬½¼¡«»
    {160, "aiounNao?--//!<>",
          "                "},
    // 176-223: ░▒▓│┤╡╢╖╕╣║╗╝╜╛┐ └┴┬├─┼╞╟╚╔╩╦╠═╬╧ ╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀
    {176, "aaaxuuukkuxkjjjkmvwtqnttmlvwtqnvvwwmmllnnjl#####",
          "ggggggggggggggggggggggggggggggggggggggggggg     "},
    // 224-255: αßΓπΣσµτΦΘΩδ∞φε∩ ≡±≥≤⌠⌡÷≈°∙·√ⁿ²■ and the no-break space
    {224, "aBG{SsutOOOd8oen=gzy()/~f~~vn2# ",
          "   g             ggg    ggg     "},
}};
// clang-format on

// Each row marks every character, and the rows with 32-126 cover every code once.
constexpr bool rowsAreWhole() {
    std::size_t covered = 126 - 32 + 1;
    for (const Row& row : rows) {
        if (row.characters.size() != row.graphics.size()) return false;
        covered += row.characters.size();
    }
    return covered == 256;
}
static_assert(rowsAreWhole());

}  // namespace cp437_ascii_detail

// Every code page 437 code as the terminal shows it without UTF-8; codes 32-126 are themselves.
inline constexpr std::array<AsciiGlyph, 256> cp437AsciiGlyphs = [] {
    std::array<AsciiGlyph, 256> glyphs{};
    for (std::size_t code = 32; code < 127; ++code) {
        glyphs[code].character = static_cast<char>(code);
    }
    for (const cp437_ascii_detail::Row& row : cp437_ascii_detail::rows) {
        for (std::size_t i = 0; i < row.characters.size(); ++i) {
            glyphs[row.first + i] = {row.characters[i], row.graphics[i] == 'g'};
        }
    }
    return glyphs;
}();

}  // namespace zelkpick
