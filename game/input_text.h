#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zelkpick {

// Typed input as a message quotes it: in double quotes, with every control byte, a byte that is
// not part of UTF-8 text and a backslash written as an escape (\x1b, \\), and a value longer
// than a line's worth cut short with its length in bytes, so that a message never sends the
// terminal a sequence it did not mean and stays one line.
std::string quotedInput(std::string_view text);
// The most bytes of a value that a message shows before cutting it short.
inline constexpr std::size_t shownInputBytes = 60;
// The same without the quotes, for a file name that a message names.
std::string escapedInput(std::string_view text);

}  // namespace zelkpick
