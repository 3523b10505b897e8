#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <iostream>

#include <thread>

#include "simulation/headless.h"
#include "simulation/headless_report.h"

using namespace zelkpick;

int main(int argc, char** argv) {
    CLI::App app{
        "zelkpick: a lottery simulator. Type six numbers from 1 to 46; the program draws six of "
        "46 until a draw matches all six. Press D to update the screen, Ctrl+C to stop.",
        "zelkpick"};
    app.set_version_flag("--version", "zelkpick " ZELKPICK_VERSION);
    std::string picksText;
    std::optional<double> seed;
    std::optional<std::int32_t> draws;
    bool json = false;
    bool cycle = false;
    unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    auto* picksOption = app.add_option("--picks", picksText,
                                       "Run headless with these six picks, e.g. 5,12,33,7,41,2");
    app.add_option("--seed", seed, "Seed the generator with this real instead of the time of day");
    app.add_option("--draws", draws, "Headless: make exactly N draws, not stopping at a six")
        ->check(CLI::Range(1, 2147483647))
        ->needs(picksOption);
    app.add_flag("--json", json, "Headless: print the result as one JSON line")->needs(picksOption);
    app.add_option("--threads", threads, "Headless: draw threads (default: the number of cores)")
        ->check(CLI::Range(1u, 1024u))
        ->needs(picksOption);
    app.add_flag("--cycle", cycle, "Headless: also walk the generator's whole draw cycle")
        ->needs(picksOption);
    CLI11_PARSE(app, argc, argv);

    if (picksOption->count() == 0) {
        std::fprintf(stderr, "zelkpick: the interactive program is not built yet; use --picks\n");
        return 1;
    }
    const PicksParse parsed = parsePicks(picksText);
    if (!parsed.picks) {
        std::fprintf(stderr, "zelkpick: --picks: %s\n", parsed.error.c_str());
        return 2;
    }
    const HeadlessResult result = runHeadless({*parsed.picks, seed, draws, threads});
    std::cout << headlessReport(result, {json, cycle});
    return 0;
}
