#include "console/platform/terminal_render.h"

#include <algorithm>

#include "console/platform/cp437.h"
#include "console/platform/cp437_ascii.h"

namespace zelkpick {

namespace {

// Every sequence the cells and cursor are drawn with.
constexpr std::string_view controlIntroducer = "\x1b[";
// Default colours, then the whole terminal blank in them: nothing outside the grid is left.
constexpr std::string_view eraseTerminal = "\x1b[0m\x1b[2J";
constexpr std::string_view showCursor = "\x1b[?25h";
constexpr std::string_view hideCursor = "\x1b[?25l";
constexpr char cursorPositionFinal = 'H';  // ESC [ row ; column H
constexpr char graphicRenditionFinal = 'm';
constexpr unsigned resetRendition = 0;
constexpr unsigned blinkOn = 5;
constexpr unsigned blinkOff = 25;
constexpr unsigned foregroundBase = 30;        // 30-37 for the first eight colours
constexpr unsigned backgroundBase = 40;        // 40-47
constexpr unsigned brightForegroundBase = 90;  // 90-97, bright without bold
constexpr unsigned brightBackgroundBase = 100;
constexpr unsigned foregroundRgb = 38;  // 38;2;R;G;B
constexpr unsigned backgroundRgb = 48;  // 48;2;R;G;B
constexpr unsigned rgbSelector = 2;
// Designate the terminal's first character set (G0): DEC special graphics, where "lqkxmj"
// draw a box, or ASCII again.
constexpr std::string_view selectLineDrawing = "\x1b(0";
constexpr std::string_view selectAscii = "\x1b(B";

constexpr std::uint8_t blinkBit = 0x80;

int foregroundOf(std::uint8_t attribute) {
    return attribute & 0x0F;
}
int backgroundOf(std::uint8_t attribute) {
    return (attribute >> 4) & 0x07;
}

// Without colour only the blink shows, so only the blink bit counts as a change.
std::uint8_t visibleAttribute(std::uint8_t attribute, ColourMode mode) {
    return mode == ColourMode::none ? static_cast<std::uint8_t>(attribute & blinkBit) : attribute;
}

// Builds one SGR sequence from its parameters.
class Rendition {
  public:
    explicit Rendition(TerminalBytes& bytes) : out(bytes) {}
    void add(unsigned parameter) {
        out.append(empty ? controlIntroducer : ";");
        out.appendNumber(parameter);
        empty = false;
    }
    void end() {
        if (!empty) out.append(std::string_view(&graphicRenditionFinal, 1));
    }

  private:
    TerminalBytes& out;
    bool empty = true;
};

void addColour(Rendition& rendition, int colour, bool background, ColourMode mode) {
    if (mode == ColourMode::trueColour) {
        const std::uint32_t rgb = pcPaletteRgb[colour];
        rendition.add(background ? backgroundRgb : foregroundRgb);
        rendition.add(rgbSelector);
        rendition.add((rgb >> 16) & 0xFF);
        rendition.add((rgb >> 8) & 0xFF);
        rendition.add(rgb & 0xFF);
        return;
    }
    const unsigned ansi = pcToAnsiColour[colour];
    if (ansi < 8) {
        rendition.add((background ? backgroundBase : foregroundBase) + ansi);
    } else {
        rendition.add((background ? brightBackgroundBase : brightForegroundBase) + ansi - 8);
    }
}

void renderAttribute(TerminalPicture& picture, std::uint8_t attribute, ColourMode mode,
                     TerminalBytes& out) {
    const std::uint8_t wanted = visibleAttribute(attribute, mode);
    if (picture.sentAttribute == wanted) return;
    Rendition rendition(out);
    // From an unknown state everything is set; black is sent as black, never as the default.
    const bool known = picture.sentAttribute.has_value();
    const std::uint8_t sent = known ? *picture.sentAttribute : 0;
    if (!known) rendition.add(resetRendition);
    const bool blinks = (wanted & blinkBit) != 0;
    if (known ? (sent & blinkBit) != (wanted & blinkBit) : blinks) {
        rendition.add(blinks ? blinkOn : blinkOff);
    }
    if (mode != ColourMode::none) {
        if (!known || foregroundOf(sent) != foregroundOf(wanted)) {
            addColour(rendition, foregroundOf(wanted), false, mode);
        }
        if (!known || backgroundOf(sent) != backgroundOf(wanted)) {
            addColour(rendition, backgroundOf(wanted), true, mode);
        }
    }
    rendition.end();
    picture.sentAttribute = wanted;
}

void moveTerminalCursor(TerminalPicture& picture, int row, int column, TerminalBytes& out) {
    if (picture.terminalCursor && picture.terminalCursor->row == row &&
        picture.terminalCursor->column == column) {
        return;
    }
    out.append(controlIntroducer);
    out.appendNumber(static_cast<unsigned>(row));
    out.append(";");
    out.appendNumber(static_cast<unsigned>(column));
    out.append(std::string_view(&cursorPositionFinal, 1));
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
            if (!picture.unseen[index] && picture.cells[index] == cell) continue;
            picture.cells[index] = cell;
            const bool visible = row <= picture.rows && column <= picture.columns;
            picture.unseen[index] = !visible;
            if (visible) renderCell(picture, row, column, cell, mode, out);
        }
    }
}

void renderCursor(TerminalPicture& picture, CursorView cursor, TerminalBytes& out) {
    picture.cursor = cursor;
    if (!cursor.shown) {
        if (picture.cursorVisible) out.append(hideCursor);
        picture.cursorVisible = false;
        return;
    }
    moveTerminalCursor(picture, std::min(cursor.row, picture.rows),
                       std::min(cursor.column, picture.columns), out);
    if (!picture.cursorVisible) out.append(showCursor);
    picture.cursorVisible = true;
}

}  // namespace

void TerminalBytes::append(std::string_view text) {
    const std::size_t count = std::min(text.size(), capacity - length);
    std::copy_n(text.data(), count, bytes.data() + length);
    length += count;
}

void TerminalBytes::appendNumber(unsigned value) {
    std::array<char, 10> digits{};
    std::size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    std::reverse(digits.begin(), digits.begin() + static_cast<std::ptrdiff_t>(count));
    append({digits.data(), count});
}

void renderUpdate(TerminalPicture& picture, const ScreenCells& cells, CursorView cursor,
                  ColourMode mode, TerminalBytes& out) {
    if (picture.redrawAll) {
        out.append(eraseTerminal);
        picture.sentAttribute.reset();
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
    renderUpdate(picture, picture.cells, picture.cursor, mode, out);
}

}  // namespace zelkpick
