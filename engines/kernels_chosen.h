#pragma once

#include <string>

namespace zelkpick {

// The kernel each family chose on this processor, for --version:
// "kernels: 6/46 pext, games window, philox avx2".
std::string kernelsChosen();

}  // namespace zelkpick
