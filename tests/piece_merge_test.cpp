/*
 * Checks the round trip of a study split into pieces: its draws are cut into half-open stretches,
 * each piece is written to a file, and the files are merged back into one study. The first tests
 * call the stretch and wait functions directly; the rest use a fixture that builds consistent
 * pieces in memory, saves them in a temporary folder and hands their paths to the merge. Tests of
 * refusals start from a good piece and spoil one thing, then look for the reason in the error
 * text. No draws are made here: tiers and jackpots are filled in by hand, so the expected sums can
 * be followed on paper.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "study/draw_waits.h"
#include "study/merge.h"
#include "study/piece_file.h"
#include "study/stretch.h"

namespace zelkpick {
namespace {

TEST(Stretch, ShardsCoverTheDrawsOnceAsEqualAsWholeDrawsAllow) {
    for (const std::uint64_t draws : {1ull, 7ull, 64ull, 1000ull, 1'000'003ull}) {
        for (const std::uint64_t pieces : {1ull, 2ull, 3ull, 7ull, 64ull}) {
            // More pieces than draws would leave some without a draw, a split that parseShard
            // refuses below.
            if (pieces > draws) continue;
            std::uint64_t reached = 0;
            for (std::uint64_t i = 0; i < pieces; ++i) {
                const Stretch stretch = shardStretch(i, pieces, draws);
                // Starting exactly where the last stretch ended rules out gaps and overlaps at
                // once. The sizes may differ by one: 7 draws in 3 pieces are stretches of 2 or 3.
                EXPECT_EQ(stretch.first, reached) << draws << " " << i << "/" << pieces;
                EXPECT_GE(stretch.draws(), draws / pieces);
                EXPECT_LE(stretch.draws(), draws / pieces + 1);
                reached = stretch.end;
            }
            EXPECT_EQ(reached, draws);
        }
    }
}

TEST(Stretch, ShardAndRangeAreReadOrRefusedWithTheReason) {
    struct Case {
        const char* text;
        bool shard;
        std::optional<Stretch> stretch;
        const char* error;
    };
    // All are read against a study of 1000 draws, so piece 3 of 4 is 750 to 1000. Ends are
    // exclusive: 0:1000 is the whole study, 5:5 is empty and 0:1001 is one too far. Counts may be
    // written with an exponent, 5e2 being 500.
    const Case cases[] = {
        {"0/4", true, Stretch{0, 250}, ""},
        {"3/4", true, Stretch{750, 1000}, ""},
        {"4/4", true, std::nullopt, "numbered 0 to 3"},
        {"0/0", true, std::nullopt, "1 piece or more"},
        {"-1/4", true, std::nullopt, "form I/N"},
        {"1", true, std::nullopt, "form I/N"},
        {"0/2000", true, std::nullopt, "at most 1000 pieces"},
        {"0:1000", false, Stretch{0, 1000}, ""},
        {"250:5e2", false, Stretch{250, 500}, ""},
        {"5:5", false, std::nullopt, "holds no draw"},
        {"0:1001", false, std::nullopt, "END is at most 1000"},
        {"0-10", false, std::nullopt, "form FIRST:END"},
    };
    for (const Case& c : cases) {
        const OptionValue<Stretch> read =
            c.shard ? parseShard(c.text, 1000) : parseRange(c.text, 1000);
        EXPECT_EQ(read.value, c.stretch) << c.text;
        EXPECT_NE(read.error.find(c.error), std::string::npos) << c.text << ": " << read.error;
    }
}

TEST(DrawWaits, EachWaitRunsToItsJackpotAndTheRestIsOpen) {
    const std::vector<std::uint64_t> jackpots = {4, 5, 20};
    const DrawWaits waits = drawWaits(jackpots, 0, 30);
    // A wait counts its jackpot's own draw: 4 - 0 + 1 = 5, then 5 - 4 = 1 and 20 - 5 = 15. Draws
    // 21 to 29 follow without a jackpot, so the last wait is open.
    EXPECT_EQ(waits.waits, (std::vector<std::uint64_t>{5, 1, 15}));
    EXPECT_TRUE(waits.open);
    // Here draw 20 is the last one, and nothing is left over to be open.
    EXPECT_FALSE(drawWaits(jackpots, 0, 21).open);
    EXPECT_EQ(drawWaits({}, 10, 30).waits.size(), 0u);
}

// A temporary folder of piece files, removed at the end.
struct PieceFolder : ::testing::Test {
    // The test's name keeps the tests of one run out of each other's folders, which matters
    // because they reuse names such as a.json.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("zelkpick_pieces_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());

    void SetUp() override { std::filesystem::create_directories(folder); }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // A piece of a 6/49 study of 1000 draws with one ticket and a prize for the jackpot.
    static Piece piece(Stretch made, std::vector<std::uint64_t> jackpots = {}) {
        Piece piece;
        piece.generator = "philox";
        piece.seed = 42;
        piece.game = *parseGame("6/49").game;
        TicketSet tickets;
        tickets.game = piece.game;
        addTicket(tickets, "1,2,3,4,5,6");
        piece.listedTickets = {"1,2,3,4,5,6"};
        piece.ticketCount = 1;
        // The digest must come from the same ticket as the listed text, since a file whose tickets
        // do not give its digest is refused.
        piece.ticketsDigest = ticketsDigest(tickets);
        // Seven tiers, indexed by the numbers matched, 0 to 6.
        piece.money.prizeCents.assign(7, 0);
        piece.money.prizeCents[6] = 100'000;
        piece.studyDraws = 1000;
        piece.asked = made;
        piece.made = made;
        piece.stop = "draws";
        piece.tiers.assign(7, 0);
        // The tiers must add up to the draws made or the file is refused: 500 draws with 2
        // jackpots give 498 and 2. Both sizes are taken before the jackpots are moved away below.
        piece.tiers[0] = static_cast<std::int64_t>(made.draws() - jackpots.size());
        piece.tiers[6] = static_cast<std::int64_t>(jackpots.size());
        piece.waits = true;
        piece.jackpots = std::move(jackpots);
        return piece;
    }

    std::string save(const std::string& name, const Piece& piece) {
        const std::string path = (folder / name).string();
        EXPECT_EQ(writePieceFile(path, piece), std::nullopt);
        return path;
    }
    std::string saveText(const std::string& name, const std::string& text) {
        const std::string path = (folder / name).string();
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before the path is used.
        std::ofstream(path) << text;
        return path;
    }
};

// The tiers after so many draws that missed every number.
std::vector<std::int64_t> missedAll(std::int64_t draws) {
    std::vector<std::int64_t> tiers(7, 0);
    tiers[0] = draws;
    return tiers;
}

TEST_F(PieceFolder, APieceFileReadsBackAsItWasWrittenAndLeavesNoTemporaryFile) {
    Piece written = piece({0, 500}, {7, 300});
    written.trace = {{100, missedAll(100)}, {500, missedAll(498)}};
    const std::string path = save("a.json", written);
    const PieceRead read = readPieceFile(path);
    ASSERT_TRUE(read.piece) << read.error;
    // Comparing the JSON of both covers every field that is written, without an equality for
    // Piece.
    EXPECT_EQ(pieceJson(*read.piece), pieceJson(written));
    // One entry in the folder means that only a.json is left.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
    std::string error;
    const auto tickets = pieceTickets(*read.piece, error);
    ASSERT_TRUE(tickets) << error;
    EXPECT_EQ(ticketText(*tickets, 0), "1,2,3,4,5,6");
}

TEST_F(PieceFolder, DamagedWrongAndOlderFilesAreRefusedWithTheirNameAndReason) {
    const std::string whole = pieceJson(piece({0, 1000}));
    // Changes the first occurrence only. If the text sought is not in the JSON, replace throws, so
    // a change of format cannot leave a case testing an undamaged file.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = whole;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    struct Case {
        std::string text;
        const char* reason;
    };
    const Case cases[] = {
        {whole.substr(0, whole.size() / 2), "damaged"},
        {"", "damaged"},
        {"[1,2]", "not a JSON object"},
        {replaced("\"zelkpick piece\"", "\"a shopping list\""), "not a zelkpick piece file"},
        {replaced("\"version\":1", "\"version\":0"), "format 0"},
        {replaced("\"seed\":42", "\"seed\":\"42\""), "\"seed\" is not of its kind"},
        {replaced("\"philox\"", "\"program\""), "the generator program makes no pieces"},
        {replaced("\"stop\":\"draws\",", ""), "no field \"stop\""},
        {replaced("\"tiers\":[1000,", "\"tiers\":[999,"), "do not add up"},
        {replaced("\"end\":1000}", "\"end\":1001}"), "not within the study's draws"},
        {replaced("\"digest\":\"", "\"digest\":\"0"), "do not give its digest"},
    };
    for (const Case& c : cases) {
        const std::string path = saveText("bad.json", c.text);
        const MergeOutcome merged = mergePieceFiles({path}, false);
        EXPECT_FALSE(merged.study);
        // Searching backwards from position 0 can match only at the start, so the message must
        // begin with the file's path.
        EXPECT_EQ(merged.error.rfind(path + ": ", 0), 0u) << merged.error;
        EXPECT_NE(merged.error.find(c.reason), std::string::npos) << merged.error;
    }
}

TEST_F(PieceFolder, PiecesOfTwoStudiesAreRefusedNamingWhatDiffers) {
    // Together the two pieces cover all 1000 draws, which leaves the seed as the only ground for
    // refusal.
    Piece other = piece({500, 1000});
    other.seed = 43;
    const MergeOutcome merged =
        mergePieceFiles({save("a.json", piece({0, 500})), save("b.json", other)}, false);
    EXPECT_FALSE(merged.study);
    EXPECT_NE(merged.error.find("b.json: another study than"), std::string::npos) << merged.error;
    EXPECT_NE(merged.error.find("the seed is 43, not 42"), std::string::npos) << merged.error;
}

TEST_F(PieceFolder, GapsAndOverlapsAreListedAsTheRangesToMake) {
    const std::string a = save("a.json", piece({0, 300}));
    const std::string b = save("b.json", piece({400, 700}));
    const std::string c = save("c.json", piece({600, 900}));
    const MergeOutcome overlap = mergePieceFiles({a, b, c}, false);
    EXPECT_FALSE(overlap.study);
    EXPECT_NE(overlap.error.find("--range 600:700: in " + b + " and " + c), std::string::npos)
        << overlap.error;

    // Given in reverse, yet the gaps are listed in draw order.
    const MergeOutcome gaps = mergePieceFiles({c, a}, false);
    EXPECT_FALSE(gaps.study);
    EXPECT_NE(gaps.error.find("\n  --range 300:600\n  --range 900:1000\n"), std::string::npos)
        << gaps.error;

    // With true, gaps are accepted and reported: 300 draws from each piece make 600.
    const MergeOutcome partial = mergePieceFiles({c, a}, true);
    ASSERT_TRUE(partial.study) << partial.error;
    EXPECT_EQ(partial.study->draws, 600);
    EXPECT_EQ(partial.study->missing, (std::vector<Stretch>{{300, 600}, {900, 1000}}));
}

TEST_F(PieceFolder, TheMergedTraceFollowsEachPieceBetweenItsEnds) {
    Piece a = piece({0, 500});
    a.trace = {{200, missedAll(200)}, {500, missedAll(500)}};
    Piece b = piece({500, 1000});
    // Trace points count from the piece's own first draw, so 100 here becomes 600 in the study.
    // This trace stops short of the piece's end, and the merge adds the point at 1000; the first
    // piece's trace already ends at 500, which appears once.
    b.trace = {{100, missedAll(100)}};
    const MergeOutcome merged = mergePieceFiles({save("b.json", b), save("a.json", a)}, false);
    ASSERT_TRUE(merged.study) << merged.error;
    std::vector<std::pair<std::int64_t, std::int64_t>> points;
    for (const PieceEnd& end : merged.study->ends)
        points.emplace_back(end.draws, end.tiers[0]);
    const std::vector<std::pair<std::int64_t, std::int64_t>> expected = {
        {200, 200}, {500, 500}, {600, 600}, {1000, 1000}};
    EXPECT_EQ(points, expected);
}

TEST_F(PieceFolder, MergedWaitsAreTheWholeStudysAcrossPieceBoundaries) {
    // Jackpots at 10, 280 and 610 of the draws 0 to 999: the waits 11, 270 and 330, then 389
    // draws of a wait that did not end.
    const std::vector<std::string> paths = {
        save("c.json", piece({600, 1000}, {610})),
        save("a.json", piece({0, 250}, {10})),
        save("b.json", piece({250, 600}, {280})),
    };
    const MergeOutcome merged = mergePieceFiles(paths, false);
    ASSERT_TRUE(merged.study) << merged.error;
    const MergedStudy& study = *merged.study;
    // The second wait joins two pieces: draws 11 to 249 are 239, and 250 to 280 are 31 more, 270
    // in all.
    EXPECT_EQ(study.drawWaits.waits, (std::vector<std::uint64_t>{11, 270, 330}));
    EXPECT_TRUE(study.drawWaits.open);
    EXPECT_EQ(study.draws, 1000);
    EXPECT_EQ(study.tiers[6], 3);
    EXPECT_EQ(study.ends.size(), 3u);
    // Without traces each piece gives one point, at its end: 250 + 350 = 600.
    EXPECT_EQ(study.ends[1].draws, 600);

    // With the middle piece missing only the waits that begin and end in draws made are known.
    const MergeOutcome partial = mergePieceFiles({paths[0], paths[1]}, true);
    ASSERT_TRUE(partial.study) << partial.error;
    // The wait from draw 11 runs into the gap, and the one ending at 610 began somewhere in it, so
    // neither length is known.
    EXPECT_EQ(partial.study->drawWaits.waits, (std::vector<std::uint64_t>{11}));
}

}  // namespace
}  // namespace zelkpick
