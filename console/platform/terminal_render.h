#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "console/platform/byte_builder.h"
#include "console/platform/colour.h"
#include "console/platform/display.h"

namespace zelkpick {

// The bytes of one update. The capacity holds a full redraw of the grid with a cursor move and
// a change of every colour at each cell.
using TerminalBytes = ByteBuilder<128 * 1024>;

// How the cells' code page 437 characters reach the terminal.
enum class GlyphSet {
    utf8,              // the published Unicode mapping, in UTF-8
    asciiLineDrawing,  // a locale without UTF-8: ASCII, with DEC line drawing for the box
};

// What the terminal shows, as far as the program knows, so that an update sends only what
// changed.
struct TerminalPicture {
    ScreenCells cells{};  // the cells last presented
    // Cells whose picture on the terminal is not (or no longer) the one in `cells`.
    std::bitset<screenRows * screenColumns> unseen;
    // Clear the terminal and draw every cell on the next update: at start, after a resize and
    // after a return from suspension.
    bool redrawAll = true;
    // The terminal's size: cells beyond it are not drawn.
    int rows = screenRows;
    int columns = screenColumns;
    // The colours and blink the terminal writes with, once the program has set them.
    std::optional<std::uint8_t> sentAttribute;
    // Where the terminal's cursor is, when known, and whether it is visible.
    std::optional<CursorView> terminalCursor;
    bool cursorVisible = false;
    CursorView cursor;  // the cursor last presented
    GlyphSet glyphs = GlyphSet::utf8;
    // Whether the terminal's characters come from the line-drawing set; never after an update.
    bool lineDrawingSelected = false;
};

// Appends the bytes that bring the terminal from the picture to the cells and cursor, and
// records them in the picture.
void renderUpdate(TerminalPicture& picture, const ScreenCells& cells, CursorView cursor,
                  ColourMode mode, TerminalBytes& out);

// Appends the bytes that clear the terminal and draw the picture's cells and cursor again.
void renderEverything(TerminalPicture& picture, ColourMode mode, TerminalBytes& out);

}  // namespace zelkpick
