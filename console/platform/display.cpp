#include "console/platform/display.h"

namespace zelkpick {

// Placeholder until the terminal renderer is built.
void presentCells(const ScreenCells&, CursorView) {}

}  // namespace zelkpick
