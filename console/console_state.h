#pragma once

#include <cstdint>

#include "console/platform/display.h"
#include "console/tone_queue.h"

namespace zelkpick {

class Terminal;

// The console's record: the current colours, the cursor, the cells and the bell's tone queue.
struct ConsoleState {
    std::uint8_t attribute = 0x07;  // light grey on black
    std::int16_t cursorRow = 1;     // 1-25
    std::int16_t cursorColumn = 1;  // 1-80
    bool cursorShown = false;
    ToneQueue toneQueue;
    ScreenCells cells;  // the display memory
    // The terminal the cells are shown on; none when a test inspects the cells alone.
    Terminal* terminal = nullptr;
};

}  // namespace zelkpick
