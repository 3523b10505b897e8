#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "engines/program/draw_engine.h"

namespace zelkpick {

using Picks = std::array<std::int16_t, 6>;

// Six whole numbers from 1 to 46, comma-separated, repeats allowed.
struct PicksParse {
    std::optional<Picks> picks;
    std::string error;  // names the bad value when picks is empty
};
PicksParse parsePicks(const std::string& text);

struct HeadlessOptions {
    Picks picks{};
    std::optional<double> seed;            // the time of day when absent
    std::optional<std::int32_t> draws;     // run to the first six when absent
    unsigned threads = 1;                  // draw threads; the results are the same for every count
    DrawEngine engine = DrawEngine::fast;  // the literal loop runs on one thread
};

struct HeadlessResult {
    Picks picks{};
    double seed = 0;
    std::uint32_t state = 0;  // the generator state right after seeding
    std::int32_t runs = 0;
    std::array<std::int32_t, 7> tally{};
    double seconds = 0;  // elapsed, on the monotonic clock
    DrawStop stop = DrawStop::six;
};

// The draw loop with no screen and no keyboard.
HeadlessResult runHeadless(const HeadlessOptions& options);

}  // namespace zelkpick
