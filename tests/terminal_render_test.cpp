/*
 * Checks the exact bytes that renderUpdate and renderEverything send to a terminal, and the tables
 * and settings behind them: code page 437 as UTF-8 and as ASCII with line drawing, the locale's
 * character set and the colour mode. Most rendering tests make a first full draw, change some
 * cells and compare the next update with a literal string, which works because TerminalPicture
 * remembers between calls what the terminal shows. Two small parsers, glyphsOf and asciiGlyphsOf,
 * strip the escape sequences where a test cares about the glyphs and not about how they were sent.
 */
#include "console/platform/terminal_render.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "console/platform/colour.h"
#include "console/platform/cp437.h"
#include "console/platform/cp437_ascii.h"
#include "console/platform/locale_charset.h"

namespace zelkpick {
namespace {

ScreenCells cellsOf(Cell cell) {
    ScreenCells cells;
    cells.fill(cell);
    return cells;
}

// A picture whose first full draw has been made, so that the next update shows the difference.
struct Terminal {
    // The members are initialised before the constructor's body runs, which matters because the
    // body already calls update() and so needs the mode, the picture and the byte buffer.
    ColourMode mode;
    std::unique_ptr<TerminalPicture> picture = std::make_unique<TerminalPicture>();
    std::unique_ptr<TerminalBytes> bytes = std::make_unique<TerminalBytes>();

