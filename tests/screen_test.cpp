/*
 * Drives the screen routines on a console held in memory and compares the cells, the cursor, the
 * attribute and the returned Flow with values written out by hand. Tests that write start on dots
 * in 0x07 while the console's own attribute is 0x1E, so a stray write and a wrong colour both
 * show. Routines that can end the program return Flow::stop and leave the cause in the
 * KeyboardState passed to them. Where the cases of a table share one console, each puts back the
 * cursor, cells or stop record that the case before it may have changed.
 */
#include "console/screen.h"

#include <gtest/gtest.h>

#include <string>

#include "console/run_error.h"
#include "tests/screen_reading.h"

namespace zelkpick {
namespace {

constexpr std::uint8_t writeAttribute = 0x1E;  // yellow on blue, told apart from the fill

// A screen full of dots in grey on black, so that cells left untouched show.
struct ScreenFixture : ::testing::Test {
    ConsoleState console;
    KeyboardState keyboard;

    // GoogleTest builds a new fixture for each TEST_F, so nothing carries over between tests. The
    // cursor is not set here: a test that depends on it places it first.
    ScreenFixture() {
        console.cells.fill(Cell{'.', 0x07});
        console.attribute = writeAttribute;
    }

    // Rows 5 and 6 and the cursor after an item written from row 5.
    struct Written {
        std::string row5;  // the row the item starts on
        std::string row6;
        int rowAfter;
        int columnAfter;
    };
    // Writes on a screen of dots from row 5 at the column, and compares what it left.
    template <typename Write>
    void expectWrittenFrom(int column, Write write, const Written& expected) {
        // Redone on each call because a table's cases share the console. The attribute is left
        // alone, so what is written keeps the colour that the fixture or the test chose.
        console.cells.fill(Cell{'.', 0x07});
        placeCursor(console, 5, column);
        write();
        // Whole rows are compared, so each expected string must be 80 characters long, as in
        // dots(9) + "AB" + dots(69).
        EXPECT_EQ(rowText(console, 5), expected.row5);
        EXPECT_EQ(rowText(console, 6), expected.row6);
        expectCursor(console, expected.rowAfter, expected.columnAfter);
    }
};

// The count must not be negative: the cast would turn -1 into a huge length and std::string would
// throw.
std::string dots(int count) {
    return std::string(static_cast<std::size_t>(count), '.');
}

TEST(SetColour, GivesTheAttributeOfEachPair) {
    struct Case {
        std::uint8_t before;
        std::optional<std::int16_t> foreground;
        std::optional<std::int16_t> background;
        std::uint8_t after;
    };
    // The low four bits are the foreground, the next three the background, the top bit the blink.
    // Foreground 16 on 1 is colour 0 with blink: 0x80 + 0x10 + 0 = 0x90. From 0x97, foreground 3
    // alone keeps background 1 and drops the blink, 0x13; background 4 alone keeps blink and 7,
    // 0xC7.
    const Case cases[] = {
        {0x07, 7, 1, 0x17},   {0x07, 7, 4, 0x47},  {0x07, 4, 3, 0x34},
        {0x47, 7, 0, 0x07},   {0x07, 7, 9, 0x17},   // backgrounds 8-15 fold onto 0-7
        {0x07, 16, 1, 0x90},                        // 16-31: the same colour, blinking
        {0x07, 31, 7, 0xFF},  {0x97, 3, {}, 0x13},  // a foreground alone clears the blink
        {0x97, {}, 4, 0xC7},                        // a background alone keeps it
        {0x34, {}, {}, 0x34},
    };
    for (const Case& c : cases) {
        ConsoleState console;
        KeyboardState keyboard;
        console.attribute = c.before;
        EXPECT_EQ(setColour(console, keyboard, c.foreground, c.background), Flow::goOn);
        // In the message -99 marks an omitted argument, a number no case uses, and int{} prints
        // the byte as a number instead of a character.
        EXPECT_EQ(console.attribute, c.after)
            << "from " << int{c.before} << " fg " << c.foreground.value_or(-99) << " bg "
            << c.background.value_or(-99);
    }
}

TEST(SetColour, OutOfRangeRaisesErrorFiveAfterTheForegroundTookEffect) {
    struct Case {
        std::optional<std::int16_t> foreground;
        std::optional<std::int16_t> background;
        std::uint32_t location;
        std::uint8_t after;
    };
    // The foreground is checked and stored before the background is looked at. Only {2, -1} makes
    // that visible: 0x47 becomes 0x42, with the new 2 beside the old background 4. With {7, 16}
    // the stored 7 equals the one already there.
    const Case cases[] = {
        {32, 1, location::setColourForeground, 0x47},  // nothing changes
        {-1, {}, location::setColourForeground, 0x47},
        {7, 16, location::setColourBackground, 0x47},  // 7 on 16: the 7 stays
        {2, -1, location::setColourBackground, 0x42},
        {{}, 16, location::setColourBackground, 0x47},
    };
    for (const Case& c : cases) {
        ConsoleState console;
        KeyboardState keyboard;
        console.attribute = 0x47;
        EXPECT_EQ(setColour(console, keyboard, c.foreground, c.background), Flow::stop)
            << "no error for fg " << c.foreground.value_or(-99);
        EXPECT_EQ(keyboard.stop.errorNumber, errorIllegalFunctionCall);
        EXPECT_EQ(keyboard.stop.location, c.location);
        EXPECT_EQ(console.attribute, c.after);
    }
}

TEST_F(ScreenFixture, ClearScreenFillsAllRowsWithTheCurrentColours) {
    // Away from the top left corner, so that the check for 1,1 proves that clearing moves the
    // cursor.
    placeCursor(console, 13, 40);
    // 7 on 4 gives 0x47, which differs from both the fill and the fixture's attribute, so the
    // cells can only have it from this call.
    EXPECT_EQ(setColour(console, keyboard, 7, 4), Flow::goOn);
    clearScreen(console);
    for (const Cell& cell : console.cells)
        EXPECT_EQ(cell, (Cell{' ', 0x47}));
    expectCursor(console, 1, 1);
}

TEST_F(ScreenFixture, LocateAcceptsTheScreenAndOmittedArguments) {
    struct Case {
        std::optional<std::int16_t> row;
        std::optional<std::int16_t> column;
        int rowAfter;
        int columnAfter;
    };
    const Case cases[] = {
        {25, 80, 25, 80}, {1, 1, 1, 1}, {{}, 20, 7, 20}, {3, {}, 3, 9}, {{}, {}, 7, 9},
    };
    for (const Case& c : cases) {
        // Row and column start out different, so an omitted argument that kept the wrong one of
        // the two would show.
        placeCursor(console, 7, 9);
        EXPECT_EQ(locate(console, keyboard, c.row, c.column), Flow::goOn);
        expectCursor(console, c.rowAfter, c.columnAfter);
    }
}

TEST_F(ScreenFixture, LocateOutOfRangeRaisesErrorFiveBeforeMoving) {
    struct Case {
        std::optional<std::int16_t> row;
        std::optional<std::int16_t> column;
    };
    // A case with one good value, such as {5, 81}, shows that both arguments are checked before
    // either is stored: the row must still be 7 afterwards.
    const Case cases[] = {{0, 1}, {26, 1}, {1, 0}, {1, 81}, {-1, {}}, {{}, 81}, {5, 81}};
    for (const Case& c : cases) {
        placeCursor(console, 7, 9);
        // Without a new state, the stop record of the case before would satisfy the checks below
        // even if this call recorded nothing.
        keyboard = KeyboardState{};
        EXPECT_EQ(locate(console, keyboard, c.row, c.column), Flow::stop)
            << "no error for row " << c.row.value_or(-99) << " column " << c.column.value_or(-99);
        EXPECT_EQ(keyboard.stop.errorNumber, errorIllegalFunctionCall);
        // A bad row and a bad column share one location, unlike the two arguments of setColour.
        EXPECT_EQ(keyboard.stop.location, location::locateCursor);
        expectCursor(console, 7, 9);
    }
}

TEST_F(ScreenFixture, WriteTextFitsTheItemOnTheRowOrStartsANewLine) {
    struct Case {
        int column;
        std::string text;
        Written after;
    };
    // Parentheses are needed: braces would make a string of two characters, code 40 and 'A'.
    const std::string forty(40, 'A');
    // An item fits when column + length - 1 is at most 80: 41 + 40 - 1 = 80 stays on row 5, while
    // 77 + 5 - 1 = 81 moves the whole item to row 6. An empty item moves nothing.
    const Case cases[] = {
        // Ends exactly in column 80: fits, and the cursor goes on to the next row.
        {41, forty, {dots(40) + forty, dots(80), 6, 1}},
        // Does not fit: columns 77-80 are left as they were.
        {77, "HELLO", {dots(80), "HELLO" + dots(75), 6, 6}},
        {1, "", {dots(80), dots(80), 5, 1}},
        {10, "AB", {dots(9) + "AB" + dots(69), dots(80), 5, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        expectWrittenFrom(
            c.column, [&] { EXPECT_EQ(writeText(console, keyboard, c.text), Flow::goOn); },
            c.after);
    }
    // Depends on the order of the table: another last case would leave something else in column
    // 10.
    EXPECT_EQ(console.cells[cellIndex(5, 10)].attribute, writeAttribute);  // the last case's A
}

TEST_F(ScreenFixture, AFullRowThenNewLineLeavesTheNextRowUntouched) {
    placeCursor(console, 3, 1);
    EXPECT_EQ(writeText(console, keyboard, std::string(80, 'X')), Flow::goOn);
    // The 80th X has already taken the cursor to row 4, column 1, so this call goes on to row 5
    // and row 4 stays an empty line.
    newLine(console);
    EXPECT_EQ(rowText(console, 3), std::string(80, 'X'));
    EXPECT_EQ(rowText(console, 4), dots(80));
    expectCursor(console, 5, 1);
}

// Row r holds the letter '@' + r: A on row 1 to Y on row 25.
TEST_F(ScreenFixture, NewLineOnRow24ScrollsRowsOneTo24Only) {
    struct Case {
        const char* name;
        int row;
        int column;
        // A plain function pointer takes only lambdas without captures, which is why the fixture
        // is handed over as an argument.
        void (*act)(ScreenFixture&);
    };
    const Case cases[] = {
        {"newLine on 24", 24, 10, [](ScreenFixture& f) { newLine(f.console); }},
        {"newLine on 25", 25, 10, [](ScreenFixture& f) { newLine(f.console); }},
        {"glyph in column 80 of 24", 24, 80,
         [](ScreenFixture& f) { EXPECT_EQ(writeText(f.console, f.keyboard, "Z"), Flow::goOn); }},
    };
    for (const Case& c : cases) {
        for (int row = 1; row <= screenRows; ++row) {
            fillRow(console, row, static_cast<char>('@' + row));
        }
        placeCursor(console, c.row, c.column);
        c.act(*this);
        // Scrolling moves each letter up one row: B from row 2 to row 1, W from row 23 to row 22.
        EXPECT_EQ(rowText(console, 1), std::string(80, 'B')) << c.name;
        EXPECT_EQ(rowText(console, 22), std::string(80, 'W')) << c.name;
        // The Z fits in column 80 of row 24 and is written before the scroll, so it ends up at the
        // end of row 23 behind 79 X's.
        const std::string expected23 =
            c.column == 80 ? std::string(79, 'X') + "Z" : std::string(80, 'X');
        EXPECT_EQ(rowText(console, 23), expected23) << c.name;
        EXPECT_EQ(rowText(console, 24), std::string(80, ' ')) << c.name;
        // The emptied row takes the console's current attribute, not the 0x07 of the rows that
        // moved.
        EXPECT_EQ(console.cells[cellIndex(24, 1)].attribute, writeAttribute) << c.name;
        // Row 25 stays put even when the new line starts on it; the cursor then goes back to row
        // 24.
        EXPECT_EQ(rowText(console, 25), std::string(80, 'Y')) << c.name;
        expectCursor(console, 24, 1);
    }
}

TEST_F(ScreenFixture, WriteBlanksCountsTheLowByteModulo80WithoutTheFitRule) {
    struct Case {
        int column;
        std::int16_t count;
        int blanks;
    };
    // 296 is 0x128, whose low byte 0x28 is 40. -1 has the low byte 255, and 255 - 3 * 80 = 15. 80
    // itself leaves 0, so a full row of blanks cannot be asked for this way.
    const Case cases[] = {
        {21, 40, 40}, {21, 80, 0}, {21, 0, 0}, {21, 120, 40}, {21, 296, 40}, {21, -1, 15},
    };
    for (const Case& c : cases) {
        console.cells.fill(Cell{'.', 0x07});
        placeCursor(console, 5, c.column);
        writeBlanks(console, c.count);
        EXPECT_EQ(rowText(console, 5), dots(20) + std::string(c.blanks, ' ') + dots(60 - c.blanks))
            << c.count;
        expectCursor(console, 5, 21 + c.blanks);
    }
    // Blanks take no new line when they do not fit: they run on from column 77 and wrap.
    console.cells.fill(Cell{'.', 0x07});
    placeCursor(console, 5, 77);
    // Four blanks fill columns 77 to 80 and two go to row 6, which leaves the cursor in column 3.
    writeBlanks(console, 6);
    EXPECT_EQ(rowText(console, 5), dots(76) + "    ");
    EXPECT_EQ(rowText(console, 6), "  " + dots(78));
    expectCursor(console, 6, 3);
}

TEST_F(ScreenFixture, ControlCharactersActInsteadOfShowing) {
    struct Case {
        const char* name;
        int column;  // on row 5
        std::string text;
        std::string row5;
        char row6First;
        int rowAfter;
        int columnAfter;
    };
    // The length is given because the first byte is zero: without it the string would end there
    // and be empty.
    const std::string glyphCodes("\0\x01\x06\x08\x0e\x1b", 6);
    // Tab writes blanks up to the next of columns 9, 17 and so on, at least one: eight from column
    // 1, one from column 8. Carriage return and line feed each go to the start of the next row, so
    // the B lands in its first column. The cursor codes add up: column 10 + 2 - 1 = 11, row 5 - 2
    // + 1 = 4.
    const Case cases[] = {
        {"bell", 10, "\a", dots(80), '.', 5, 10},
        {"tab from 1", 1, "\tA", std::string(8, ' ') + "A" + dots(71), '.', 5, 10},
        {"tab from 8", 8, "\tA", dots(7) + " A" + dots(71), '.', 5, 10},
        {"tab from 9", 9, "\t", dots(8) + std::string(8, ' ') + dots(64), '.', 5, 17},
        {"tab from 80", 80, "\t", dots(79) + " ", '.', 6, 1},
        {"carriage return", 10, "A\rB", dots(9) + "A" + dots(70), 'B', 6, 2},
        {"line feed", 10, "A\nB", dots(9) + "A" + dots(70), 'B', 6, 2},
        {"home", 10, "A\x0b", dots(9) + "A" + dots(70), '.', 1, 1},
        {"right, left, up, down", 10, "\x1c\x1c\x1d\x1e\x1e\x1f", dots(80), '.', 4, 11},
        {"codes 0-6, 8 and 14-27 are glyphs", 1, glyphCodes, glyphCodes + dots(74), '.', 5, 7},
    };
    for (const Case& c : cases) {
        console.cells.fill(Cell{'.', 0x07});
        placeCursor(console, 5, c.column);
        EXPECT_EQ(writeText(console, keyboard, c.text), Flow::goOn);
        EXPECT_EQ(rowText(console, 5), c.row5) << c.name;
        EXPECT_EQ(rowText(console, 6)[0], c.row6First) << c.name;
        EXPECT_EQ(console.cursorRow, c.rowAfter) << c.name;
        EXPECT_EQ(console.cursorColumn, c.columnAfter) << c.name;
    }
}

TEST_F(ScreenFixture, CursorCharactersStopAtTheEdges) {
    placeCursor(console, 1, 1);
    EXPECT_EQ(writeText(console, keyboard, "\x1d\x1e"), Flow::goOn);
    expectCursor(console, 1, 1);
    placeCursor(console, 25, 80);
    // Without a fit rule, the length of this text cannot start a new line in column 80 before the
    // codes act.
    writeCharacters(console, "\x1c\x1f");
    expectCursor(console, 25, 80);
    EXPECT_EQ(rowText(console, 24), dots(80));  // no scrolling
}

TEST_F(ScreenFixture, FormFeedClearsTheScreen) {
    placeCursor(console, 5, 10);
    // The literal is split because a hex escape takes in every hex digit after it: "\x0cA" would
    // be the single code 0xCA.
    EXPECT_EQ(writeText(console, keyboard,
                        "\x0c"
                        "A"),
              Flow::goOn);
    EXPECT_EQ(rowText(console, 1), "A" + std::string(79, ' '));
    EXPECT_EQ(rowText(console, 25), std::string(80, ' '));
    EXPECT_EQ(console.cells[cellIndex(25, 80)].attribute, writeAttribute);
    expectCursor(console, 1, 2);
}

TEST_F(ScreenFixture, TheBellJoinsTheToneQueueAndChangesNoCell) {
    placeCursor(console, 5, 10);
    const ScreenCells before = console.cells;
    EXPECT_EQ(writeText(console, keyboard, "\a"), Flow::goOn);
    EXPECT_EQ(writeText(console, keyboard, "\a"), Flow::goOn);
    EXPECT_EQ(console.cells, before);
    expectCursor(console, 5, 10);
    EXPECT_EQ(console.toneQueue.count, 1u);  // the first has begun, the second waits
}

TEST_F(ScreenFixture, WriteNumberCountsItsBlankForTheFitRule) {
    struct Case {
        int column;
        double value;
        Written after;
    };
    // A number is written with a sign column, blank when positive, and a blank behind it, so 5
    // takes three columns: 78 + 3 - 1 = 80 fits, 79 + 3 - 1 = 81 does not. For -12 the minus takes
    // the sign column, four in all.
    const Case cases[] = {
        {78, 5, {dots(77) + " 5 ", dots(80), 6, 1}},  // ends in column 80: fits
        {79, 5, {dots(80), " 5 " + dots(77), 6, 4}},  // the blank does not fit
        {1, -12, {"-12 " + dots(76), dots(80), 5, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        expectWrittenFrom(
            c.column, [&] { EXPECT_EQ(writeNumber(console, keyboard, c.value), Flow::goOn); },
            c.after);
    }
}

TEST_F(ScreenFixture, WriteCharactersHasNoFitRule) {
    // The same start and text as a WriteText case, where the whole word moves to row 6; here it is
    // split after column 80.
    placeCursor(console, 5, 77);
    writeCharacters(console, "HELLO");
    EXPECT_EQ(rowText(console, 5), dots(76) + "HELL");
    EXPECT_EQ(rowText(console, 6), "O" + dots(79));
    expectCursor(console, 6, 2);
}

TEST_F(ScreenFixture, APendingBreakEndsTheProgramBeforeAnythingIsWritten) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        placeCursor(console, 5, 10);
        // Clears the stop left by the first attempt, so that writeNumber has to record its own.
        keyboard = KeyboardState{};
        keyboard.breakRequested = true;
        const ScreenCells before = console.cells;
        const Flow flow =
            attempt == 0 ? writeText(console, keyboard, "AB") : writeNumber(console, keyboard, 5);
        EXPECT_EQ(flow, Flow::stop);
        EXPECT_EQ(keyboard.stop.reason, StopReason::breakKey);
        EXPECT_EQ(console.cells, before);
        expectCursor(console, 5, 10);
    }
    // Nothing else looks at the request.
    keyboard.breakRequested = true;
    // These three calls are given no keyboard, so they can neither end the program nor use up the
    // request.
    newLine(console);
    writeBlanks(console, 3);
    writeCharacters(console, "A");
    EXPECT_TRUE(keyboard.breakRequested);
}

}  // namespace
}  // namespace zelkpick
