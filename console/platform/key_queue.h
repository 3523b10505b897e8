#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>

#include "console/platform/key_decoder.h"

namespace zelkpick {

// A byte from the terminal with the milliseconds that passed before it arrived (at most 255),
// so that bytes looked at later still tell a lone Esc from the start of a sequence.
struct ArrivedByte {
    std::uint8_t byte = 0;
    std::uint8_t gapMilliseconds = 0;
};

// The bytes that the terminal reader takes as they arrive (from its signal handler) and that
// the program's thread decodes when it looks: one producer and one consumer, lock-free, so
// either may interrupt the other.
class ArrivedByteRing {
  public:
    static constexpr std::uint32_t capacity = 4096;

    // Producer only.
    std::uint32_t room() const noexcept {
        return capacity -
               (head_.load(std::memory_order_relaxed) - tail_.load(std::memory_order_acquire));
    }
    bool push(ArrivedByte entry) noexcept {
        const std::uint32_t head = head_.load(std::memory_order_relaxed);
        if (head - tail_.load(std::memory_order_acquire) == capacity) return false;
        entries_[head % capacity] = entry;
        head_.store(head + 1, std::memory_order_release);
        return true;
    }

    // Consumer only.
    std::optional<ArrivedByte> pop() noexcept {
        const std::uint32_t tail = tail_.load(std::memory_order_relaxed);
        if (tail == head_.load(std::memory_order_acquire)) return std::nullopt;
        const ArrivedByte entry = entries_[tail % capacity];
        tail_.store(tail + 1, std::memory_order_release);
        return entry;
    }
    void discard() noexcept {
        tail_.store(head_.load(std::memory_order_acquire), std::memory_order_release);
    }

    // Either side.
    bool empty() const noexcept {
        return head_.load(std::memory_order_acquire) == tail_.load(std::memory_order_acquire);
    }

  private:
    static_assert(std::atomic<std::uint32_t>::is_always_lock_free);
    static_assert(capacity > 0 && (capacity & (capacity - 1)) == 0, "indices wrap at 2^32");

    std::array<ArrivedByte, capacity> entries_{};
    std::atomic<std::uint32_t> head_{0};  // the next entry the producer fills
    std::atomic<std::uint32_t> tail_{0};  // the next entry the consumer takes
};

// Decoded keys waiting to be taken, first in first out; the program's thread alone uses it. A
// key that finds the queue full is dropped, as the PC drops keys when its buffer is full.
class KeyQueue {
  public:
    static constexpr std::size_t capacity = 256;

    bool push(KeyCode key) noexcept {
        if (count_ == capacity) return false;
        keys_[(first_ + count_) % capacity] = key;
        ++count_;
        return true;
    }
    std::optional<KeyCode> pop() noexcept {
        if (count_ == 0) return std::nullopt;
        const KeyCode key = keys_[first_];
        first_ = (first_ + 1) % capacity;
        --count_;
        return key;
    }
    bool empty() const noexcept { return count_ == 0; }
    bool full() const noexcept { return count_ == capacity; }
    std::size_t room() const noexcept { return capacity - count_; }
    void clear() noexcept { first_ = count_ = 0; }

  private:
    std::array<KeyCode, capacity> keys_{};
    std::size_t first_ = 0;
    std::size_t count_ = 0;
};

}  // namespace zelkpick
