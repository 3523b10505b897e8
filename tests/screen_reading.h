#pragma once
// What the tests read from and set on a console's screen.

#include <gtest/gtest.h>

#include <cstdint>

#include "console/screen.h"

namespace zelkpick {

// The characters of a row from the first to the last column (the whole row unless told), as
// code page 437 bytes.
inline Text rowText(const ConsoleState& console, int row, int first = 1, int last = screenColumns) {
    Text text;
    for (int column = first; column <= last; ++column) {
        text += static_cast<char>(console.cells[cellIndex(row, column)].character);
    }
    return text;
}

// Fills a whole row with one character in grey on black, so that cells left untouched show.
inline void fillRow(ConsoleState& console, int row, char character) {
    for (int column = 1; column <= screenColumns; ++column) {
        console.cells[cellIndex(row, column)] = {static_cast<std::uint8_t>(character), 0x07};
    }
}

inline void placeCursor(ConsoleState& console, int row, int column) {
    console.cursorRow = static_cast<std::int16_t>(row);
    console.cursorColumn = static_cast<std::int16_t>(column);
}

inline void expectCursor(const ConsoleState& console, int row, int column) {
    EXPECT_EQ(console.cursorRow, row);
    EXPECT_EQ(console.cursorColumn, column);
}

}  // namespace zelkpick
