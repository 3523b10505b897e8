/*
 * Turns the difference between the wanted cells and the recorded picture into escape sequences and
 * glyph bytes, appended to a buffer that the caller sends. An update goes through the grid, then
 * the character set, then the cursor. The steps compare with TerminalPicture, append what differs
 * and record the new state at once, so the picture holds only if the bytes reach the terminal
 * whole and in order. An emptied optional or a set unseen bit means the terminal's state is
 * unknown, and that part is sent again.
 */
#include "console/platform/terminal_render.h"

#include <algorithm>

#include "console/platform/cp437.h"
#include "console/platform/cp437_ascii.h"
#include "console/platform/terminal_sequences.h"

namespace zelkpick {

namespace {

constexpr std::uint8_t blinkBit = 0x80;

int foregroundOf(std::uint8_t attribute) {
    return attribute & 0x0F;
}
int backgroundOf(std::uint8_t attribute) {
    // The mask drops the blink bit: 0x9F gives background 1, foreground 15 and blink.
    return (attribute >> 4) & 0x07;
}

// Without colour only the blink shows, so only the blink bit counts as a change.
std::uint8_t visibleAttribute(std::uint8_t attribute, ColourMode mode) {
    return mode == ColourMode::none ? static_cast<std::uint8_t>(attribute & blinkBit) : attribute;
}

// Builds one SGR sequence from its parameters.
class RenditionBuilder {
  public:
    explicit RenditionBuilder(TerminalBytes& bytes) : out(bytes) {}
    void add(unsigned parameter) {
        out.append(empty ? controlIntroducer : ";");
        out.appendNumber(parameter);
        empty = false;
    }
    void end() {
        // Without a parameter no introducer was written, so a final byte alone would show up as
        // text.
        if (!empty) out.append(graphicRenditionFinal);
    }

