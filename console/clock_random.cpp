/*
 * Converts between the tick count of the time-of-day clock and seconds or "hh:mm:ss" text, and
 * passes on a separate steady clock for timing. Text is parsed completely before the clock is
 * touched, so a refused text leaves the time as it was.
 */
#include "console/clock_random.h"

#include <optional>

#include "console/platform/tick_clock.h"

namespace zelkpick {

namespace {

// One field of digits, leading zeros allowed, ending at the first character that is not a
// digit. Values above 255 are refused, as the clock service's byte-wide fields would.
std::optional<int> readClockField(const Text& text, std::size_t& position) {
    const std::size_t start = position;
    int value = 0;
    while (position < text.size() && text[position] >= '0' && text[position] <= '9') {
        value = value * 10 + (text[position] - '0');
        // Testing after each digit also keeps a long run of digits from overflowing: the value
        // never passes 2559.
        if (value > 255) return std::nullopt;
        ++position;
    }
    if (position == start) return std::nullopt;
    return value;
}

// Fields may have one digit: "1:2:3" gives 3600 + 120 + 3 = 3723. A missing field or colon is
// refused, while characters after the third field are not looked at.
std::optional<int> readClockText(const Text& text) {
    std::size_t position = 0;
    int fields[3] = {};
    for (int field = 0; field < 3; ++field) {
        if (field > 0) {
            if (position >= text.size() || text[position] != ':') return std::nullopt;
            ++position;
        }
        const auto value = readClockField(text, position);
        if (!value) return std::nullopt;
        fields[field] = *value;
    }
    const int hours = fields[0], minutes = fields[1], seconds = fields[2];
    if (hours > 23 || minutes > 59 || seconds > 59) return std::nullopt;
    return hours * 3600 + minutes * 60 + seconds;
}

}  // namespace

double secondsSinceMidnight() {
    return static_cast<double>(readTickCount()) * secondsPerTick;
}

// The division rounds down: 18 ticks still show second 0, and 19 show second 1.
Text timeOfDayText() {
    // Whole seconds of the tick count; the hundredths are dropped.
    const std::int64_t seconds = readTickCount() * 65536 / 1193180;
    const std::int64_t fields[3] = {seconds / 3600, seconds / 60 % 60, seconds % 60};
    Text text = "00:00:00";
    for (std::size_t field = 0; field < 3; ++field) {
        // Fields start at offsets 0, 3 and 6, which leaves the colons in place.
        text[field * 3] = static_cast<char>('0' + fields[field] / 10);
        text[field * 3 + 1] = static_cast<char>('0' + fields[field] % 10);
    }
    return text;
}

Flow setTimeOfDay(KeyboardState& keyboard, const Text& text) {
    const auto secondsOfDay = readClockText(text);
    if (!secondsOfDay) {
        return raiseRuntimeError(keyboard, errorIllegalFunctionCall, location::setTimeOfDayText);
    }
    setTickCount(*secondsOfDay);
    return Flow::goOn;
}

void restartClockAtMidnight() {
    setTickCount(0);
}

double steadySeconds() {
    return monotonicSeconds();
}

// A point in time, not a duration: subtract steadySeconds() to get the wait.
double steadySecondsOfNextTick() {
    return monotonicSecondsOfNextTick();
}

}  // namespace zelkpick
