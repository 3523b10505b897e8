/*
 * Schedules bell tones one after another in a ring of start times, and holds the writer back when
 * the ring is full. Booking is pure arithmetic on the queue and a given time; soundBell adds the
 * clock, the waiting and the terminal.
 */
#include "console/bell.h"

#include <algorithm>

#include "console/platform/terminal.h"
#include "console/platform/tick_clock.h"
#include "console/platform/tone_wave.h"

namespace zelkpick {

namespace {

// Forgets the tones that have begun by the given time.
void dropBegunTones(ToneQueue& queue, double seconds) {
    while (queue.count > 0 && queue.startSeconds[queue.first] <= seconds) {
        queue.first = (queue.first + 1) % ToneQueue::capacity;
        --queue.count;
    }
}

}  // namespace

ToneBooking bookTone(ToneQueue& queue, double nowSeconds) {
    dropBegunTones(queue, nowSeconds);
    double readySeconds = nowSeconds;
    if (queue.count == ToneQueue::capacity) {
        // The oldest start is when a place comes free. Dropping up to that very time removes at
        // least that entry, so the write below cannot overwrite a waiting tone.
        readySeconds = queue.startSeconds[queue.first];
        dropBegunTones(queue, readySeconds);
    }
    const double startSeconds = std::max(readySeconds, queue.endSeconds);
    queue.startSeconds[(queue.first + queue.count) % ToneQueue::capacity] = startSeconds;
    ++queue.count;
    queue.endSeconds = startSeconds + bellToneSeconds;
    return {startSeconds, readySeconds};
}

void soundBell(ConsoleState& console) {
    const double nowSeconds = monotonicSeconds();
    const ToneBooking booking = bookTone(console.toneQueue, nowSeconds);
    // A full queue holds the writer until its oldest tone begins; the keys keep arriving.
    if (booking.readySeconds > nowSeconds) {
        // The wait is kept even without a terminal, so the pacing stays the same.
        if (console.terminal == nullptr) {
            pauseSeconds(booking.readySeconds - nowSeconds);
        } else {
            console.terminal->pauseUntil(booking.readySeconds);
        }
    }
    if (console.terminal != nullptr) console.terminal->playTone(booking.startSeconds);
}

}  // namespace zelkpick
