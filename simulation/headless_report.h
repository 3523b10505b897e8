#pragma once

#include <optional>
#include <string>

#include "simulation/draw_cycle.h"
#include "simulation/headless.h"

namespace zelkpick {

struct ReportOptions {
    bool json = false;
    bool cycle = false;    // also walk the generator's draw cycle for the picks
    unsigned threads = 0;  // walkers of the cycle; 0: one per core
};

// What the headless run prints: plain lines, or one JSON line. Beside the figures of the run
// it gives the odds of each match count, how well the draws fit them, and with options.cycle
// the facts of the generator's draw cycle for the picks.
std::string headlessReport(const HeadlessResult& result, const ReportOptions& options);

std::string headlessText(const HeadlessResult& result,
                         const std::optional<CycleFacts>& cycle = std::nullopt);
std::string headlessJson(const HeadlessResult& result,
                         const std::optional<CycleFacts>& cycle = std::nullopt);

}  // namespace zelkpick