    explicit Terminal(ColourMode colourMode, const ScreenCells& cells, int rows = 25,
                      int columns = 80)
        : mode(colourMode) {
        // The size has to be in the picture before the first draw, since it decides which cells
        // are sent.
        picture->rows = rows;
        picture->columns = columns;
        update(cells);
    }
    std::string update(const ScreenCells& cells, CursorView cursor = {}) {
        // Clearing first makes the result the bytes of this one update. The text is returned as a
        // copy, so it outlives the next clear.
        bytes->clear();
        renderUpdate(*picture, cells, cursor, mode, *bytes);
        return std::string(bytes->view());
    }
};

// The code points of UTF-8 text, with every escape sequence left out; control bytes are kept.
std::u32string glyphsOf(const std::string& bytes) {
    std::u32string glyphs;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte == 0x1b && i + 1 < bytes.size() && bytes[i + 1] == '[') {
            i += 2;
            // A sequence runs up to and including its final byte, the first one in 0x40-0x7E. In
            // "\x1b[3;10HA" the loop stops at H, the step after it passes H, and A is the next
            // glyph.
            while (i < bytes.size() && (bytes[i] < 0x40 || bytes[i] > 0x7e))
                ++i;
            ++i;
            continue;
        }
        // The lead byte gives the length. Four-byte forms are not handled, and the table needs
        // none, as its code points fit in 16 bits. For E2 95 94 the lead byte leaves 2, the next
        // byte makes it 0x95 and the last 0x2554, the corner of a double box.
        const int length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : 3;
        char32_t codePoint = length == 1 ? byte : length == 2 ? byte & 0x1F : byte & 0x0F;
        for (int k = 1; k < length; ++k) {
            codePoint = (codePoint << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
        }
        glyphs += codePoint;
        i += static_cast<std::size_t>(length);
    }
    return glyphs;
}

TEST(TerminalRender, SendsOnlyTheChangedCells) {
    ScreenCells cells = cellsOf({' ', 0x07});
    Terminal terminal(ColourMode::trueColour, cells);
    EXPECT_EQ(terminal.update(cells), "");

    // Columns 10 and 11 are neighbours, so one cursor move serves both. Column 12 is unchanged:
    // the renderer moves past it to 13 instead of sending the blank again. The attribute is still
    // 0x07, so no colour is sent either.
    cells[cellIndex(3, 10)] = {'A', 0x07};
    cells[cellIndex(3, 11)] = {'B', 0x07};
    cells[cellIndex(3, 13)] = {'C', 0x07};
    cells[cellIndex(7, 80)] = {'D', 0x07};
    EXPECT_EQ(terminal.update(cells), "\x1b[3;10HAB\x1b[3;13HC\x1b[7;80HD");
    EXPECT_EQ(terminal.update(cells), "");
}

TEST(TerminalRender, SendsAColourOnlyWhenItChangesInEachMode) {
    struct Case {
        std::uint8_t from;
        std::uint8_t to;
        const char* trueColour;
        const char* ansi16;
        const char* none;
    };
    // An attribute holds the foreground in its low four bits, the background in the next three and
    // blink in 0x80. The PC numbers its colours with blue as 1 and red as 4, ANSI the other way
    // round, so 0x34 (red on cyan) becomes 31;46. From 0x17 to 0x90 the background stays 1, so
    // only blink and the black foreground are sent. Without colours, blink is still sent.
    const Case cases[] = {
        {0x07, 0x17, "\x1b[48;2;0;0;170m", "\x1b[44m", ""},
        {0x17, 0x07, "\x1b[48;2;0;0;0m", "\x1b[40m", ""},       // black, not the default 49
        {0x07, 0x0E, "\x1b[38;2;255;255;85m", "\x1b[93m", ""},  // bright without bold
        {0x07, 0x06, "\x1b[38;2;170;85;0m", "\x1b[33m", ""},
        {0x07, 0x34, "\x1b[38;2;170;0;0;48;2;0;170;170m", "\x1b[31;46m", ""},
        {0x47, 0x47, "", "", ""},
        {0x07, 0x87, "\x1b[5m", "\x1b[5m", "\x1b[5m"},
        {0x87, 0x07, "\x1b[25m", "\x1b[25m", "\x1b[25m"},
        {0x17, 0x90, "\x1b[5;38;2;0;0;0m", "\x1b[5;30m", "\x1b[5m"},
    };
    for (const Case& c : cases) {
        for (const auto& [mode, expected] :
             {std::pair{ColourMode::trueColour, c.trueColour},
              std::pair{ColourMode::ansi16, c.ansi16}, std::pair{ColourMode::none, c.none}}) {
            ScreenCells cells = cellsOf({' ', c.from});
            // A new terminal for each case and mode makes the first draw leave exactly the "from"
            // attribute in force. The character changes from a blank to x in each case, so the
            // cell is sent even when its attribute stays the same, as for 0x47.
            Terminal terminal(mode, cells);
            cells[cellIndex(2, 5)] = {'x', c.to};
            EXPECT_EQ(terminal.update(cells), std::string("\x1b[2;5H") + expected + "x")
                << int{c.from} << " to " << int{c.to} << " in mode " << static_cast<int>(mode);
        }
    }
}

TEST(TerminalRender, TheFirstUpdateClearsTheTerminalAndSetsEveryColour) {
    struct Case {
        ColourMode mode;
        std::string start;
    };
    // 0x07 is light grey on black. Both colours are spelled out after the reset, because the
    // terminal's own defaults may be different ones.
    const Case cases[] = {
        {ColourMode::trueColour, "\x1b[0;38;2;170;170;170;48;2;0;0;0m"},
        {ColourMode::ansi16, "\x1b[0;37;40m"},
        {ColourMode::none, "\x1b[0m"},
    };
    for (const Case& c : cases) {
        TerminalPicture picture;
        auto bytes = std::make_unique<TerminalBytes>();
        renderUpdate(picture, cellsOf({'.', 0x07}), {}, c.mode, *bytes);
        const std::string sent(bytes->view());
        // The reset comes before the clear because many terminals fill a cleared screen with the
        // background in force. The two dots at the end show that the second cell needs neither a
        // move nor a colour.
        const std::string start = "\x1b[0m\x1b[2J\x1b[1;1H" + c.start + "..";
        EXPECT_EQ(sent.substr(0, start.size()), start);
        EXPECT_EQ(glyphsOf(sent), std::u32string(screenRows * screenColumns, U'.'));
    }
}

TEST(TerminalRender, EveryCodeShowsAsItsGlyphAndNoControlByteIsSent) {
    ScreenCells cells;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // The 2000 cells go through the 256 codes several times. As 7 is odd, i * 7 % 256 also
        // reaches each attribute, and neighbouring cells never share one, so a colour change falls
        // between any two glyphs.
        cells[i] = {static_cast<std::uint8_t>(i % 256), static_cast<std::uint8_t>(i * 7 % 256)};
    }
    TerminalPicture picture;
    auto bytes = std::make_unique<TerminalBytes>();
    renderUpdate(picture, cells, {}, ColourMode::trueColour, *bytes);
    const std::string sent(bytes->view());

