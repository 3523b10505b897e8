/*
 * Puts the piece files of one study together into the figures a single run of it would give. Each
 * file is read and compared with the first piece that could be read; then that piece's tickets are
 * rebuilt and the pieces are sorted by their first draw. A walk over the sorted pieces finds draws
 * made twice, which refuse the merge, and draws made by none, which refuse it unless a partial
 * merge is asked for. The counts, the points for the picture and the waits are summed last, and
 * that summing relies on the order and the checks before it.
 */
#include "study/merge.h"

#include <algorithm>

#include "report/report_format.h"
#include "study/draw_waits.h"
#include "study/piece_file.h"

namespace zelkpick {

namespace {

// Keeps the path with its piece through the sort, so that an overlap can be reported with the
// names of both files.
struct NamedPiece {
    std::string path;
    Piece piece;
};

// Amounts are written raw, in cents and in hundredths of a percent: a price of 2.50 reads "price
// 250".
std::string moneyText(const MoneyOptions& money) {
    std::string text = "price " + (money.priceCents ? std::to_string(*money.priceCents) : "none");
    text += ", prizes";
    for (const std::int64_t prize : money.prizeCents)
        text += " " + std::to_string(prize);
    return text + ", " + drawsPerWeekText(money.drawsPerWeek) + " draws a week, interest " +
           std::to_string(money.interestHundredths);
}

// What tells the study of `piece` from that of `first`, or "".
std::string otherStudy(const Piece& first, const Piece& piece) {
    const auto differs = [](const std::string& what, const std::string& is,
                            const std::string& was) { return what + " is " + is + ", not " + was; };
    if (piece.generator != first.generator)
        return differs("the generator", piece.generator, first.generator);
    if (piece.seed != first.seed)
        return differs("the seed", std::to_string(piece.seed), std::to_string(first.seed));
    if (piece.game != first.game)
        return differs("the game", gameText(piece.game), gameText(first.game));
    // The ticket texts themselves are not compared: lists written differently pass when they give
    // the same count and digest.
    if (piece.ticketCount != first.ticketCount || piece.ticketsDigest != first.ticketsDigest) {
        return differs("the tickets",
                       std::to_string(piece.ticketCount) + " of digest " + piece.ticketsDigest,
                       std::to_string(first.ticketCount) + " of digest " + first.ticketsDigest);
    }
    const MoneyOptions& a = piece.money;
    const MoneyOptions& b = first.money;
    if (a.priceCents != b.priceCents || a.prizeCents != b.prizeCents ||
        a.drawsPerWeek != b.drawsPerWeek || a.interestHundredths != b.interestHundredths)
        return differs("the money", moneyText(a), moneyText(b));
    if (piece.studyDraws != first.studyDraws) {
        return differs("the study's --draws", std::to_string(piece.studyDraws),
                       std::to_string(first.studyDraws));
    }
    // A piece without --waits carries no jackpot draws, so mixing it with others would make the
    // merged waits too long.
    if (piece.waits != first.waits)
        return std::string("it was made ") + (piece.waits ? "with" : "without") +
               " --waits, the other " + (first.waits ? "with" : "without");
    return {};
}

std::string rangeList(const std::vector<Stretch>& stretches) {
    std::string text;
    for (const Stretch& stretch : stretches)
        text += "\n  --range " + rangeText(stretch);
    return text;
}

// The waits of the merged draws: those of the whole study when no piece is missing; with gaps
// only the waits that both begin and end in draws that were made.
DrawWaits mergedWaits(const std::vector<NamedPiece>& pieces, std::uint64_t studyDraws) {
    DrawWaits merged;
    // A block is a row of pieces with no gap between them. Their jackpot draws are joined before
    // the waits are taken, so a wait that crosses from one piece into the next stays one wait.
    // With pieces 0:100 and 200:300 and jackpots at 40, 220 and 250, the second block drops the
    // wait ended by 220 and keeps the one from 220 to 250.
    std::uint64_t blockFirst = 0;
    std::vector<std::uint64_t> block;
    std::uint64_t reached = 0;
    const auto endBlock = [&](std::uint64_t end) {
        DrawWaits waits = drawWaits(block, blockFirst, end);
        // After a gap the first wait began in draws that were not made.
        const std::size_t known = blockFirst == 0 || waits.waits.empty() ? 0 : 1;
        merged.waits.insert(merged.waits.end(),
                            waits.waits.begin() + static_cast<std::ptrdiff_t>(known),
                            waits.waits.end());
        // Each block overwrites this, so the last one decides: a wait counts as open only when the
        // draws made reach the study's end.
        merged.open = end == studyDraws && waits.open;
        block.clear();
    };
    for (const NamedPiece& named : pieces) {
        const Piece& piece = named.piece;
        // The pieces are in order and do not overlap, so a start other than the draw reached means
        // a gap.
        if (piece.made.first != reached) {
            endBlock(reached);
            blockFirst = piece.made.first;
        }
        block.insert(block.end(), piece.jackpots.begin(), piece.jackpots.end());
        reached = piece.made.end;
    }
    endBlock(reached);
    return merged;
}

MergedStudy mergedOf(const std::vector<NamedPiece>& pieces, TicketSet tickets,
                     std::vector<Stretch> missing) {
    const Piece& first = pieces.front().piece;
    MergedStudy study;
    study.tickets = std::move(tickets);
    study.generator = first.generator;
    study.seed = first.seed;
    study.money = first.money;
    study.studyDraws = first.studyDraws;
    study.missing = std::move(missing);
    study.tiers.assign(first.tiers.size(), 0);
    for (const NamedPiece& named : pieces) {
        const Piece& piece = named.piece;
        for (const TallyPoint& point : piece.trace) {
            // A trace point at the very end of its piece is left out: the end itself is added
            // below and would stand twice.
            if (point.draws >= static_cast<std::int64_t>(piece.made.draws())) continue;
            // Trace points count from the start of their piece, so the sums of the pieces before
            // it are added. After a piece of 100 draws, a point at 20 in the next becomes 120;
            // draws in a gap are not counted.
            PieceEnd inside{study.draws + point.draws, study.tiers};
            for (std::size_t t = 0; t < inside.tiers.size(); ++t)
                inside.tiers[t] += point.tiers[t];
            study.ends.push_back(std::move(inside));
        }
        for (std::size_t t = 0; t < piece.tiers.size(); ++t)
            study.tiers[t] += piece.tiers[t];
        study.draws += static_cast<std::int64_t>(piece.made.draws());
        study.seconds += piece.seconds;
        study.ends.push_back({study.draws, study.tiers});
    }
    study.waits = first.waits;
    if (study.waits) study.drawWaits = mergedWaits(pieces, first.studyDraws);
    return study;
}

}  // namespace

MergeOutcome mergePieceFiles(const std::vector<std::string>& paths, bool partial) {
    std::vector<NamedPiece> pieces;
    std::string errors;
    for (const std::string& path : paths) {
        PieceRead read = readPieceFile(path);
        if (!read.piece) {
            errors += (errors.empty() ? "" : "\n") + path + ": " + read.error;
            continue;
        }
        // The yardstick is the first piece that was read, which need not be the first path given.
        // A bad file does not end the loop, so one call names them all.
        if (!pieces.empty()) {
            if (auto other = otherStudy(pieces.front().piece, *read.piece); !other.empty()) {
                errors += (errors.empty() ? "" : "\n") + path + ": another study than " +
                          pieces.front().path + "'s: " + other;
                continue;
            }
        }
        pieces.push_back({path, std::move(*read.piece)});
    }
    if (!errors.empty()) return {std::nullopt, errors};
    if (pieces.empty()) return {std::nullopt, "no piece files"};

    std::string ticketError;
    // One piece is enough to rebuild the tickets: the others agree with it in game, count and
    // digest.
    std::optional<TicketSet> tickets = pieceTickets(pieces.front().piece, ticketError);
    if (!tickets) return {std::nullopt, pieces.front().path + ": " + ticketError};

    std::stable_sort(pieces.begin(), pieces.end(), [](const NamedPiece& a, const NamedPiece& b) {
        return a.piece.made.first < b.piece.made.first;
    });
    std::vector<Stretch> missing;
    std::string doubled;
    // The end of the draws covered so far. Pieces 0:100, 50:80 and 120:200 give the overlap 50:80
    // and the gap 100:120; the piece inside the first does not pull this back.
    std::uint64_t reached = 0;
    const NamedPiece* reachedBy = nullptr;
    for (const NamedPiece& named : pieces) {
        const Stretch& made = named.piece.made;
        if (made.first > reached) missing.push_back({reached, made.first});
        // reachedBy is set by now, since no start lies below reached while that is still 0. It
        // points into pieces, which must not change during the walk.
        if (made.first < reached) {
            doubled += "\n  --range " + rangeText({made.first, std::min(made.end, reached)}) +
                       ": in " + reachedBy->path + " and " + named.path;
        }
        if (made.end > reached) {
            reached = made.end;
            reachedBy = &named;
        }
    }
    const std::uint64_t studyDraws = pieces.front().piece.studyDraws;
    if (reached < studyDraws) missing.push_back({reached, studyDraws});
    if (!doubled.empty())
        return {std::nullopt, "the pieces overlap, so these draws would count twice:" + doubled};
    if (!missing.empty() && !partial) {
        return {std::nullopt, "the pieces leave out draws of the study's " +
                                  groupedNumber(static_cast<std::int64_t>(studyDraws)) +
                                  "; make them with the same options and" + rangeList(missing) +
                                  "\nor merge what is there with --partial"};
    }
    return {mergedOf(pieces, std::move(*tickets), std::move(missing)), {}};
}

}  // namespace zelkpick
