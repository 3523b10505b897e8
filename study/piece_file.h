#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/tickets.h"
#include "study/money.h"
#include "study/stretch.h"
#include "study/study_watch.h"

namespace zelkpick {

// The piece file's format; a file of another is refused, since its fields may mean other things.
inline constexpr int pieceFormat = 1;

// What one piece of a philox study made, with all a merge needs: what the study is (seed, game,
// tickets, money options, draws), the stretch asked for and the one made (shorter after a
// stop), the tiers, and with --waits the jackpot draws of the stretch.
struct Piece {
    std::string generator;  // a generator of pieces, by its --generator name
    std::uint64_t seed = 0;
    Game game;
    std::int64_t ticketCount = 0;
    std::string ticketsDigest;
    std::vector<std::string> listedTickets;  // --picks and --tickets, in order
    std::int64_t quickPicks = 0;             // then so many from the seed
    MoneyOptions money;
    std::uint64_t studyDraws = 0;
    Stretch asked;
    Stretch made;
    std::string stop;  // draws, interrupt or terminate
    double seconds = 0;
    unsigned threads = 1;
    std::vector<std::int64_t> tiers;  // by tier index
    std::optional<std::int64_t> spentCents;
    std::optional<std::int64_t> wonCents;
    bool waits = false;
    std::vector<std::uint64_t> jackpots;  // with waits: the jackpot draws of the stretch made
    // A few of the tiers inside the stretch made, draws counted from its first, so that the
    // merged picture follows the whole study between the pieces' ends.
    std::vector<TallyPoint> trace;
};

// At most so many points of a piece's trace go into its file.
constexpr std::size_t pieceTracePoints = 64;

// A digest of the game and every ticket's numbers, as 16 hexadecimal digits.
std::string ticketsDigest(const TicketSet& tickets);

std::string pieceJson(const Piece& piece);

// Writes the piece to a temporary name beside `path`, then renames it, so that a file of that
// name is always whole; returns what went wrong.
std::optional<std::string> writePieceFile(const std::string& path, const Piece& piece);

struct PieceRead {
    std::optional<Piece> piece;
    std::string error;  // what is wrong with the file, to follow its name
};
PieceRead parsePiece(const std::string& text);
PieceRead readPieceFile(const std::string& path);

// The tickets the piece names: those listed, then the quick picks from the seed; absent when
// they do not give the piece's count and digest.
std::optional<TicketSet> pieceTickets(const Piece& piece, std::string& error);

}  // namespace zelkpick
