#pragma once

#include <atomic>

namespace zelkpick {

// The flag that ends a study early, set from outside (by Ctrl+C or SIGTERM) and looked at
// between chunks of draws and of the cycle's walk; none: nothing ends it early.
struct StopFlag {
    const std::atomic<bool>* flag = nullptr;

    bool raised() const { return flag != nullptr && flag->load(std::memory_order_relaxed); }
};

}  // namespace zelkpick
