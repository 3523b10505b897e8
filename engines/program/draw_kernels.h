#pragma once

#include <span>

#include "engines/program/draw_engine_kernel.h"

namespace zelkpick {

// A way of making the draws, by the name the setting ZELKPICK_KERNEL gives it.
struct NamedKernel {
    const char* name;
    DrawKernel kernel;  // null where this processor cannot run it
};

// Every kernel, fastest first: "avx512" (the pext walk with its rounds drawn with AVX-512's
// registers and byte permutes), "pext", "multiply" (the same walk for processors whose pext is
// slow), "window", "popcount", "portable". All make the same draws.
std::span<const NamedKernel> drawKernels();

// The kernel the engine uses: the one ZELKPICK_KERNEL names (the portable one when this
// processor cannot run it), else the fastest here. Read once.
NamedKernel chosenKernel();

}  // namespace zelkpick
