#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "console/platform/key_decoder.h"

namespace zelkpick {

// Decoded keys waiting to be taken, first in first out; the program's thread alone uses it. A
// key that finds the queue full is dropped, as the PC drops keys when its buffer is full.
class KeyQueue {
  public:
    static constexpr std::size_t capacity = 256;

    bool push(Key key) noexcept {
        if (count_ == capacity) return false;
        keys_[(first_ + count_) % capacity] = key;
        ++count_;
        return true;
    }
    std::optional<Key> pop() noexcept {
        if (count_ == 0) return std::nullopt;
        const Key key = keys_[first_];
        first_ = (first_ + 1) % capacity;
        --count_;
        return key;
    }
    bool empty() const noexcept { return count_ == 0; }
    bool full() const noexcept { return count_ == capacity; }
    std::size_t room() const noexcept { return capacity - count_; }
    void clear() noexcept { first_ = count_ = 0; }

  private:
    std::array<Key, capacity> keys_{};
    std::size_t first_ = 0;
    std::size_t count_ = 0;
};

}  // namespace zelkpick
