/*
 * Hands out keys, waits for points in time and turns the end of the run into an exit status. Keys
 * pass through the one-key look-ahead in KeyboardState: takeKey fills it, acts on a break and
 * empties it, and pollKey turns the key into text. Operations that may end the program return a
 * Flow, which callers pass on at once.
 */
#include "console/keyboard.h"

#include <algorithm>

#include "console/clock_random.h"
#include "console/format.h"
#include "console/platform/key_input.h"
#include "console/platform/terminal.h"
#include "console/platform/tick_clock.h"

namespace zelkpick {

namespace {

// The look-ahead key, taken from the terminal's keys when it is empty.
bool fillLookahead(KeyboardState& keyboard) {
    if (!keyboard.lookaheadKey && keyboard.input != nullptr) {
        keyboard.lookaheadKey = keyboard.input->takeKey();
    }
    return keyboard.lookaheadKey.has_value();
}

}  // namespace

Flow takeKey(KeyboardState& keyboard, std::optional<Key>& key) {
    key.reset();
    if (!fillLookahead(keyboard)) return Flow::goOn;
    // Comes after the look-ahead is filled, so with no key there a break request stays pending.
    // When it does act, it empties the look-ahead and the key is not handed out.
    if (stopped(checkBreak(keyboard))) return Flow::stop;
    key = keyboard.lookaheadKey;
    keyboard.lookaheadKey.reset();
    return Flow::goOn;
}

Flow pollKey(KeyboardState& keyboard, Text& text) {
    text.clear();
    std::optional<Key> key;
    if (stopped(takeKey(keyboard, key))) return Flow::stop;
    if (!key) return Flow::goOn;
    // Keys without a character are handed out as character 0 and the scan code.
    if (key->character != 0) {
        text = Text(1, static_cast<char>(key->character));
    } else {
        // Scan code 75, for example, gives a text of length 2: character 0, then character 75.
        text = Text{'\0', static_cast<char>(key->scanCode)};
    }
    return Flow::goOn;
}

bool keyWaiting(KeyboardState& keyboard) {
    return keyboard.lookaheadKey.has_value() ||
           (keyboard.input != nullptr && keyboard.input->keyWaiting());
}

Flow waitUntil(ConsoleState& console, KeyboardState& keyboard, double until) {
    for (;;) {
        if (stopped(checkBreak(keyboard))) return Flow::stop;
        attendScreen(console);
        const double now = steadySeconds();
        if (now >= until) return Flow::goOn;
        // Wakes at the earlier time: with the end at 10.0 and a bell due at 9.2, it sleeps to 9.2,
        // looks after the screen and sleeps again.
        const double wake = console.terminal != nullptr
                                ? std::min(until, console.terminal->nextBellSeconds())
                                : until;
        if (keyboard.input != nullptr) {
            keyboard.input->sleepUntil(wake);
        } else {
            // This takes a length of time, where sleepUntil takes a point on the clock.
            pauseSeconds(wake - now);
        }
    }
}

Flow checkTerminal(KeyboardState& keyboard) {
    if (keyboard.input == nullptr || !keyboard.input->gone()) return Flow::goOn;
    return endProgram(keyboard, StopReason::terminalGone);
}

Text errorReport(std::int16_t number, std::uint32_t location) {
    // Two blanks stand between the number and "at": the one after the number, and the one
    // that begins " at pgm-ctr:".
    return "Error" + numberText(number) + " " + " at pgm-ctr:" + numberText(location);
}

void writeErrorReport(ConsoleState& console, const ProgramStop& error) {
    console.attribute = attributeGreyOnBlack;
    writeCharacters(console, "\r" + errorReport(error.errorNumber, error.location) + " ");
}

int reportStop(ConsoleState& console, const ProgramStop& stop) {
    if (stop.reason == StopReason::terminalGone) return terminalGoneStatus;
    // A break or the matched six is an ordinary end, with status 0 and no report.
    if (stop.reason != StopReason::runtimeError) return 0;
    writeErrorReport(console, stop);
    return stop.errorNumber;
}

}  // namespace zelkpick