    const std::u32string glyphs = glyphsOf(sent);
    // This has to stop the test on a mismatch, since the loop below indexes the glyphs by cell
    // number.
    ASSERT_EQ(glyphs.size(), cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(glyphs[i], cp437CodePoints[cells[i].character]) << "cell " << i;
        EXPECT_GE(glyphs[i], 0x20u) << "cell " << i;
        EXPECT_NE(glyphs[i], 0x7Fu) << "cell " << i;
    }
    // The only control byte at all is the escape that starts each sequence.
    for (const char byte : sent) {
        // Where char is signed, the bytes of a multi-byte glyph are negative and would fail the
        // range check without this cast.
        const auto value = static_cast<unsigned char>(byte);
        if (value == 0x1b) continue;
        EXPECT_TRUE(value >= 0x20 && value != 0x7F) << "byte " << int{value};
    }
}

TEST(Cp437, MatchesThePublishedTableAndThePcPictures) {
    static_assert(cp437CodePoints.size() == 256 && cp437Glyphs.size() == 256);
    struct Case {
        std::uint8_t code;
        char16_t codePoint;
        const char* utf8;
    };
    // Codes below 32 and code 127 are pictures here, not controls: 27 is a left arrow, where the
    // raw byte would start an escape sequence. Code 0 is a plain space, but 255 is a no-break
    // space. 225 is the German sharp s and not a beta, and 230 is the micro sign, U+00B5, not the
    // Greek letter mu.
    const Case cases[] = {
        {0, 0x0020, " "},        {1, 0x263A, "\u263A"},   {7, 0x2022, "\u2022"},
        {10, 0x25D9, "\u25D9"},  {13, 0x266A, "\u266A"},  {20, 0x00B6, "\u00B6"},
        {27, 0x2190, "\u2190"},  {31, 0x25BC, "\u25BC"},  {32, 0x0020, " "},
        {65, 0x0041, "A"},       {126, 0x007E, "~"},      {127, 0x2302, "\u2302"},
        {128, 0x00C7, "\u00C7"}, {130, 0x00E9, "\u00E9"}, {155, 0x00A2, "\u00A2"},
        {158, 0x20A7, "\u20A7"}, {159, 0x0192, "\u0192"}, {169, 0x2310, "\u2310"},
        {176, 0x2591, "\u2591"}, {179, 0x2502, "\u2502"}, {186, 0x2551, "\u2551"},
        {187, 0x2557, "\u2557"}, {188, 0x255D, "\u255D"}, {200, 0x255A, "\u255A"},
        {201, 0x2554, "\u2554"}, {205, 0x2550, "\u2550"}, {219, 0x2588, "\u2588"},
        {223, 0x2580, "\u2580"}, {224, 0x03B1, "\u03B1"}, {225, 0x00DF, "\u00DF"},
        {230, 0x00B5, "\u00B5"}, {236, 0x221E, "\u221E"}, {249, 0x2219, "\u2219"},
        {250, 0x00B7, "\u00B7"}, {252, 0x207F, "\u207F"}, {254, 0x25A0, "\u25A0"},
        {255, 0x00A0, "\u00A0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cp437CodePoints[c.code], c.codePoint) << "code " << int{c.code};
        const Utf8Glyph& glyph = cp437Glyphs[c.code];
        // The text is built from the stored length, so a wrong length fails as surely as a wrong
        // byte.
        EXPECT_EQ(std::string(glyph.bytes.data(), glyph.length), c.utf8) << "code " << int{c.code};
    }
}

// The characters of ASCII output, each with the character set it was sent in, with the CSI
// sequences and character-set designations left out.
struct SentGlyphs {
    std::vector<AsciiGlyph> glyphs;
    bool endsInAscii = true;
};
SentGlyphs asciiGlyphsOf(const std::string& bytes) {
    SentGlyphs sent;
    bool lineDrawing = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // ESC ( 0 selects DEC line drawing and ESC ( B selects ASCII. Near the end of the text
        // compare() looks at the fewer bytes that are left, so it cannot read past them.
        if (bytes.compare(i, 3, "\x1b(0") == 0 || bytes.compare(i, 3, "\x1b(B") == 0) {
            lineDrawing = bytes[i + 2] == '0';
            // This lands on the last byte of the designation, and the loop's own step passes it.
            // The CSI branch below likewise stops on the final byte, whereas glyphsOf has no step
            // in its loop header and must take it itself.
            i += 2;
        } else if (bytes.compare(i, 2, "\x1b[") == 0) {
            i += 2;
            while (i < bytes.size() && (bytes[i] < 0x40 || bytes[i] > 0x7e))
                ++i;
        } else {
            sent.glyphs.push_back({bytes[i], lineDrawing});
        }
    }
    sent.endsInAscii = !lineDrawing;
    return sent;
}

