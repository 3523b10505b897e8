#pragma once

#include <array>
#include <cstdint>

namespace zelkpick {

// How cell colours reach the terminal.
enum class ColourMode {
    none,        // NO_COLOR asks for no colour at all; glyphs and layout stay
    ansi16,      // the terminal's own 16 colours, in the PC's order
    trueColour,  // the PC palette exactly, as 24-bit colour
};

// The PC text palette's 16 colours as 0xRRGGBB.
inline constexpr std::array<std::uint32_t, 16> pcPaletteRgb = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// The ANSI colour index of each PC colour: the PC counts blue as bit 0 and red as bit 2,
// ANSI the other way round.
inline constexpr std::array<std::uint8_t, 16> pcToAnsiColour = {
    0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15,
};

// The mode for the environment's values of COLORTERM and NO_COLOR (nullptr when unset).
ColourMode colourModeFor(const char* colorTerm, const char* noColor);

// The mode for this process's environment.
ColourMode environmentColourMode();

}  // namespace zelkpick
