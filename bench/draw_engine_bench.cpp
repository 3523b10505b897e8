#include <benchmark/benchmark.h>

#include <algorithm>

#include "engines/program/draw_engine.h"
#include "engines/program/draw_engine_kernel.h"
#include "engines/program/draw_kernels.h"

namespace zelkpick {
namespace {

// Draws per second over fixed counts of draws (sixes tallied, not stopping), from the state the
// previous iteration left, as a long headless run goes on; made in batches of `batch` draws.
void benchDraws(benchmark::State& bench, std::int64_t drawsPerIteration, DrawEngine engine,
                unsigned threads, std::int64_t batch) {
    SimulationState state;
    state.picks = {1, 2, 3, 4, 5, 6};
    RandomState random;
    seedRandom(random, 42.0);
    DrawRun run;
    run.stopAtSix = false;
    std::int64_t draws = 0;
    for (auto _ : bench) {
        if (state.runCount > 2'000'000'000 - drawsPerIteration) state.runCount = 0;
        const std::int64_t before = state.runCount;
        while (state.runCount < before + drawsPerIteration) {
            run.runLimit = std::min(before + drawsPerIteration, state.runCount + batch);
            benchmark::DoNotOptimize(runDrawPasses(state, random, run, engine, threads));
        }
        draws += state.runCount - before;
    }
    bench.SetItemsProcessed(draws);
    bench.SetLabel(fastEngineName());
}

constexpr std::int64_t unbatched = std::int64_t{1} << 40;

void literalLoop(benchmark::State& bench) {
    benchDraws(bench, 1'000'000, DrawEngine::literal, 1, unbatched);
}

void fastOneThread(benchmark::State& bench) {
    benchDraws(bench, 20'000'000, DrawEngine::fast, 1, unbatched);
}

// The interactive loop's form: a look at the keyboard between batches of this many draws.
void fastInBatches(benchmark::State& bench) {
    benchDraws(bench, 20'000'000, DrawEngine::fast, 1, bench.range(0));
}

void parallelThreads(benchmark::State& bench) {
    const auto threads = static_cast<unsigned>(bench.range(0));
    benchDraws(bench, 25'000'000 * threads, DrawEngine::fast, threads, unbatched);
}

// The check value's run to its first six (928352 draws), on this many threads: a short run
// should cost no more on many threads than on one.
void parallelToSix(benchmark::State& bench) {
    const auto threads = static_cast<unsigned>(bench.range(0));
    for (auto _ : bench) {
        SimulationState state;
        state.picks = {5, 12, 33, 7, 41, 2};
        RandomState random;
        benchmark::DoNotOptimize(runDrawPasses(state, random, {}, DrawEngine::fast, threads));
    }
}

// One kernel alone, so that kernels compare within one run: the index into drawKernels() (0
// avx512, 1 pext, 2 multiply, 3 window, 4 popcount, 5 portable).
void kernelDraws(benchmark::State& bench) {
    const NamedKernel named = drawKernels()[static_cast<std::size_t>(bench.range(0))];
    if (named.kernel == nullptr) {
        bench.SkipWithError("not on this processor");
        return;
    }
    const PickMasks masks = pickMasks({1, 2, 3, 4, 5, 6});
    EngineRun run;
    run.state = 42u;
    for (auto _ : bench) {
        named.kernel(run, masks, 20'000'000, false);
        benchmark::DoNotOptimize(run.state);
    }
    bench.SetItemsProcessed(run.draws);
    bench.SetLabel(named.name);
}

BENCHMARK(kernelDraws)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(literalLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(fastOneThread)->Unit(benchmark::kMillisecond);
BENCHMARK(fastInBatches)->Arg(16384)->Arg(65536)->Arg(131072)->Unit(benchmark::kMillisecond);
BENCHMARK(parallelToSix)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(15)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(parallelThreads)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(15)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace zelkpick
