#include <gtest/gtest.h>

#include <string>

#include "console/keyboard.h"
#include "console/platform/attention.h"
#include "console/platform/keyboard_input.h"
#include "tests/screen_reading.h"

namespace zelkpick {
namespace {

class KeyboardStopTest : public WaitingKeysForgotten {
  protected:
    ConsoleState console;
    KeyboardState keyboard;
};

TEST_F(KeyboardStopTest, PollKeyHandsOutOneKeyPerCallAsText) {
    struct Case {
        const char* bytes;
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
    injectKeyBytes(all);
    for (const Case& c : cases) {
        EXPECT_EQ(platformAttention, 1) << "a key still waits";
        EXPECT_EQ(pollKey(keyboard), c.text);
    }
    EXPECT_EQ(platformAttention, 0) << "nothing waits any more";
    EXPECT_EQ(pollKey(keyboard), "");
}

TEST_F(KeyboardStopTest, PollKeyTakesTheLookaheadKeyFirstAndLooksOnlyWhenAttentionIsSet) {
    EXPECT_EQ(pollKey(keyboard), "");
    keyboard.lookaheadKey = Key{'x', 45};
    injectKeyBytes("y");
    EXPECT_EQ(pollKey(keyboard), "x");
    EXPECT_EQ(pollKey(keyboard), "y");
    // Attention set for another reason (a redraw): nothing to hand out, and it is cleared.
    platformAttention = 1;
    EXPECT_EQ(pollKey(keyboard), "");
    EXPECT_EQ(platformAttention, 0);
}

TEST_F(KeyboardStopTest, BreakEndsThePollThatFindsAKeyAndDiscardsEveryWaitingKey) {
    keyboard.breakRequested = 1;
    // No key waits: the break request waits too, and the draw loop goes on.
    EXPECT_EQ(pollKey(keyboard), "");
    EXPECT_EQ(keyboard.breakRequested, 1);

    keyboard.lookaheadKey = Key{'d', 32};
    injectKeyBytes("dd\x1b[A");
    try {
        pollKey(keyboard);
        FAIL() << "the program goes on";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.exitStatus, 0);
    }
    EXPECT_EQ(keyboard.breakRequested, 0);
    EXPECT_FALSE(keyboard.lookaheadKey.has_value());
    EXPECT_EQ(pollKey(keyboard), "");
}

TEST_F(KeyboardStopTest, BreakDuringNumberEntryEndsBeforeAnyKeyIsTaken) {
    injectKeyBytes("12\r");
    keyboard.breakRequested = 1;
    EXPECT_THROW(readNumber(console, keyboard, "    "), ProgramEnd);
    EXPECT_EQ(rowText(console, 1, 1, 8), "    ?   ");  // the prompt only; the keys were discarded
    injectKeyBytes("9\r");
    EXPECT_EQ(readNumber(console, keyboard, "    "), 9);
}

TEST_F(KeyboardStopTest, CheckBreakWithoutARequestDoesNothing) {
    keyboard.lookaheadKey = Key{'d', 32};
    checkBreak(keyboard);
    EXPECT_TRUE(keyboard.lookaheadKey.has_value());
}

// The report starts on the row below the cursor; from rows 24 and 25 the scrolling area moves
// up and the report stands on row 24.
TEST_F(KeyboardStopTest, TheErrorReportIsOneLineInLightGreyOnBlack) {
    struct Case {
        int cursorRow;
        RuntimeError error;
        int reportRow;
        std::string text;
        char after;  // the row's next cell: as it was, or blank after a scroll
    };
    const Case cases[] = {
        {5, {11, 1005}, 6, "Error 11  at pgm-ctr: 1005 ", '#'},
        {24, {6, 1001}, 24, "Error 6  at pgm-ctr: 1001 ", ' '},
        {25, {5, 103}, 24, "Error 5  at pgm-ctr: 103 ", ' '},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cursorRow);
        console = ConsoleState{};
        for (Cell& cell : console.cells)
            cell = {'#', attributeGreyOnRed};
        console.attribute = attributeGreyOnRed;
        placeCursor(console, c.cursorRow, 30);
        writeErrorReport(console, c.error);
        const int length = static_cast<int>(c.text.size());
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
