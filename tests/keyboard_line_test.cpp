#include <gtest/gtest.h>

#include <string>

#include "console/keyboard.h"
#include "tests/screen_reading.h"
#include "tests/typed_keys.h"

namespace zelkpick {
namespace {

const Text prompt = "    ";
// As terminals send them.
const std::string backspace = "\x7f";
const std::string left = "\x1b[D";

class LineEditTest : public ::testing::Test {
  protected:
    // The line's value, which the test has to end with Enter.
    long double read(const Text& promptText = prompt) {
        long double value = -1;
        EXPECT_EQ(readNumber(console, keyboard, promptText, value), Flow::goOn);
        return value;
    }
    ConsoleState console;
    KeyboardState keyboard;
    TypedKeys keys{keyboard};
};

TEST_F(LineEditTest, CorrectionsEraseTheirCellsAndTheValueIsTheNumberAtTheStart) {
    console.attribute = attributeGreyOnBlue;
    fillRow(console, 1, '.');
    // 1 2, Backspace, 3, Left arrow, 4, a blank, 9 9 and two Backspaces.
    keys.type("12" + backspace + "3" + left + "4 99" + backspace + backspace + "\r");
    EXPECT_EQ(read(), 14);
    EXPECT_EQ(keyboard.typedLine, "14 ");
    EXPECT_EQ(rowText(console, 1), "    ? 14   " + std::string(69, '.'));
    // Erased cells are blanks in the current colours.
    EXPECT_EQ(console.cells[cellIndex(1, 11)].attribute, attributeGreyOnBlue);
    EXPECT_EQ(console.cells[cellIndex(1, 12)].attribute, attributeGreyOnBlack);
    expectCursor(console, 2, 1);
    EXPECT_FALSE(console.cursorShown);
}

TEST_F(LineEditTest, EscErasesTheWholeLineLastCharacterFirst) {
    fillRow(console, 1, '.');
    keys.type("4.6E1\x1b");
    keys.typeAfterPause("7\r");  // the Esc alone
    EXPECT_EQ(read(), 7);
    EXPECT_EQ(rowText(console, 1), "    ? 7    " + std::string(69, '.'));
}

TEST_F(LineEditTest, IgnoredKeysWriteNothing) {
    fillRow(console, 1, '.');
    keys.type("\x1b");                                          // on an empty line: Esc, alone,
    keys.typeAfterPause(backspace + left +                      // then Backspace and Left arrow,
                        "\t\x01\x1b[3~" +                       // Tab, Ctrl+A, Delete,
                        "\x1b[C\x1bOP\x1b[1~\x1b[5~\x1b[24~" +  // Right, F1, Home, Page Up, F12,
                        "\xe2\x95\x9a" +  // a character above 126 (200), typed as UTF-8
                        "8\r");
    EXPECT_EQ(read(), 8);
    EXPECT_EQ(keyboard.typedLine, "8");
    EXPECT_EQ(rowText(console, 1), "    ? 8" + std::string(73, '.'));
}

TEST_F(LineEditTest, TheLineTakesNoMoreThan255CharactersButStillEdits) {
    keys.type(std::string(300, '9'));
    keys.type(backspace + "5\r");
    read();
    EXPECT_EQ(keyboard.typedLine, std::string(254, '9') + "5");
    EXPECT_EQ(console.toneQueue.count, 0u);  // refused silently
    // Six prompt characters and 255 typed ones end at row 4, column 21.
    EXPECT_EQ(rowText(console, 4).substr(0, 22), std::string(20, '9') + "5 ");
    expectCursor(console, 5, 1);
}

// A line that passes column 80 goes on at the next row; erasing goes back across the wrap. On
// row 24 the wrap scrolls the screen first, and erasing then goes back up to row 23.
TEST_F(LineEditTest, ErasingGoesBackAcrossAWrappedRow) {
    struct Case {
        int startRow;
        int lineRow;  // where the line's first part stands when it is done
    };
    for (const Case c : {Case{3, 3}, Case{24, 23}}) {
        SCOPED_TRACE(c.startRow);
        console = ConsoleState{};
        fillRow(console, c.startRow, '.');
        placeCursor(console, c.startRow, 75);
        // "? " fills columns 75-76, a-d columns 77-80, e wraps; two Backspaces cross back.
        keys.type("abcde" + backspace + backspace + backspace + "X\r");
        read("");
        EXPECT_EQ(keyboard.typedLine, "abX");
        EXPECT_EQ(rowText(console, c.lineRow).substr(70), "....? abX ");
        EXPECT_EQ(rowText(console, c.lineRow + 1), std::string(80, ' '));
        expectCursor(console, c.lineRow + 1, 1);
    }
}

TEST_F(LineEditTest, KeysTypedAheadAreTakenInOrder) {
    keyboard.lookaheadKey = Key{'4', 5};  // taken from the queue by an earlier look
    keys.type("2\r-7\r");
    EXPECT_EQ(read(), 42);
    EXPECT_EQ(read(), -7);
    EXPECT_EQ(rowText(console, 1).substr(0, 8), "    ? 42");
    EXPECT_EQ(rowText(console, 2).substr(0, 8), "    ? -7");
}

TEST_F(LineEditTest, TheCursorIsShownOnlyWhileTheLineIsTyped) {
    keys.type("1\r");
    EXPECT_EQ(editLine(console, keyboard), Flow::goOn);
    EXPECT_FALSE(console.cursorShown);
    // A cursor that was already shown stays so.
    console.cursorShown = true;
    keys.type("1\r");
    EXPECT_EQ(editLine(console, keyboard), Flow::goOn);
    EXPECT_TRUE(console.cursorShown);
}

TEST_F(LineEditTest, WithoutAKeyboardTheWaitEndsTheProgram) {
    keys.type("12");
    keys.hangUp();
    EXPECT_EQ(editLine(console, keyboard), Flow::stop);
    EXPECT_EQ(keyboard.stop.reason, StopReason::terminalGone);
    EXPECT_EQ(keyboard.typedLine, "12");
}

}  // namespace
}  // namespace zelkpick
