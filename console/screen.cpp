/*
 * Keeps the text screen as a grid of cells with a cursor and a current attribute, all in
 * ConsoleState. The helpers change only that state; the public functions call them and then hand
 * the finished grid to the terminal through presentConsole, so a long text is presented once and
 * not per character. Text passes through writeCharacter, which obeys control codes and stores the
 * rest as glyphs. writeText and writeNumber check for a break before they change anything.
 */
#include "console/screen.h"

#include <algorithm>

#include <cmath>

#include "console/bell.h"
#include "console/format.h"
#include "console/platform/terminal.h"
#include "console/platform/tick_clock.h"
#include "console/run_error.h"

namespace zelkpick {

namespace {

constexpr std::uint8_t blank = ' ';
// Rows 1-24 scroll; row 25 lies outside the scrolling area.
constexpr int scrollingRows = 24;
constexpr int tabStep = 8;

namespace code {
constexpr std::uint8_t bell = 7;
constexpr std::uint8_t tab = 9;
constexpr std::uint8_t lineFeed = 10;
constexpr std::uint8_t home = 11;
constexpr std::uint8_t formFeed = 12;
constexpr std::uint8_t carriageReturn = 13;
constexpr std::uint8_t cursorRight = 28;
constexpr std::uint8_t cursorLeft = 29;
constexpr std::uint8_t cursorUp = 30;
constexpr std::uint8_t cursorDown = 31;
}  // namespace code

// The range stops before the first cell of the row after lastRow, so filling row 25 asks cellIndex
// for row 26, one past the grid.
void fillRows(ConsoleState& console, int firstRow, int lastRow) {
    std::fill(console.cells.begin() + cellIndex(firstRow, 1),
              console.cells.begin() + cellIndex(lastRow + 1, 1), Cell{blank, console.attribute});
}

void clearCells(ConsoleState& console) {
    fillRows(console, 1, screenRows);
    console.cursorRow = 1;
    console.cursorColumn = 1;
}

// Rows 1-23 just step down. From row 24 or 25 the grid scrolls: row 1 is lost, row 25 keeps its
// content, and the new row 24 is blank in the current attribute. The copy runs forwards, which is
// right for overlapping rows moving to lower indices.
void startNewLine(ConsoleState& console) {
    console.cursorColumn = 1;
    if (console.cursorRow < scrollingRows) {
        ++console.cursorRow;
        return;
    }
    // Rows 2-24 move up; from row 25 the cursor comes back into the scrolling area.
    std::copy(console.cells.begin() + cellIndex(2, 1),
              console.cells.begin() + cellIndex(scrollingRows + 1, 1), console.cells.begin());
    fillRows(console, scrollingRows, scrollingRows);
    console.cursorRow = scrollingRows;
}

void storeGlyph(ConsoleState& console, std::uint8_t character) {
    console.cells[cellIndex(console.cursorRow, console.cursorColumn)] = {character,
                                                                         console.attribute};
    // Wraps as soon as column 80 is filled, so the cursor column never goes beyond the grid, and a
    // glyph at row 24, column 80 scrolls at once.
    if (console.cursorColumn == screenColumns) {
        startNewLine(console);
    } else {
        ++console.cursorColumn;
    }
}

// Stores at least one blank, overwriting what was there: column 1 goes to 9, and 9 to 17. From
// column 73 the blanks run to the row's end, and the wrap to column 1 ends the loop.
void writeTab(ConsoleState& console) {
    do {
        storeGlyph(console, blank);
    } while ((console.cursorColumn - 1) % tabStep != 0);
}

// The cursor keys' characters stop at the screen's edges.
void moveCursor(ConsoleState& console, int rowStep, int columnStep) {
    console.cursorRow =
        static_cast<std::int16_t>(std::clamp(console.cursorRow + rowStep, 1, screenRows));
    console.cursorColumn =
        static_cast<std::int16_t>(std::clamp(console.cursorColumn + columnStep, 1, screenColumns));
}

void writeCharacter(ConsoleState& console, std::uint8_t character) {
    switch (character) {
        case code::bell:
            soundBell(console);
            break;
        case code::tab:
            writeTab(console);
            break;
        // Either code alone is a complete new line, so a carriage return followed by a line feed
        // moves down twice.
        case code::lineFeed:
        case code::carriageReturn:
            startNewLine(console);
            break;
        case code::home:
            console.cursorRow = 1;
            console.cursorColumn = 1;
            break;
        case code::formFeed:
            clearCells(console);
            break;
        case code::cursorRight:
            moveCursor(console, 0, 1);
            break;
        case code::cursorLeft:
            moveCursor(console, 0, -1);
            break;
        case code::cursorUp:
            moveCursor(console, -1, 0);
            break;
        case code::cursorDown:
            moveCursor(console, 1, 0);
            break;
        // Control codes without a case, such as 0 or 27, are stored as glyphs too.
        default:
            storeGlyph(console, character);
            break;
    }
}

void writeEach(ConsoleState& console, const Text& characters) {
    for (const char character : characters) {
        // Through unsigned, so that characters from 128 up keep their codes where char is signed.
        writeCharacter(console, static_cast<std::uint8_t>(character));
    }
}

// One output item after the break check: a new line first unless it fits on the row.
void writeItem(ConsoleState& console, const Text& text) {
    if (text.empty()) return;
    // Ten characters at column 71 fit (70 + 10 = 80); at column 72 they go to a new row. Control
    // codes count as one column each. A text longer than 80 starts a new row even from column 1,
    // then wraps in storeGlyph.
    if (console.cursorColumn - 1 + static_cast<long>(text.size()) > screenColumns) {
        startNewLine(console);
    }
    writeEach(console, text);
    presentConsole(console);
}

}  // namespace

void clearScreen(ConsoleState& console) {
    clearCells(console);
    presentConsole(console);
}

// The attribute holds the foreground in bits 0-3, the background in bits 4-6 and blink in bit 7.
// Each part given replaces its own bits and keeps the others; an absent one changes nothing.
Flow setColour(ConsoleState& console, KeyboardState& keyboard,
               std::optional<std::int16_t> foreground, std::optional<std::int16_t> background) {
    // Read as unsigned, so that negative values are out of range too.
    if (foreground) {
        const auto value = static_cast<std::uint16_t>(*foreground);
        if (value > 31) {
            return raiseRuntimeError(keyboard, errorIllegalFunctionCall,
                                     location::setColourForeground);
        }
        // Foregrounds 16-31 are 0-15 with blink: 20 on attribute 0x17 gives 0x10 | 0x80 | 0x04 =
        // 0x94.
        const std::uint8_t blink = value >= 16 ? 0x80 : 0x00;
        console.attribute =
            static_cast<std::uint8_t>((console.attribute & 0x70) | blink | (value & 0x0F));
    }
    if (background) {
        const auto value = static_cast<std::uint16_t>(*background);
        if (value > 15) {
            // A foreground accepted above stays in force although the call fails, so the console
            // is presented before the error is raised.
            presentConsole(console);
            return raiseRuntimeError(keyboard, errorIllegalFunctionCall,
                                     location::setColourBackground);
        }
        // Backgrounds 8-15 fold onto 0-7, as only three bits are kept: 9 becomes 1, stored as
        // 0x10.
        console.attribute =
            static_cast<std::uint8_t>((console.attribute & 0x8F) | ((value & 0x07) << 4));
    }
    presentConsole(console);
    return Flow::goOn;
}

Flow locate(ConsoleState& console, KeyboardState& keyboard, std::optional<std::int16_t> row,
            std::optional<std::int16_t> column) {
    // Both values are checked before either is stored, so a failed call leaves the cursor where it
    // was. Row 25 is allowed, though it never scrolls.
    if ((row && (*row < 1 || *row > screenRows)) ||
        (column && (*column < 1 || *column > screenColumns))) {
        return raiseRuntimeError(keyboard, errorIllegalFunctionCall, location::locateCursor);
    }
    if (row) console.cursorRow = *row;
    if (column) console.cursorColumn = *column;
    presentConsole(console);
    return Flow::goOn;
}

Flow writeText(ConsoleState& console, KeyboardState& keyboard, const Text& text) {
    if (stopped(checkBreak(keyboard))) return Flow::stop;
    writeItem(console, text);
    return Flow::goOn;
}

Flow writeNumber(ConsoleState& console, KeyboardState& keyboard, double value) {
    if (stopped(checkBreak(keyboard))) return Flow::stop;
    // Infinities and NaN raise the overflow error before anything is written.
    if (!std::isfinite(value)) {
        return raiseRuntimeError(keyboard, errorOverflow, location::numberTextValue);
    }
    // The trailing blank counts in the row test: five characters of number need six free columns.
    writeItem(console, numberText(value) + ' ');
    return Flow::goOn;
}

void newLine(ConsoleState& console) {
    startNewLine(console);
    presentConsole(console);
}

void writeBlanks(ConsoleState& console, std::int16_t count) {
    // The low byte, then the remainder by 80: 200 gives 40, 80 gives none, and -1 becomes 255 and
    // gives 15.
    const int blanks = (static_cast<std::uint16_t>(count) & 0xFF) % screenColumns;
    for (int i = 0; i < blanks; ++i)
        storeGlyph(console, blank);
    presentConsole(console);
}

// Unlike writeText, neither checks for a break nor moves to a new row first; a long text simply
// wraps.
void writeCharacters(ConsoleState& console, const Text& characters) {
    writeEach(console, characters);
    presentConsole(console);
}

void presentConsole(const ConsoleState& console) {
    // Without a terminal the grid is still kept up to date, only not shown.
    if (console.terminal == nullptr) return;
    console.terminal->present(console.cells,
                              {console.cursorRow, console.cursorColumn, console.cursorShown});
}

void attendScreen(const ConsoleState& console) {
    if (console.terminal != nullptr) console.terminal->attend();
}

void pauseConsole(const ConsoleState& console, double seconds) {
    if (console.terminal == nullptr) {
        pauseSeconds(seconds);
        return;
    }
    // The terminal takes a deadline on the monotonic clock, not a length; the branch above goes
    // through pauseSeconds and so obeys its hook.
    console.terminal->pauseUntil(monotonicSeconds() + seconds);
}

}  // namespace zelkpick
