/*
 * Times mergePieceFiles over a thousand piece files that together describe one study. The pieces
 * are filled in by arithmetic, without drawing anything, and written to a temporary folder before
 * the timed loop, so only the reading and merging count.
 */
#include <benchmark/benchmark.h>

#include <filesystem>

#include "study/merge.h"
#include "study/piece_file.h"

namespace zelkpick {
namespace {

// A piece of a 5/50+2/12 study of 10^14 draws with five tickets and a prize for every tier:
// a file as large as one without --waits gets.
Piece widePiece(Stretch made) {
    Piece piece;
    piece.seed = 18446744073709551615u;
    piece.game = *parseGame("5/50+2/12").game;
    TicketSet tickets;
    tickets.game = piece.game;
    // The five tickets share no number, main or extra, so each is a distinct line.
    for (const char* ticket : {"1,2,3,4,5+1,2", "6,7,8,9,10+3,4", "11,12,13,14,15+5,6",
                               "16,17,18,19,20+7,8", "21,22,23,24,25+9,10"}) {
        addTicket(tickets, ticket);
        piece.listedTickets.emplace_back(ticket);
    }
    piece.ticketCount = tickets.count;
    piece.ticketsDigest = ticketsDigest(tickets);
    const auto tiers = static_cast<std::size_t>(tierCount(piece.game));
    piece.money.priceCents = 250;
    for (std::size_t t = 0; t < tiers; ++t)
        piece.money.prizeCents.push_back(static_cast<std::int64_t>(t) * 100'000'000);
    // Must equal the total that mergeThousandPieces splits with shardStretch.
    piece.studyDraws = 100'000'000'000'000;
    piece.asked = made;
    piece.made = made;
    piece.stop = "draws";
    piece.seconds = 12345.678;
    piece.threads = 64;
    // A thousandth of the study is 10^11 draws, which makes 5 x 10^11 checks with five tickets.
    const auto checks = static_cast<std::int64_t>(made.draws()) * piece.ticketCount;
    piece.tiers.assign(tiers, checks / static_cast<std::int64_t>(tiers));
    // The remainder of the division goes to the first tier, so that the tiers add up to exactly
    // the number of checks.
    piece.tiers[0] += checks % static_cast<std::int64_t>(tiers);
    // The 250 repeats priceCents above; the two have to change together.
    piece.spentCents = checks * 250;
    piece.wonCents = 0;
    return piece;
}

// The merge of 1,000 piece files of one study, read from a folder; the size of one file.
void mergeThousandPieces(benchmark::State& state) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "zelkpick_merge_bench";
    std::filesystem::create_directories(folder);
    constexpr std::uint64_t pieces = 1000;
    std::vector<std::string> paths;
    for (std::uint64_t i = 0; i < pieces; ++i) {
        const Piece piece = widePiece(shardStretch(i, pieces, 100'000'000'000'000));
        paths.push_back((folder / ("piece-" + std::to_string(i) + ".json")).string());
        if (auto error = writePieceFile(paths.back(), piece)) state.SkipWithError(error->c_str());
    }
    for (auto _ : state) {
        const MergeOutcome merged = mergePieceFiles(paths, false);
        if (!merged.study) state.SkipWithError(merged.error.c_str());
        benchmark::DoNotOptimize(merged.study->draws);
    }
    // The size has to be read before the folder is removed; the first file stands for them all.
    state.counters["file bytes"] = static_cast<double>(std::filesystem::file_size(paths.front()));
    std::filesystem::remove_all(folder);
}
BENCHMARK(mergeThousandPieces)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace zelkpick
