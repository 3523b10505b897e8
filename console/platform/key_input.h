#pragma once

#include <cstdint>
#include <optional>

#include "console/platform/key_decoder.h"
#include "console/platform/key_queue.h"

namespace zelkpick {

// What one read of the terminal's keys found.
enum class KeyRead : std::uint8_t {
    bytes,       // keys
    nothingYet,  // nothing has arrived
    background,  // another process group has the terminal: no keys until it gives it back
    gone,        // the terminal hung up, or the input ended: no key can ever come
};

// The read's count and errno, and whether another process group has the terminal. A read in
// the background fails with EIO when SIGTTIN is ignored or blocked, or the group is orphaned:
// no hang-up, the keys come once the program is in the foreground again. EIO with the program
// in the foreground, end of file and any other failure are the terminal gone.
KeyRead classifyKeyRead(long count, int error, bool otherGroupHasTerminal) noexcept;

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
    // and nothing waits. In the background it looks every tenth of a second whether the
    // program has the terminal again.
    bool wait(double untilSeconds);
    // As wait, but keys that already wait do not cut the sleep short, and with the terminal gone
    // it still sleeps: for a wait that is not for a key.
    void sleepUntil(double untilSeconds);
    // Whether the terminal hung up (or there is none), as the last read found.
    bool gone() const noexcept { return gone_; }
    // Whether a read found the program back in the foreground after one in the background,
    // since the last call.
    bool takeForegroundReturn() noexcept {
        const bool back = backInForeground_;
        backInForeground_ = false;
        return back;
    }
    // Discards every key and byte that waits, and the bytes that the terminal holds.
    void discard();
    // Whether the break key was pressed since the last call.
    bool takeBreakSignal() noexcept;

  private:
    void readArrived();
    KeyRead readSomeKeys(char* bytes, std::size_t length, long& count);
    void decodeTimeouts();
    void pollUntil(double untilSeconds);
    int millisecondsSinceLastRead() const;

    int fd_ = -1;
    bool gone_ = true;
    bool background_ = false;
    bool backInForeground_ = false;
    KeyDecoder decoder_;
    KeyQueue keys_;
    std::int64_t lastReadMilliseconds_ = -1000;
};

}  // namespace zelkpick