  private:
    TerminalBytes& out;
    bool empty = true;
};

void addColour(RenditionBuilder& sgr, int colour, bool background, ColourMode mode) {
    if (mode == ColourMode::trueColour) {
        const std::uint32_t rgb = pcPaletteRgb[colour];
        sgr.add(background ? rendition::backgroundRgb : rendition::foregroundRgb);
        sgr.add(rendition::rgbSelector);
        sgr.add((rgb >> 16) & 0xFF);
        sgr.add((rgb >> 8) & 0xFF);
        sgr.add(rgb & 0xFF);
        return;
    }
    const unsigned ansi = pcToAnsiColour[colour];
    if (ansi < 8) {
        sgr.add((background ? rendition::backgroundBase : rendition::foregroundBase) + ansi);
    } else {
        // The bright colours count from their own base: 12 becomes that base plus 4.
        sgr.add((background ? rendition::brightBackgroundBase : rendition::brightForegroundBase) +
                ansi - 8);
    }
}

void renderAttribute(TerminalPicture& picture, std::uint8_t attribute, ColourMode mode,
                     TerminalBytes& out) {
    const std::uint8_t wanted = visibleAttribute(attribute, mode);
    // An empty sentAttribute equals no value, so an unknown state always goes on to be set.
    if (picture.sentAttribute == wanted) return;
    RenditionBuilder sgr(out);
    // From an unknown state everything is set; black is sent as black, never as the default.
    const bool known = picture.sentAttribute.has_value();
    const std::uint8_t sent = known ? *picture.sentAttribute : 0;
    if (!known) sgr.add(rendition::reset);
    const bool blinks = (wanted & blinkBit) != 0;
    // The reset has already turned blinking off, so from an unknown state only blink on needs
    // sending; from a known one, only a change does. Going from 0x07 to 0x87 sends blink on and no
    // colour.
    if (known ? (sent & blinkBit) != (wanted & blinkBit) : blinks) {
        sgr.add(blinks ? rendition::blinkOn : rendition::blinkOff);
    }
    if (mode != ColourMode::none) {
        if (!known || foregroundOf(sent) != foregroundOf(wanted)) {
            addColour(sgr, foregroundOf(wanted), false, mode);
        }
        if (!known || backgroundOf(sent) != backgroundOf(wanted)) {
            addColour(sgr, backgroundOf(wanted), true, mode);
        }
    }
    sgr.end();
    picture.sentAttribute = wanted;
}

void moveTerminalCursor(TerminalPicture& picture, int row, int column, TerminalBytes& out) {
    if (picture.terminalCursor && picture.terminalCursor->row == row &&
        picture.terminalCursor->column == column) {
        return;
    }
    appendCursorPosition(out, static_cast<unsigned>(row), static_cast<unsigned>(column));
    // Only the row and column count here; visibility is kept in cursorVisible, so the false says
    // nothing about it.
    picture.terminalCursor = CursorView{row, column, false};
}

// A cell's character in the picture's glyph set, switching the character set only when it
// changes.
void renderGlyph(TerminalPicture& picture, std::uint8_t character, TerminalBytes& out) {
    if (picture.glyphs == GlyphSet::utf8) {
        const Utf8Glyph& glyph = cp437Glyphs[character];
        out.append({glyph.bytes.data(), glyph.length});
        return;
    }
    const AsciiGlyph& glyph = cp437AsciiGlyphs[character];
    if (glyph.lineDrawing != picture.lineDrawingSelected) {
        out.append(glyph.lineDrawing ? selectLineDrawing : selectAscii);
        picture.lineDrawingSelected = glyph.lineDrawing;
    }
    out.append({&glyph.character, 1});
}

void renderCell(TerminalPicture& picture, int row, int column, Cell cell, ColourMode mode,
                TerminalBytes& out) {
    moveTerminalCursor(picture, row, column, out);
    renderAttribute(picture, cell.attribute, mode, out);
    renderGlyph(picture, cell.character, out);
    // With autowrap off the cursor stays in the last column; not every terminal agrees.
    if (column < picture.columns) {
        picture.terminalCursor = CursorView{row, column + 1, false};
    } else {
        // Forgetting the position makes the next cell send an explicit move instead of relying on
        // where the cursor went.
        picture.terminalCursor.reset();
    }
}

// `cells` may be the picture's own cells.
void renderCells(TerminalPicture& picture, const ScreenCells& cells, ColourMode mode,
                 TerminalBytes& out) {
    for (int row = 1; row <= screenRows; ++row) {
        for (int column = 1; column <= screenColumns; ++column) {
            const std::size_t index = cellIndex(row, column);
            const Cell cell = cells[index];
            // When the cells are the picture's own, the comparison is always equal and only the
            // unseen bit gets a cell drawn.
            if (!picture.unseen[index] && picture.cells[index] == cell) continue;
            picture.cells[index] = cell;
            const bool visible = row <= picture.rows && column <= picture.columns;
            // A cell outside the terminal is recorded but stays unseen. With 70 columns, column 75
            // is passed over at each update and drawn once the terminal is wide enough.
            picture.unseen[index] = !visible;
            if (visible) renderCell(picture, row, column, cell, mode, out);
        }
    }
}

void renderCursor(TerminalPicture& picture, CursorView cursor, TerminalBytes& out) {
    // Kept as given, before the clamping below, so that a larger terminal later gets the true
    // position.
    picture.cursor = cursor;
    if (!cursor.shown) {
        if (picture.cursorVisible) out.append(hideCursor);
        picture.cursorVisible = false;
        return;
    }
    // The move comes before the cursor is shown, so it doesn't appear at the last drawn cell. Row
    // 25 on a terminal of 20 rows becomes row 20.
    moveTerminalCursor(picture, std::min(cursor.row, picture.rows),
                       std::min(cursor.column, picture.columns), out);
    if (!picture.cursorVisible) out.append(showCursor);
    picture.cursorVisible = true;
}

}  // namespace

void renderUpdate(TerminalPicture& picture, const ScreenCells& cells, CursorView cursor,
                  ColourMode mode, TerminalBytes& out) {
    if (picture.redrawAll) {
        out.append(eraseTerminal);
        picture.sentAttribute.reset();
        // After the erase, a cell equal to the recorded one is no longer on the terminal, so all
        // are marked for drawing.
        picture.unseen.set();
        picture.redrawAll = false;
    }
    renderCells(picture, cells, mode, out);
    // Whatever else writes to the terminal meanwhile finds it in ASCII.
    if (picture.lineDrawingSelected) {
        out.append(selectAscii);
        picture.lineDrawingSelected = false;
    }
    renderCursor(picture, cursor, out);
}

void renderEverything(TerminalPicture& picture, ColourMode mode, TerminalBytes& out) {
    picture.redrawAll = true;
    // The picture is both source and target here. That works because renderCells copies each cell
    // before storing it, and the cursor is passed by value.
    renderUpdate(picture, picture.cells, picture.cursor, mode, out);
}

}  // namespace zelkpick
