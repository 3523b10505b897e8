#pragma once

#include <string>

namespace zelkpick {

// A text is a string of code page 437 bytes with value semantics, 0 to 32767 long.
using Text = std::string;

}  // namespace zelkpick
