#pragma once

namespace zelkpick {

// The processors this process may run on (its affinity, as taskset or a container sets it), at
// least 1: more draw threads than that only take turns on them.
unsigned usableCores() noexcept;

}  // namespace zelkpick
