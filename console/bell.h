#pragma once

#include "console/console_state.h"
#include "console/tone_queue.h"

namespace zelkpick {

struct ToneBooking {
    double startSeconds;  // when the new tone begins: at once, or when the one before it ends
    double readySeconds;  // when the writer may go on: now, or when the oldest waiting tone begins
};

// Books one bell tone at the given time: it begins when the last booked tone ends, or at once.
// With the queue full, the writer must wait until the oldest waiting tone has begun.
ToneBooking bookTone(ToneQueue& queue, double nowSeconds);

// The bell of character 7: books a tone on the monotonic clock, waits while the queue is full
// (the keys typed meanwhile keep their gaps), and hands the tone to the terminal (nothing
// sounds without one).
void soundBell(ConsoleState& console);

}  // namespace zelkpick
