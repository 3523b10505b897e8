// Draws a known screen through the terminal session and the screen operations, waits, and
// ends: the end-to-end test reads it back from the terminal. The optional argument names a file
// whose appearance ends the program, so that the test decides when, whatever the machine's
// load; without it the program ends once the screen is drawn.
#include <cstdio>
#include <filesystem>
#include <string>

#include "console/platform/terminal.h"
#include "console/screen.h"

namespace {

using namespace zelkpick;

// Every value here is in range and no break is pressed, so nothing stops.
void drawBox(ConsoleState& console, KeyboardState& keyboard) {
    static_cast<void>(setColour(console, keyboard, 7, 1));
    clearScreen(console);
    static_cast<void>(locate(console, keyboard, 5, 20));
    static_cast<void>(
        writeText(console, keyboard, "\xC9" + std::string(38, '\xCD') + "\xBB"));  // ╔═╗
    for (std::int16_t row = 6; row <= 8; ++row) {
        static_cast<void>(locate(console, keyboard, row, 20));
        static_cast<void>(writeText(console, keyboard, "\xBA"));  // ║
        static_cast<void>(locate(console, keyboard, row, 59));
        static_cast<void>(writeText(console, keyboard, "\xBA"));
    }
    static_cast<void>(locate(console, keyboard, 9, 20));
    static_cast<void>(
        writeText(console, keyboard, "\xC8" + std::string(38, '\xCD') + "\xBC"));  // ╚═╝
    static_cast<void>(locate(console, keyboard, 6, 22));
    static_cast<void>(setColour(console, keyboard, 14, {}));
    static_cast<void>(writeText(console, keyboard, "Screen test"));
    static_cast<void>(locate(console, keyboard, 7, 22));
    static_cast<void>(setColour(console, keyboard, 4, 3));
    static_cast<void>(writeText(console, keyboard, "\x01\x03\x82\xB0\xE3"));  // ☺♥é░π
    static_cast<void>(setColour(console, keyboard, 20, 7));
    static_cast<void>(writeText(console, keyboard, "!"));  // blinking red on light grey
    static_cast<void>(setColour(console, keyboard, 7, 1));
    static_cast<void>(locate(console, keyboard, 25, 1));
    static_cast<void>(writeText(console, keyboard, "row 25"));
    static_cast<void>(writeText(console, keyboard, "\a"));
    static_cast<void>(locate(console, keyboard, 12, 5));
    static_cast<void>(writeText(console, keyboard, "end"));
}

}  // namespace

int main(int argc, char** argv) {
    if (const auto problem = terminalProblem()) {
        std::fprintf(stderr, "%s\n", problem->c_str());
        return 1;
    }
    const std::filesystem::path endFile = argc > 1 ? argv[1] : "";
    Terminal terminal;
    ConsoleState console;
    console.terminal = &terminal;
    KeyboardState keyboard;
    drawBox(console, keyboard);
    // The terminal is redrawn while the program waits, when a resize or a continue asks.
    while (!endFile.empty() && !std::filesystem::exists(endFile))
        pauseConsole(console, 0.05);
    terminal.end({console.cursorRow, console.cursorColumn, console.cursorShown});
    return 0;
}
