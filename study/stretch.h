#pragma once

#include <cstdint>
#include <string>

#include "study/option_values.h"

namespace zelkpick {

// The draw indices first to end - 1 of a study of fixed draws: the stretch a piece makes.
struct Stretch {
    std::uint64_t first = 0;
    std::uint64_t end = 0;

    std::uint64_t draws() const { return end - first; }
    friend bool operator==(const Stretch&, const Stretch&) = default;
};

// Piece `piece` of `pieces` of the draws 0 to draws - 1, the pieces as equal as whole draws
// allow: the first draws % pieces of them one draw longer.
Stretch shardStretch(std::uint64_t piece, std::uint64_t pieces, std::uint64_t draws);

// --shard I/N, I from 0 to N - 1, for a study of `draws` draws.
OptionValue<Stretch> parseShard(const std::string& text, std::uint64_t draws);

// --range FIRST:END, 0 <= FIRST < END <= draws; each a whole number as --draws takes it.
OptionValue<Stretch> parseRange(const std::string& text, std::uint64_t draws);

// "FIRST:END", as --range takes it.
std::string rangeText(const Stretch& stretch);

}  // namespace zelkpick
