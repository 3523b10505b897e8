/*
 * Keeps the process's one picture of what the terminal shows and sends the bytes that bring the
 * terminal up to date. attachDisplay starts a fresh picture, presentCells renders new cells
 * against it, and redrawDisplay sends it whole. Before attaching and after detaching, neither of
 * the last two renders anything.
 */
#include "console/platform/display.h"

#include "console/platform/locale_charset.h"
#include "console/platform/terminal_display.h"
#include "console/platform/terminal_output.h"
#include "console/platform/terminal_render.h"
#include "console/platform/terminal_session.h"

namespace zelkpick {

namespace {

// One for the process, in static storage: an update never allocates.
struct AttachedDisplay {
    bool attached = false;
    ColourMode mode = ColourMode::ansi16;
    TerminalPicture picture;
    TerminalBytes bytes;
};
AttachedDisplay display;

void send() {
    const std::string_view bytes = display.bytes.view();
    if (!bytes.empty()) writeTerminal(bytes.data(), bytes.size());
    noteOutputPosition(display.picture.cursor.row, display.picture.cursor.column);
}

}  // namespace

void presentCells(const ScreenCells& cells, CursorView cursor) {
    // Done before the buffer is cleared and filled, because redrawDisplay works on the same
    // picture and buffer.
    redrawTerminalIfRequested();
    if (!display.attached) return;
    display.bytes.clear();
    renderUpdate(display.picture, cells, cursor, display.mode, display.bytes);
    send();
}

void attachDisplay(ColourMode mode, TerminalSize size) {
    // The reset must come first, as it would wipe the size and glyph set stored below.
    display.picture = TerminalPicture{};
    display.picture.rows = size.rows;
    display.picture.columns = size.columns;
    display.picture.glyphs =
        environmentLocaleIsUtf8() ? GlyphSet::utf8 : GlyphSet::asciiLineDrawing;
    display.mode = mode;
    display.attached = true;
}

// Gives the caller the last cursor; the picture itself stays until the next attach replaces it.
CursorView detachDisplay() {
    display.attached = false;
    return display.picture.cursor;
}

void redrawDisplay(TerminalSize size) {
    if (!display.attached) return;
    display.picture.rows = size.rows;
    display.picture.columns = size.columns;
    // The setup hid the cursor again, or the terminal's own state is unknown.
    display.picture.cursorVisible = false;
    display.picture.terminalCursor.reset();
    display.bytes.clear();
    // Takes no cells: the picture already holds what is to be drawn.
    renderEverything(display.picture, display.mode, display.bytes);
    send();
}

}  // namespace zelkpick