TEST(TerminalRender, WithoutUtf8EveryCodeIsOneAsciiByteAndTheBoxIsLineDrawing) {
    ScreenCells cells;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        cells[i] = {static_cast<std::uint8_t>(i % 256), 0x17};
    }
    TerminalPicture picture;
    // The glyph set has to be chosen before the first draw, or the whole screen would go out in
    // the picture's default set.
    picture.glyphs = GlyphSet::asciiLineDrawing;
    auto bytes = std::make_unique<TerminalBytes>();
    renderUpdate(picture, cells, {}, ColourMode::trueColour, *bytes);
    const std::string sent(bytes->view());
    for (const char byte : sent) {
        const auto value = static_cast<unsigned char>(byte);
        // The upper bound also rules out any byte of a multi-byte UTF-8 glyph.
        ASSERT_TRUE(value == 0x1b || (value >= 0x20 && value < 0x7F)) << "byte " << int{value};
    }
    const SentGlyphs glyphs = asciiGlyphsOf(sent);
    EXPECT_TRUE(glyphs.endsInAscii);
    // The picture's own record has to agree with what was sent. If it still said line drawing
    // after the closing ESC ( B, the next update could leave out a switch it needs.
    EXPECT_FALSE(picture.lineDrawingSelected);
    ASSERT_EQ(glyphs.glyphs.size(), cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const AsciiGlyph& expected = cp437AsciiGlyphs[cells[i].character];
        EXPECT_EQ(glyphs.glyphs[i].character, expected.character) << "cell " << i;
        EXPECT_EQ(glyphs.glyphs[i].lineDrawing, expected.lineDrawing) << "cell " << i;
    }
}

TEST(TerminalRender, WithoutUtf8TheSetChangesOnlyWithTheGlyphsAndTheUpdateEndsInAscii) {
    ScreenCells cells = cellsOf({' ', 0x17});
    Terminal terminal(ColourMode::none, cells);
    // The first draw was made with the default set. Changing the set here does not send the blanks
    // again, because the update compares cells.
    terminal.picture->glyphs = GlyphSet::asciiLineDrawing;
    const auto put = [&](int row, std::string_view codes) {
        for (std::size_t i = 0; i < codes.size(); ++i) {
            // Only the character is replaced; the attribute stays 0x17, so the expected bytes hold
            // no colour sequence.
            cells[cellIndex(row, 10 + static_cast<int>(i))].character =
                static_cast<std::uint8_t>(codes[i]);
        }
    };
    // The literal is split before the A because a hex escape takes as many hex digits as follow:
    // "\xBBA" would be one number too large for a char.
    put(3,
        "\xC9\xCD\xBB"
        "A");                // ╔═╗A
    put(4, "\xBA");          // ║
    put(5, "\xC8\xCD\xBC");  // ╚═╝
    // The line-drawing set stays across the cursor moves from row 4 to row 5.
    EXPECT_EQ(terminal.update(cells),
              "\x1b[3;10H\x1b(0lqk\x1b(BA\x1b[4;10H\x1b(0x\x1b[5;10Hmqj\x1b(B");
    EXPECT_FALSE(terminal.picture->lineDrawingSelected);
}

