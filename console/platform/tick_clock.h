#pragma once

#include <cstdint>

namespace zelkpick {

// The time-of-day clock as the PC keeps it: a count of timer ticks since midnight, at
// 1,193,180 / 65,536 ticks a second, restarting at midnight. The program cannot set the
// computer's clock, so setting it makes this clock read the time set from that moment on,
// counted on the monotonic clock; the machine's own clock is never touched.
inline constexpr double ticksPerSecond = 1193180.0 / 65536.0;
inline constexpr std::int64_t ticksPerDay = 1573040;

struct ClockReading {
    double localSecondsOfDay;  // the system's local time of day, 0 to 86400
    double monotonicSeconds;   // a monotonic clock, from any origin
};

struct TickClock {
    bool isSet = false;
    std::int64_t ticksAtSet = 0;
    double monotonicAtSet = 0;
};

// The tick count (0 to ticksPerDay - 1) that the clock shows at the given reading.
std::int64_t tickCountAt(const TickClock& clock, ClockReading reading);

// From the reading on, the clock shows the given seconds of the day. The count starts at the
// first tick at or after that time, so that the time read back at once is the time set.
void setTickClockAt(TickClock& clock, std::int32_t secondsOfDay, ClockReading reading);

// The process's clock, read from the system clocks or from an injected source.
using ClockSource = ClockReading (*)();
ClockReading readSystemClocks();
void setClockSource(ClockSource source);  // nullptr goes back to the system clocks
void resetTickClock();                    // forgets a time set earlier (for tests)
std::int64_t readTickCount();
void setTickCount(std::int32_t secondsOfDay);
// When, on the monotonic clock of the readings, the tick count next changes.
double monotonicSecondsOfNextTick();

// A monotonic, high-resolution reading in seconds, for measuring elapsed time.
double monotonicSeconds();

// Lets the given time pass; with an injected clock source it advances the fake instead, so that
// tests never sleep.
void pauseSeconds(double seconds);
using PauseHook = void (*)(double seconds);
void setPauseHook(PauseHook hook);  // nullptr goes back to sleeping

}  // namespace zelkpick
