#pragma once

#include <array>
#include <cstdint>

namespace zelkpick {

inline constexpr int screenRows = 25;
inline constexpr int screenColumns = 80;

// One cell of the colour text screen: a code page 437 character and its attribute (foreground
// in bits 0-3, background in bits 4-6, blink in bit 7).
struct Cell {
    std::uint8_t character = ' ';
    std::uint8_t attribute = 0x07;
    friend bool operator==(const Cell&, const Cell&) = default;
};

// The display memory: 25 rows of 80 cells, row after row.
using ScreenCells = std::array<Cell, screenRows * screenColumns>;

inline constexpr std::size_t cellIndex(int row, int column) {
    return static_cast<std::size_t>((row - 1) * screenColumns + (column - 1));
}

struct CursorView {
    int row = 1;     // 1-25
    int column = 1;  // 1-80
    bool shown = false;
};

}  // namespace zelkpick
