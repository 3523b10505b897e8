/*
 * Checks how waiting keys, a break request and a run-time error reach the program through the
 * keyboard and console functions. The fixture's TypedKeys feeds raw terminal bytes to the same
 * KeyboardState that pollKey, keyWaiting, checkBreak and readNumber work on, and a test may also
 * set lookaheadKey or breakRequested directly. A break shows as Flow::stop with its reason in
 * keyboard.stop, and the last test reads an error report back from the console's cells.
 */
#include <gtest/gtest.h>

#include <string>

#include "console/keyboard.h"
#include "tests/screen_reading.h"
#include "tests/typed_keys.h"

namespace zelkpick {
namespace {

class KeyboardStopTest : public ::testing::Test {
  protected:
    Text poll() {
        // Not empty at first, so a pollKey that leaves the text alone when no key waits fails the
        // tests that expect "".
        Text key = "unset";
        EXPECT_EQ(pollKey(keyboard, key), Flow::goOn);
        return key;
    }
    ConsoleState console;
    KeyboardState keyboard;
    // Built from keyboard, which therefore has to be declared before it.
    TypedKeys keys{keyboard};
};

TEST_F(KeyboardStopTest, PollKeyHandsOutOneKeyPerCallAsText) {
    struct Case {
        const char* bytes;
        // A key without a character becomes two characters, a zero and the scan code. The braces
        // below matter: std::string('\0', 59) would mean zero copies of character 59, an empty
        // string.
        std::string text;
    };
    const Case cases[] = {
        {"d", "d"},
        {"D", "D"},
        {"\r", "\r"},
        {"\x1bOP", std::string{'\0', 59}},                        // F1
        {"\x1b[D", std::string{'\0', 75}},                        // Left arrow
        {"\x1b[24~", std::string{'\0', static_cast<char>(134)}},  // F12
    };
    std::string all;
    for (const Case& c : cases)
        all += c.bytes;
    // All keys wait at once, so a poll that took more than one would spoil the next comparison.
    keys.type(all);
    for (const Case& c : cases) {
        EXPECT_TRUE(keyWaiting(keyboard)) << "a key still waits";
        EXPECT_EQ(poll(), c.text);
    }
    EXPECT_FALSE(keyWaiting(keyboard)) << "nothing waits any more";
    EXPECT_EQ(poll(), "");
}

TEST_F(KeyboardStopTest, PollKeyTakesTheLookaheadKeyFirst) {
    EXPECT_EQ(poll(), "");
    // Nothing is typed yet, so this key alone has to make keyWaiting true.
    keyboard.lookaheadKey = Key{'x', 45};
    EXPECT_TRUE(keyWaiting(keyboard));
    keys.type("y");
    EXPECT_EQ(poll(), "x");
    EXPECT_EQ(poll(), "y");
    EXPECT_EQ(poll(), "");
}

TEST_F(KeyboardStopTest, BreakEndsThePollThatFindsAKeyAndDiscardsEveryWaitingKey) {
    keyboard.breakRequested = 1;
    // No key waits: the break request waits too, and the draw loop goes on.
    EXPECT_EQ(poll(), "");
    EXPECT_EQ(keyboard.breakRequested, 1);
    EXPECT_EQ(keyboard.stop.reason, StopReason::none);

    // Keys now wait in both places, the lookahead and the typed input, and the break has to empty
    // both.
    keyboard.lookaheadKey = Key{'d', 32};
    keys.type("dd\x1b[A");
    Text key;
    EXPECT_EQ(pollKey(keyboard, key), Flow::stop);
    EXPECT_EQ(key, "");
    EXPECT_EQ(keyboard.stop.reason, StopReason::breakKey);
    EXPECT_EQ(keyboard.breakRequested, 0);
    EXPECT_FALSE(keyboard.lookaheadKey.has_value());
    // Goes on again although stop.reason still holds breakKey: only a pending request stops a
    // poll.
    EXPECT_EQ(poll(), "");
}

TEST_F(KeyboardStopTest, BreakDuringNumberEntryEndsBeforeAnyKeyIsTaken) {
    keys.type("12\r");
    keyboard.breakRequested = 1;
    long double value = -1;
    EXPECT_EQ(readNumber(console, keyboard, "    ", value), Flow::stop);
    EXPECT_EQ(keyboard.stop.reason, StopReason::breakKey);
    // The prompt and "? " fill columns 1 to 6, so a key taken before the break would show in
    // column 7.
    EXPECT_EQ(rowText(console, 1, 1, 8), "    ?   ");  // the prompt only; the keys were discarded
    keys.type("9\r");
    EXPECT_EQ(readNumber(console, keyboard, "    ", value), Flow::goOn);
    // Had "12" and its Enter survived the break, the value would be 12.
    EXPECT_EQ(value, 9);
}

TEST_F(KeyboardStopTest, CheckBreakWithoutARequestDoesNothing) {
    keyboard.lookaheadKey = Key{'d', 32};
    EXPECT_EQ(checkBreak(keyboard), Flow::goOn);
    EXPECT_TRUE(keyboard.lookaheadKey.has_value());
}

// The report starts on the row below the cursor; from rows 24 and 25 the scrolling area moves
// up and the report stands on row 24.
TEST_F(KeyboardStopTest, TheErrorReportIsOneLineInLightGreyOnBlack) {
    struct Case {
        int cursorRow;
        ProgramStop error;
        int reportRow;
        std::string text;
        char after;  // the row's next cell: as it was, or blank after a scroll
    };
    const Case cases[] = {
        {5, {StopReason::runtimeError, 11, 1005}, 6, "Error 11  at pgm-ctr: 1005 ", '#'},
        {24, {StopReason::runtimeError, 6, 1001}, 24, "Error 6  at pgm-ctr: 1001 ", ' '},
        {25, {StopReason::runtimeError, 5, 103}, 24, "Error 5  at pgm-ctr: 103 ", ' '},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cursorRow);
        console = ConsoleState{};
        // Marks every cell, so that cells the report leaves alone can be told from those it writes
        // or scrolls in.
        for (Cell& cell : console.cells)
            cell = {'#', attributeGreyOnRed};
        console.attribute = attributeGreyOnRed;
        placeCursor(console, c.cursorRow, 30);
        writeErrorReport(console, c.error);
        const int length = static_cast<int>(c.text.size());
        // Reads one cell past the report. "Error 11  at pgm-ctr: 1005 " has 27 characters with its
        // final blank, so column 28 must still hold '#', and the cursor ends there.
        EXPECT_EQ(rowText(console, c.reportRow, 1, length + 1), c.text + c.after);
        for (int column = 1; column <= length; ++column) {
            EXPECT_EQ(console.cells[cellIndex(c.reportRow, column)].attribute,
                      attributeGreyOnBlack);
        }
        EXPECT_EQ(console.attribute, attributeGreyOnBlack);
        expectCursor(console, c.reportRow, length + 1);
        // Row 25 lies outside the scrolling area and keeps its cells.
        EXPECT_EQ(rowText(console, 25, 1, 3), "###");
    }
}

}  // namespace
}  // namespace zelkpick
