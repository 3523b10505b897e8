// Draws a known screen through the terminal session and the screen operations, waits, and
// ends: the end-to-end test reads it back from the terminal. The optional argument names a file
// whose appearance ends the program, so that the test decides when, whatever the machine's
// load; without it the program ends once the screen is drawn.
#include <cstdio>
#include <filesystem>
#include <string>

#include "console/platform/terminal_session.h"
#include "console/platform/tick_clock.h"
#include "console/screen.h"

namespace {

using namespace zelkpick;

void drawBox(ConsoleState& console, KeyboardState& keyboard) {
    setColour(console, 7, 1);
    clearScreen(console);
    locate(console, 5, 20);
    writeText(console, keyboard, "\xC9" + std::string(38, '\xCD') + "\xBB");  // ╔═╗
    for (std::int16_t row = 6; row <= 8; ++row) {
        locate(console, row, 20);
        writeText(console, keyboard, "\xBA");  // ║
        locate(console, row, 59);
        writeText(console, keyboard, "\xBA");
    }
    locate(console, 9, 20);
    writeText(console, keyboard, "\xC8" + std::string(38, '\xCD') + "\xBC");  // ╚═╝
    locate(console, 6, 22);
    setColour(console, 14, {});
    writeText(console, keyboard, "Screen test");
    locate(console, 7, 22);
    setColour(console, 4, 3);
    writeText(console, keyboard, "\x01\x03\x82\xB0\xE3");  // ☺♥é░π
    setColour(console, 20, 7);
    writeText(console, keyboard, "!");  // blinking red on light grey
    setColour(console, 7, 1);
    locate(console, 25, 1);
    writeText(console, keyboard, "row 25");
    writeText(console, keyboard, "\a");
    locate(console, 12, 5);
    writeText(console, keyboard, "end");
}

}  // namespace

int main(int argc, char** argv) {
    if (const auto problem = terminalProblem()) {
        std::fprintf(stderr, "%s\n", problem->c_str());
        return 1;
    }
    const std::filesystem::path endFile = argc > 1 ? argv[1] : "";
    TerminalSession session;
    ConsoleState console;
    KeyboardState keyboard;
    drawBox(console, keyboard);
    // The keyboard's wait loops look for a redraw this way while the program waits.
    while (!endFile.empty() && !std::filesystem::exists(endFile)) {
        pauseSeconds(0.05);
        redrawTerminalIfRequested();
    }
    session.end({console.cursorRow, console.cursorColumn, console.cursorShown});
    return 0;
}
