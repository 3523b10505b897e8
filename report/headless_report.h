#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "engines/program/draw_cycle.h"
#include "game/tickets.h"
#include "study/game_run.h"
#include "study/money.h"
#include "study/report_options.h"

namespace zelkpick {

// What the headless run prints: plain lines, or one JSON line. Beside the figures of the run it
// gives each tier's odds, how well the draws fit them, the money, and with options.cycle the
// facts of the generator's draw cycle for the picks.
std::string headlessReport(const GameResult& result, const TicketSet& tickets,
                           const ReportOptions& options);

// What the headless command ends with: the report on `out` and status 0; after a run that filled
// runCount before a six, as the interactive program, error 6's report on `err` and status 6.
// With options.plot the charts are drawn into the file; one that cannot be written is said on
// `err`, with status 2.
int writeHeadlessOutcome(const GameResult& result, const TicketSet& tickets,
                         const ReportOptions& options, std::ostream& out, std::ostream& err);

std::string headlessText(const GameResult& result, const TicketSet& tickets,
                         const ReportOptions& options = {},
                         const std::optional<CycleFacts>& cycle = std::nullopt);
std::string headlessJson(const GameResult& result, const TicketSet& tickets,
                         const ReportOptions& options = {},
                         const std::optional<CycleFacts>& cycle = std::nullopt);

// The program generator's one draw cycle for the program's game: after it the draws repeat.
inline constexpr std::int64_t programDrawCycle = 675'880'434;

}  // namespace zelkpick
