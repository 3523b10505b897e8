#pragma once

#include <cstdint>

namespace zelkpick {

// Draws per chunk of the program generator's engines, which look at the stop flag only between
// their calls: grown or shrunk after each chunk so that one lasts a tenth to four tenths of a
// second, long enough that starting the threads again costs little.
class ChunkSizer {
  public:
    explicit ChunkSizer(std::int64_t first) : draws_(first) {}
    std::int64_t draws() const { return draws_; }
    void took(double seconds);

  private:
    std::int64_t draws_;
};

}  // namespace zelkpick
