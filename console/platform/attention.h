#pragma once

#include <csignal>

namespace zelkpick {

// Non-zero while the program's thread has something to look at: a key waits in the keyboard
// queue, or the terminal must be drawn again. Set by signal handlers after they change their own
// state; the draw loop looks at it on passes that would poll a key, so it costs a memory read.
extern volatile std::sig_atomic_t platformAttention;

}  // namespace zelkpick
