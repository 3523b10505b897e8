#pragma once

#include <cstdint>
#include <optional>

#include "console/platform/key_decoder.h"
#include "console/platform/key_queue.h"

namespace zelkpick {

// The terminal's keys, read on the program's thread: a look with poll, then read. Each read is
// stamped with the time since the one before and fed to the KeyDecoder with it, so that a lone
// Esc is told from the start of a sequence. Every wait of the program reads here, so keys that
// arrive while it pauses keep their gaps.
class KeyInput {
  public:
    // No terminal: no key ever comes.
    KeyInput() = default;
    // Reads the descriptor, which must be non-blocking, until it ends or fails. The descriptor
    // stays the caller's.
    explicit KeyInput(int fd);

    // Reads what has arrived, without waiting; true when a key waits to be taken.
    bool keyWaiting();
    // The next key, after reading what has arrived; never waits.
    std::optional<Key> takeKey();
    // Sleeps until bytes arrive (and reads them), a signal wakes the program, the rest of a lone
    // Esc's wait passes, or the monotonic clock reaches untilSeconds. Returns at once when a key
    // already waits. False when no key can ever come: the terminal is gone (or there is none)
    // and nothing waits.
    bool wait(double untilSeconds);
    // As wait, but keys that already wait do not cut the sleep short, and with the terminal gone
    // it still sleeps: for a wait that is not for a key.
    void sleepUntil(double untilSeconds);
    // Discards every key and byte that waits, and the bytes that the terminal holds.
    void discard();
    // Whether the break key was pressed since the last call.
    bool takeBreakSignal() noexcept;

  private:
    void readArrived();
    void decodeTimeouts();
    void pollUntil(double untilSeconds);
    int millisecondsSinceLastRead() const;

    int fd_ = -1;
    bool gone_ = true;
    KeyDecoder decoder_;
    KeyQueue keys_;
    std::int64_t lastReadMilliseconds_ = -1000;
};

}  // namespace zelkpick