TEST(Cp437Ascii, DrawsTheBoxWithDecLineDrawingAndTheRestInAscii) {
    static_assert(cp437AsciiGlyphs.size() == 256);
    struct Case {
        std::uint8_t code;
        char character;
        bool lineDrawing;
    };
    // Single and double lines share one glyph, so 201 and 218 both become l. The flag matters as
    // much as the byte: 250 and 126 both give '~', which is a centred dot in the line-drawing set
    // and a tilde in ASCII.
    const Case cases[] = {
        {201, 'l', true},  {187, 'k', true},  {200, 'm', true},  {188, 'j', true},
        {205, 'q', true},  {186, 'x', true},  {218, 'l', true},  {191, 'k', true},
        {192, 'm', true},  {217, 'j', true},  {196, 'q', true},  {179, 'x', true},
        {197, 'n', true},  {206, 'n', true},  {195, 't', true},  {185, 'u', true},
        {203, 'w', true},  {193, 'v', true},  {177, 'a', true},  {4, '`', true},
        {248, 'f', true},  {241, 'g', true},  {243, 'y', true},  {242, 'z', true},
        {227, '{', true},  {156, '}', true},  {250, '~', true},  {0, ' ', false},
        {1, 'o', false},   {32, ' ', false},  {65, 'A', false},  {126, '~', false},
        {127, '^', false}, {128, 'C', false}, {130, 'e', false}, {165, 'N', false},
        {219, '#', false}, {224, 'a', false}, {255, ' ', false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cp437AsciiGlyphs[c.code].character, c.character) << "code " << int{c.code};
        EXPECT_EQ(cp437AsciiGlyphs[c.code].lineDrawing, c.lineDrawing) << "code " << int{c.code};
    }
    for (const AsciiGlyph& glyph : cp437AsciiGlyphs) {
        EXPECT_TRUE(glyph.character >= 0x20 && glyph.character < 0x7F) << int{glyph.character};
        // The line-drawing set differs from ASCII at 0x5F-0x7E only.
        if (glyph.lineDrawing) {
            // Below 0x5F both sets show the same character, so a flag there would cost two
            // switches and change nothing on the screen.
            EXPECT_GE(glyph.character, 0x5F) << glyph.character;
        }
    }
}

