#pragma once

#include <csignal>
#include <optional>
#include <string_view>

#include "console/platform/key_decoder.h"

namespace zelkpick {

// The break key: from now on Ctrl+C (the terminal's interrupt signal) sets *flag and puts no
// key into the queue. removeBreakKey puts the previous handler back.
void installBreakKey(volatile std::sig_atomic_t* flag);
void removeBreakKey() noexcept;

// The keyboard queue's reader: the terminal of standard input, opened again so that its
// file-status flags are the program's own. Bytes are read as they arrive, from the input
// signal, and set platformAttention. Returns false when standard input is not a terminal.
bool openKeyboardReader();
// Stops reading and discards every waiting key.
void closeKeyboardReader() noexcept;

// When platformAttention is set: clears it, lets the terminal redraw if it asked to, decodes
// the bytes that arrived and takes the next key; sets platformAttention again while keys or
// bytes remain. When it is clear, costs one memory read and returns nothing.
std::optional<KeyCode> takeWaitingKey();

// Discards every key and byte that waits.
void discardWaitingKeys() noexcept;

// Sleeps until something may be there to look at: a byte, a signal (the break key, a redraw),
// or the end of a lone Esc's wait. Returns at once when something already is. Returns false
// when no key can ever come: no terminal is open (or it is gone) and nothing waits.
bool waitForKeyboard();

// For tests, without a terminal: bytes as if the terminal had sent them just now, and keys as
// if decoded. Not for use while the reader is open.
void injectKeyBytes(std::string_view bytes);
void injectKey(KeyCode key);

}  // namespace zelkpick
