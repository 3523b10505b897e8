#pragma once

#include "console/platform/colour.h"
#include "console/platform/terminal_modes.h"

namespace zelkpick {

// From now on presentCells draws on the terminal of the given size, in the given colours;
// the first update clears the terminal and draws every cell.
void attachDisplay(ColourMode mode, TerminalSize size);
// presentCells does nothing again. Returns the cursor last presented.
CursorView detachDisplay();
// Clears the terminal and draws the cells and cursor last presented again, at the given size.
void redrawDisplay(TerminalSize size);

}  // namespace zelkpick