TEST(LocaleCharset, ANameIsUtf8ByTheCharacterSetAfterItsDot) {
    struct Case {
        const char* name;
        bool utf8;
    };
    // Upper or lower case and the hyphen make no difference, and a modifier after @ is ignored.
    // UTF-16 shows that matching a prefix such as "UTF" is not enough, and a name without a dot
    // counts as not UTF-8.
    const Case cases[] = {
        {"en_US.UTF-8", true},
        {"C.UTF-8", true},
        {"C.utf8", true},
        {"de_DE.UTF-8@euro", true},
        {"C", false},
        {"POSIX", false},
        {"", false},
        {"en_US", false},
        {"en_US.ISO-8859-1", false},
        {"ja_JP.eucJP", false},
        {"en_US.UTF-16", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(localeNameIsUtf8(c.name), c.utf8) << c.name;
}

TEST(TerminalRender, ShowsTheCursorOnlyWhileAskedAndPutsItBackAfterDrawing) {
    ScreenCells cells = cellsOf({' ', 0x07});
    Terminal terminal(ColourMode::ansi16, cells);
    EXPECT_EQ(terminal.update(cells, {12, 30, true}), "\x1b[12;30H\x1b[?25h");
    // The cursor already stands at 12;30, so the glyph needs no move before it, and printing it
    // brings the cursor to the column asked for.
    cells[cellIndex(12, 30)] = {'4', 0x07};
    EXPECT_EQ(terminal.update(cells, {12, 31, true}), "4");  // the glyph leaves it at 12;31
    cells[cellIndex(1, 1)] = {'Z', 0x07};
    // Drawing elsewhere pulls the visible cursor away, so the update ends by moving it back. It is
    // not shown again, as it was never hidden.
    EXPECT_EQ(terminal.update(cells, {12, 31, true}), "\x1b[1;1HZ\x1b[12;31H");
    EXPECT_EQ(terminal.update(cells, {12, 31, false}), "\x1b[?25l");
    // The place of a hidden cursor cannot be seen, so a new position alone sends nothing.
    EXPECT_EQ(terminal.update(cells, {3, 3, false}), "");
}

TEST(TerminalRender, DrawsOnlyWhatFitsAndEverythingWhenTheTerminalGrows) {
    ScreenCells cells = cellsOf({'.', 0x07});
    Terminal terminal(ColourMode::none, cells, 24, 70);
    EXPECT_EQ(glyphsOf(std::string(terminal.bytes->view())).size(), 24u * 70u);
    // Row 25 and column 71 lie outside the 24 by 70 terminal, so a and b send nothing now, while c
    // sits in the last column that fits.
    cells[cellIndex(25, 1)] = {'a', 0x07};
    cells[cellIndex(1, 71)] = {'b', 0x07};
    cells[cellIndex(1, 70)] = {'c', 0x07};
    EXPECT_EQ(terminal.update(cells), "\x1b[1;70Hc");

    terminal.picture->rows = 25;
    terminal.picture->columns = 80;
    // The buffer still holds the last update, and the call below does not go through update(),
    // which would have cleared it.
    terminal.bytes->clear();
    // No cells are passed: the picture itself supplies them. The earlier update must therefore
    // have stored a and b although it could not draw them, or they would be lost when the terminal
    // grows.
    renderEverything(*terminal.picture, ColourMode::none, *terminal.bytes);
    const std::u32string glyphs = glyphsOf(std::string(terminal.bytes->view()));
    ASSERT_EQ(glyphs.size(), cells.size());
    EXPECT_EQ(glyphs[cellIndex(25, 1)], U'a');
    EXPECT_EQ(glyphs[cellIndex(1, 71)], U'b');
}

TEST(ColourMode, FollowsColorTermAndNoColor) {
    struct Case {
        const char* colorTerm;
        const char* noColor;
        ColourMode mode;
    };
    // A null pointer stands for an unset variable. COLORTERM is matched without regard to case,
    // and an unknown value such as "yes" falls back to 16 colours. Any non-empty NO_COLOR wins
    // over it, even "0".
    const Case cases[] = {
        {"truecolor", nullptr, ColourMode::trueColour},
        {"24bit", nullptr, ColourMode::trueColour},
        {"TrueColor", "", ColourMode::trueColour},  // an empty NO_COLOR does not count
        {nullptr, nullptr, ColourMode::ansi16},
        {"", nullptr, ColourMode::ansi16},
        {"yes", nullptr, ColourMode::ansi16},
        {"truecolor", "1", ColourMode::none},
        {nullptr, "0", ColourMode::none},
    };
    for (const Case& c : cases) {
        // Streaming a null char pointer is undefined, so an unset variable is given a printable
        // name.
        EXPECT_EQ(colourModeFor(c.colorTerm, c.noColor), c.mode)
            << (c.colorTerm ? c.colorTerm : "(unset)") << " / "
            << (c.noColor ? c.noColor : "(unset)");
    }
}

}  // namespace
}  // namespace zelkpick
