/*
 * Builds the kernel table once and settles on one entry for the life of the process. Table order
 * is the order of preference, and the last entry must stay the portable kernel because the choice
 * falls back to kernels.back(). The choice is a function-local static, so ZELKPICK_KERNEL has no
 * effect after the first call.
 */
#include "engines/program/draw_kernels.h"

#include <array>
#include <cstdlib>
#include <cstring>

#include "engines/cpu_features.h"
#include "engines/program/draw_engine_pext.h"

namespace zelkpick {

std::span<const NamedKernel> drawKernels() {
    static const std::array<NamedKernel, 6> kernels = {{
        {"avx512", avx512DrawKernel()},
        {"pext", pextDrawKernel()},
        {"multiply", multiplyDrawKernel()},
        {"window", windowedDrawKernel()},
        {"popcount",
         scalarPopcountDrawKernel() == portableDrawKernel ? nullptr : scalarPopcountDrawKernel()},
        {"portable", portableDrawKernel},
    }};
    return kernels;
}

DrawKernel fastDrawKernel() {
    return chosenKernel().kernel;
}

NamedKernel chosenKernel() {
    static const NamedKernel chosen = [] {
        const std::span<const NamedKernel> kernels = drawKernels();
        const NamedKernel portable = kernels.back();
        // A name matching no entry falls through to the automatic choice below.
        if (const char* wanted = std::getenv("ZELKPICK_KERNEL")) {
            for (const NamedKernel& named : kernels) {
                if (std::strcmp(named.name, wanted) == 0) {
                    return named.kernel != nullptr ? named : portable;
                }
            }
        }
        for (const NamedKernel& named : kernels) {
            if (named.kernel == nullptr) continue;
            const bool byPext =
                std::strcmp(named.name, "pext") == 0 || std::strcmp(named.name, "avx512") == 0;
            // Skipped only in the automatic choice: naming either kernel above still selects it.
            if (byPext && !cpuFeatures().fastPext) continue;
            return named;
        }
        return portable;
    }();
    return chosen;
}

}  // namespace zelkpick
