/*
 * Turns seconds into timer ticks, from the local time of day or, once a time has been set, from
 * the ticks at that moment plus those elapsed on the monotonic clock. Reading, setting and
 * predicting ticks go through currentReading, so an injected source drives them, while
 * monotonicSeconds stays on the system clock.
 */
#include "console/platform/tick_clock.h"

#include <time.h>

#include <cerrno>
#include <cmath>

namespace zelkpick {

namespace {

TickClock processClock;
ClockSource clockSource = nullptr;
PauseHook pauseHook = nullptr;

ClockReading currentReading() {
    return clockSource ? clockSource() : readSystemClocks();
}

// A full day is 86400 * 18.20648 = 1573040.04 ticks, so the last 2 ms before midnight already wrap
// to 0. A reading from before the set moment can go negative: -1 becomes 1573039.
std::int64_t wrapAtMidnight(std::int64_t ticks) {
    const std::int64_t wrapped = ticks % ticksPerDay;
    return wrapped < 0 ? wrapped + ticksPerDay : wrapped;
}

std::int64_t wholeTicks(double seconds) {
    return static_cast<std::int64_t>(std::floor(seconds * ticksPerSecond));
}

}  // namespace

std::int64_t tickCountAt(const TickClock& clock, ClockReading reading) {
    if (!clock.isSet) return wrapAtMidnight(wholeTicks(reading.localSecondsOfDay));
    return wrapAtMidnight(clock.ticksAtSet +
                          wholeTicks(reading.monotonicSeconds - clock.monotonicAtSet));
}

void setTickClockAt(TickClock& clock, std::int32_t secondsOfDay, ClockReading reading) {
    clock.isSet = true;
    // Rounded up: 60 s is 1092.39 ticks, and 1093 reads back as 60.03 s where 1092 would give
    // 59.98.
    clock.ticksAtSet = static_cast<std::int64_t>(std::ceil(secondsOfDay * ticksPerSecond));
    clock.monotonicAtSet = reading.monotonicSeconds;
}

ClockReading readSystemClocks() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    const double secondsOfDay = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec +
                                static_cast<double>(now.tv_nsec) * 1e-9;
    return {secondsOfDay, monotonicSeconds()};
}

void setClockSource(ClockSource source) {
    clockSource = source;
}

void resetTickClock() {
    processClock = TickClock{};
}

std::int64_t readTickCount() {
    return tickCountAt(processClock, currentReading());
}

void setTickCount(std::int32_t secondsOfDay) {
    setTickClockAt(processClock, secondsOfDay, currentReading());
}

double monotonicSecondsOfNextTick() {
    const ClockReading reading = currentReading();
    const double seconds = processClock.isSet
                               ? reading.monotonicSeconds - processClock.monotonicAtSet
                               : reading.localSecondsOfDay;
    const double ticks = seconds * ticksPerSecond;
    // The wait is above 0 and at most one tick: at 10.25 ticks, 0.75 / 18.2065 = 0.041 s remain.
    // Since ticksAtSet is whole, the elapsed time alone fixes the phase.
    return reading.monotonicSeconds + (std::floor(ticks) + 1 - ticks) / ticksPerSecond;
}

double monotonicSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void pauseSeconds(double seconds) {
    if (pauseHook) {
        pauseHook(seconds);
        return;
    }
    timespec wait{};
    wait.tv_sec = static_cast<time_t>(seconds);
    wait.tv_nsec = static_cast<long>((seconds - static_cast<double>(wait.tv_sec)) * 1e9);
    // nanosleep leaves the unslept time in wait, so a handled signal does not shorten the pause.
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}

void setPauseHook(PauseHook hook) {
    pauseHook = hook;
}

}  // namespace zelkpick
