#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zelkpick {

// Where a long study stands.
struct StudyProgress {
    std::uint64_t draws = 0;
    std::optional<std::uint64_t> total;  // none when the study goes to the jackpot
    double drawsPerSecond = 0;
    double seconds = 0;  // elapsed
};

// One line for the progress display, at most `width` columns, without a line feed:
// "1,234,567,890 draws, 12.3 %, 1.52 G draws/s, 1 h 02 min left", or, with no total,
// "1,234,567,890 draws, 1.52 G draws/s, 12 min 05 s".
std::string progressLine(const StudyProgress& progress, int width = 80);

// A span of time in the two largest units that matter: "45 s", "12 min 05 s", "3 h 07 min",
// "2 d 04 h", "12 years"; "< 1 s" below a second.
std::string durationText(double seconds);

// A rate with a metric prefix: "850 draws/s", "12.3 k draws/s", "1.52 G draws/s".
std::string rateText(double drawsPerSecond);

}  // namespace zelkpick
