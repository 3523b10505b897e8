#pragma once

#include <optional>
#include <ostream>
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

// What the headless command ends with: the report on `out` and status 0; after a run that filled
// runCount before a six, as the interactive program, error 6's report on `err` and status 6.
int writeHeadlessOutcome(const HeadlessResult& result, const ReportOptions& options,
                         std::ostream& out, std::ostream& err);

std::string headlessText(const HeadlessResult& result,
                         const std::optional<CycleFacts>& cycle = std::nullopt);
std::string headlessJson(const HeadlessResult& result,
                         const std::optional<CycleFacts>& cycle = std::nullopt);

}  // namespace zelkpick
