/*
 * Routes a run of draw passes by engine and thread count, handing the caller's state and generator
 * straight to the chosen loop.
 */
#include "engines/program/draw_engine.h"

#include "engines/program/draw_kernels.h"
#include "engines/program/fast_passes.h"
#include "engines/program/literal_loop.h"
#include "engines/program/parallel_engine.h"

namespace zelkpick {

DrawStop runDrawPasses(SimulationState& state, RandomState& random, const DrawRun& run,
                       DrawEngine engine, unsigned threads) {
    if (engine == DrawEngine::literal) return runLiteralPasses(state, random, run);
    // The literal engine has already returned, whatever its thread count; 0 or 1 falls through to
    // runFastPasses.
    if (threads > 1) return runParallelPasses(state, random, run, threads);
    return runFastPasses(state, random, run);
}

const char* fastEngineName() {
    return chosenKernel().name;
}

}  // namespace zelkpick
