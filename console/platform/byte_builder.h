#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace zelkpick {

// Bytes for the terminal, built in place without allocating and without the library, so that
// a signal handler may build them too. What does not fit is dropped.
template <std::size_t Capacity>
class ByteBuilder {
  public:
    static constexpr std::size_t capacity = Capacity;

    void clear() noexcept { length = 0; }
    void append(std::string_view text) noexcept {
        for (const char c : text) {
            if (length == Capacity) return;
            bytes[length++] = c;
        }
    }
    void appendNumber(unsigned value) noexcept {
        char digits[10];
        std::size_t count = 0;
        do {
            digits[count++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        while (count > 0)
            append({&digits[--count], 1});
    }
    std::string_view view() const noexcept { return {bytes.data(), length}; }

  private:
    std::array<char, Capacity> bytes{};
    std::size_t length = 0;
};

}  // namespace zelkpick
