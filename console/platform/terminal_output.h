#pragma once

#include <cstddef>

namespace zelkpick {

// Writes the bytes to the terminal (standard output) whole, one writer at a time: the program's
// thread draws the cells while the tone player may ring the terminal's bell.
bool writeTerminal(const char* bytes, std::size_t length) noexcept;

}  // namespace zelkpick
