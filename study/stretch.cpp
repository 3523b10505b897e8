/*
 * Works out which draw indices a piece of a study makes, and turns such stretches into text and
 * back. Both parsers split at the first separator, read each side as a whole number, and only then
 * check the numbers against each other and the study's length. A stretch they return therefore
 * holds at least one draw and ends no later than the study; otherwise the value is absent and the
 * error says why.
 */
#include "study/stretch.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace zelkpick {

namespace {

// Takes digits only and all of the text: a sign, a space, trailing letters as in "12x" or a number
// past 64 bits gives no value.
std::optional<std::uint64_t> wholeNumber(std::string_view text) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

}  // namespace

Stretch shardStretch(std::uint64_t piece, std::uint64_t pieces, std::uint64_t draws) {
    const std::uint64_t size = draws / pieces;
    const std::uint64_t longer = draws % pieces;
    // Each longer piece before this one shifts its start by one, so the pieces meet without gap or
    // overlap: 10 draws in 4 pieces give 0:3, 3:6, 6:8 and 8:10. `pieces` must not be 0.
    const std::uint64_t first = piece * size + std::min(piece, longer);
    return {first, first + size + (piece < longer ? 1 : 0)};
}

OptionValue<Stretch> parseShard(const std::string& text, std::uint64_t draws) {
    const std::size_t slash = text.find('/');
    // Without a slash this reads the whole text, but the count below stays absent, so the text is
    // still refused.
    const auto piece = wholeNumber(std::string_view(text).substr(0, slash));
    const auto pieces =
        slash == std::string::npos ? std::nullopt : wholeNumber(text.substr(slash + 1));
    if (!piece || !pieces)
        return {std::nullopt,
                "\"" + text + "\" is not of the form I/N, e.g. 0/4 for the first of 4"};
    // Must come before the next checks and the division in shardStretch: *pieces - 1 would wrap
    // for 0.
    if (*pieces == 0)
        return {std::nullopt, "\"" + text + "\": a study is cut into 1 piece or more"};
    if (*piece >= *pieces) {
        return {std::nullopt, "\"" + text + "\": the pieces of " + std::to_string(*pieces) +
                                  " are numbered 0 to " + std::to_string(*pieces - 1) +
                                  ", as --array=0-" + std::to_string(*pieces - 1) +
                                  " numbers them"};
    }
    // More pieces than draws would leave some empty: 3 draws in 4 pieces would make the last one
    // 3:3.
    if (*pieces > draws) {
        return {std::nullopt, "\"" + text + "\": " + std::to_string(draws) +
                                  " draws make at most " + std::to_string(draws) + " pieces"};
    }
    return {shardStretch(*piece, *pieces, draws), {}};
}

OptionValue<Stretch> parseRange(const std::string& text, std::uint64_t draws) {
    const std::size_t colon = text.find(':');
    // Plain digits are read first; whatever else parseWhole accepts as a whole number is tried
    // only when that fails.
    const auto whole = [](std::string_view part) -> std::optional<std::uint64_t> {
        if (auto value = wholeNumber(part)) return value;
        const auto read = parseWhole(part, 0, std::numeric_limits<std::int64_t>::max());
        if (!read.value) return std::nullopt;
        return static_cast<std::uint64_t>(*read.value);
    };
    const auto first = whole(std::string_view(text).substr(0, colon));
    const auto end = colon == std::string::npos ? std::nullopt : whole(text.substr(colon + 1));
    if (!first || !end) {
        return {std::nullopt, "\"" + text +
                                  "\" is not of the form FIRST:END, e.g. 0:1000000 for the draws 0 "
                                  "to 999999"};
    }
    if (*first >= *end) return {std::nullopt, "\"" + text + "\" holds no draw: FIRST < END"};
    // END is not itself drawn, so it may equal the study's length: of 1000 draws, 900:1000 makes
    // 900 to 999.
    if (*end > draws) {
        return {std::nullopt, "\"" + text + "\" passes the study's " + std::to_string(draws) +
                                  " draws (--draws): END is at most " + std::to_string(draws)};
    }
    return {Stretch{*first, *end}, {}};
}

std::string rangeText(const Stretch& stretch) {
    return std::to_string(stretch.first) + ":" + std::to_string(stretch.end);
}

}  // namespace zelkpick
