/*
 * Draws the simulation screen: a framed box with a shadow, the six picks and the banners inside
 * it. Text goes out at the cursor in the current colour, so the order of locate, setColour and
 * writeText matters. Each step that can stop is checked and passes Flow::stop up at once, leaving
 * the screen partly drawn. The loops count in state.loopCounter, which they share, so a helper
 * that uses it must not be called inside another such loop.
 */
#include "simulation/simulation_screen.h"

#include "console/clock_random.h"
#include "console/format.h"
#include "console/run_error.h"

namespace zelkpick {

namespace {

// Code page 437 box-drawing characters.
const Text topLeft = "\xC9";
const Text topRight = "\xBB";
const Text bottomLeft = "\xC8";
const Text bottomRight = "\xBC";
const Text horizontal = "\xCD";
const Text vertical = "\xBA";
// Blanks show only their background, so colour 7, 0 is set before this is written.
const Text shadow = "  ";

std::int16_t loopValue(KeyboardState& keyboard, float value) {
    return roundToInteger<std::int16_t>(keyboard, value);
}

// Writes 42 characters, two corners and 40 between them, and leaves loopCounter at 41.
Flow writeEdge(SimulationState& state, ConsoleState& console, KeyboardState& keyboard,
               const Text& left, const Text& right) {
    if (stopped(writeText(console, keyboard, left))) return Flow::stop;
    for (state.loopCounter = 1; state.loopCounter <= 40; state.loopCounter += 1) {
        if (stopped(writeText(console, keyboard, horizontal))) return Flow::stop;
    }
    return writeText(console, keyboard, right);
}

// Starts at column 21, the first inside the frame, and leaves the banner's colours set; the
// callers restore 7, 1 afterwards.
Flow writeBanner(ConsoleState& console, KeyboardState& keyboard, std::int16_t row,
                 const Text& banner) {
    if (stopped(locate(console, keyboard, row, 21)) ||
        stopped(setColour(console, keyboard, 4, 3)) ||
        stopped(writeText(console, keyboard, banner))) {
        return Flow::stop;
    }
    newLine(console);
    return Flow::goOn;
}

// One of rows 7 to 21: the sides, the interior and the shadow to the right.
Flow drawBoxRow(ConsoleState& console, KeyboardState& keyboard) {
    if (stopped(locate(console, keyboard, std::nullopt, 20)) ||
        stopped(writeText(console, keyboard, vertical))) {
        return Flow::stop;
    }
    writeBlanks(console, 40);
    if (stopped(writeText(console, keyboard, vertical)) ||
        stopped(setColour(console, keyboard, 7, 0)) ||
        stopped(writeText(console, keyboard, shadow))) {
        return Flow::stop;
    }
    newLine(console);
    // Back to the box's colours, or the next row's side and interior would be drawn in those of
    // the shadow.
    return setColour(console, keyboard, 7, 1);
}

}  // namespace

// The frame covers columns 20 to 61 and rows 6 to 22, with the shadow in columns 62 and 63. The
// top edge has no shadow, which makes it look shifted down.
Flow drawBox(SimulationState& state, ConsoleState& console, KeyboardState& keyboard) {
    if (stopped(setColour(console, keyboard, 7, 1)) || stopped(locate(console, keyboard, 6, 20)) ||
        stopped(writeEdge(state, console, keyboard, topLeft, topRight))) {
        return Flow::stop;
    }
    newLine(console);
    // drawBoxRow leaves loopCounter alone, so the shared counter can drive this loop.
    for (state.loopCounter = 1; state.loopCounter <= 15; state.loopCounter += 1) {
        if (stopped(drawBoxRow(console, keyboard))) return Flow::stop;
    }
    if (stopped(locate(console, keyboard, std::nullopt, 20)) ||
        stopped(writeEdge(state, console, keyboard, bottomLeft, bottomRight)) ||
        stopped(setColour(console, keyboard, 7, 0)) ||
        stopped(writeText(console, keyboard, shadow))) {
        return Flow::stop;
    }
    newLine(console);
    // The lower shadow starts two columns right of the frame. The 41 blanks of the loop and the
    // one after it fill columns 22 to 63, level with the right shadow's edge.
    if (stopped(locate(console, keyboard, std::nullopt, 22))) return Flow::stop;
    for (state.loopCounter = 1; state.loopCounter <= 41; state.loopCounter += 1) {
        if (stopped(writeText(console, keyboard, " "))) return Flow::stop;
    }
    if (stopped(writeText(console, keyboard, " "))) return Flow::stop;
    newLine(console);
    return setColour(console, keyboard, 7, 1);
}

Flow drawSimulationScreen(SimulationState& state, ConsoleState& console, KeyboardState& keyboard) {
    if (stopped(setColour(console, keyboard, 7, 4))) return Flow::stop;
    clearScreen(console);
    // The box goes first, since its blank interior would wipe out the picks and banners.
    if (stopped(drawBox(state, console, keyboard))) return Flow::stop;
    for (state.loopCounter = 0; state.loopCounter <= 5; state.loopCounter += 1) {
        // The picks stand four columns apart, from column 30 for the first to 50 for the sixth.
        const std::int16_t column = loopValue(keyboard, 30 + 4 * state.loopCounter);
        const std::int16_t pick = state.picks[loopValue(keyboard, state.loopCounter)];
        // An empty result means the arguments were refused, and ends the drawing with a runtime
        // error.
        const std::optional<Text> digits = substring(numberText(pick), 2, 3);
        if (!digits) {
            return raiseRuntimeError(keyboard, errorIllegalFunctionCall,
                                     location::substringArguments);
        }
        if (stopped(locate(console, keyboard, 7, column)) ||
            stopped(writeText(console, keyboard, *digits))) {
            return Flow::stop;
        }
    }
    if (stopped(writeBanner(console, keyboard, 8, titleBanner)) ||
        stopped(writeBanner(console, keyboard, 9, promptBanner))) {
        return Flow::stop;
    }
    return setColour(console, keyboard, 7, 1);
}

// Writes over the prompt banner, which stands on the same row 9.
Flow showWinnerBanner(ConsoleState& console, KeyboardState& keyboard) {
    if (stopped(writeBanner(console, keyboard, 9, winnerBanner))) return Flow::stop;
    return setColour(console, keyboard, 7, 1);
}

}  // namespace zelkpick
