/*
 * Holds the one flag, zero at the start, that signal handlers set.
 */
#include "console/platform/attention.h"

namespace zelkpick {

volatile std::sig_atomic_t platformAttention = 0;

}  // namespace zelkpick
