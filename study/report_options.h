#pragma once

#include <optional>
#include <string>

#include "study/money.h"

namespace zelkpick {

// What stopped a study before its end, from outside.
enum class StopRequest { none, breakKey, terminateSignal };

// What the report of a study is asked to show, and how.
struct ReportOptions {
    std::string format = "text";       // the writer to standard output: text, or one with an option
    bool seedChosen = false;           // the seed was chosen for the study, not given
    std::optional<std::int64_t> runs;  // --runs: the waits of that many runs
    bool waitsOfDraws = false;  // --waits: the runs are the waits between the jackpots of --draws
    StopRequest stoppedBy = StopRequest::none;
    bool charts = false;  // the text report ends with charts
    bool chartColour = false;
    bool chartUnicode = false;        // the charts in UTF-8 blocks; else in ASCII
    int columns = 80;                 // every line of the text report and its charts within them
    std::optional<std::string> plot;  // the charts drawn into this PNG or SVG file
    std::optional<std::string> saveTickets;  // the tickets written here, one a line
    std::optional<std::string> csvTickets;   // a CSV table of each ticket's odds, written here
    std::optional<std::string> csvWaits;     // a CSV table of the waits of the runs, written here
    bool lists = true;  // the JSON and CSV list every ticket and every wait of --runs
    MoneyOptions money;
};

}  // namespace zelkpick
