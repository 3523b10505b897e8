#include <benchmark/benchmark.h>

#include "engines/generators.h"

namespace zelkpick {
namespace {

// Runs to the jackpot with the program generator, one after another as --runs makes them, on
// one thread and on four, the same runs each iteration: a short wait stays on one thread, a
// long one is shared out.
void programRuns(benchmark::State& bench) {
    struct Study {
        Game game;
        const char* picks;
        std::int64_t runs;
    };
    const Study studies[] = {
        {{1, 2, 0, 0}, "1", 20000},             // a wait of 2 draws
        {{4, 30, 0, 0}, "1,2,3,4", 2000},       // 27,405
        {{6, 40, 0, 0}, "1,2,3,4,5,6", 20},     // 3,838,380
        {{6, 46, 0, 0}, "5,12,33,7,41,2", 10},  // 9,366,819, the program's draw loop
    };
    const Study& study = studies[bench.range(0)];
    TicketSet tickets;
    tickets.game = study.game;
    static_cast<void>(addTicket(tickets, study.picks));
    const GeneratorEntry& program = *generatorNamed("program");
    DrawRequest request;
    request.seed = *program.parseSeed("1").seed;
    request.runs = study.runs;
    request.threads = static_cast<unsigned>(bench.range(1));
    std::int64_t draws = 0;
    for (auto _ : bench)
        draws += program.draw(tickets, request, {}).tally.draws;
    bench.SetItemsProcessed(bench.iterations() * study.runs);
    bench.counters["draws/s"] =
        benchmark::Counter(static_cast<double>(draws), benchmark::Counter::kIsRate);
    bench.SetLabel(gameText(study.game));
}
BENCHMARK(programRuns)
    ->ArgsProduct({{0, 1, 2, 3}, {1, 4}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace zelkpick
