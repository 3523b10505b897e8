#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>
#include <sstream>
#include <string>

#include "engines/generators.h"
#include "report/report_writers.h"
#include "study/study_record.h"
#include "study/study_run.h"
#include "tests/build_speed.h"

namespace zelkpick {
namespace {

std::int64_t sumOf(const std::vector<std::int64_t>& tiers) {
    return std::accumulate(tiers.begin(), tiers.end(), std::int64_t{0});
}

// Studies of 10^9 draws with every tier paid, interest and the picture, on one thread and on
// four: the trace thins past its 512 points (where the picture once crashed), the tiers add up
// to the draws at every point, the money to the tiers, and the threads change nothing. Seconds
// in an optimised build; minutes in a slow one, there with ZELKPICK_LONG_TESTS=1 only.
TEST(LongStudy, BillionDrawsWithPrizesAndThePictureOnOneAndFourThreads) {
    if (slowBuild && !longTestsWanted()) GTEST_SKIP() << "ZELKPICK_LONG_TESTS=1";
    constexpr std::int64_t draws = 1'000'000'000;
    TicketSet tickets;
    ASSERT_EQ(addTicket(tickets, "5,12,33,7,41,2"), "");
    ReportOptions report;
    report.money.priceCents = 100;
    report.money.prizeCents = {0, 0, 0, 100, 1000, 100'000, 100'000'000};
    report.money.drawsPerWeek = 1000;
    report.money.interestHundredths = 1;  // 0.01% over 19,231 years: the savings fit 64 bits
    const std::filesystem::path picture =
        std::filesystem::temp_directory_path() /
        ("zelkpick-long-study-" +
         std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".png");
    report.plot = picture.string();
    for (const char* generator : {"program", "philox"}) {
        std::vector<std::int64_t> firstTiers;
        for (const unsigned threads : {1u, 4u}) {
            StudyOptions options;
            options.generator = generatorNamed(generator);
            options.seed = options.generator->parseSeed("5").seed.value();
            options.draws = draws;
            options.threads = threads;
            const StudyRecord record = studyRecord(makeStudy(tickets, options), tickets, report);
            const GameTally& tally = record.result.tally;
            ASSERT_EQ(tally.draws, draws) << generator << threads;
            EXPECT_EQ(sumOf(tally.tiers), draws);
            if (firstTiers.empty()) firstTiers = tally.tiers;
            EXPECT_EQ(tally.tiers, firstTiers) << generator << " on " << threads;

            const std::vector<TallyPoint>& trace = record.result.trace;
            // Philox's chunks are a million ticket checks: its trace has thinned many times.
            if (std::string(generator) == "philox") {
                EXPECT_GT(trace.size(), 256u);
            }
            EXPECT_LE(trace.size(), TallyTrace::mostPoints);
            for (std::size_t i = 0; i < trace.size(); ++i) {
                EXPECT_EQ(sumOf(trace[i].tiers), trace[i].draws) << i;
                if (i > 0) {
                    EXPECT_GT(trace[i].draws, trace[i - 1].draws) << i;
                }
            }

            std::int64_t won = 0;
            for (std::size_t t = 0; t < tally.tiers.size(); ++t) {
                EXPECT_EQ(record.money.wonByTier[t], tally.tiers[t] * report.money.prizeCents[t]);
                won += tally.tiers[t] * report.money.prizeCents[t];
            }
            EXPECT_EQ(record.money.won, won);
            EXPECT_EQ(record.money.spent, draws * 100);
            EXPECT_EQ(record.money.net, won - draws * 100);
            ASSERT_TRUE(record.money.savings);
            EXPECT_GT(*record.money.savings, draws * 100);

            std::filesystem::remove(picture);
            std::ostringstream out;
            std::ostringstream err;
            EXPECT_EQ(writeStudyReport(record, out, err), 0) << err.str();
            EXPECT_GT(std::filesystem::file_size(picture), 10'000u) << generator;
            EXPECT_NE(out.str().find("draws              1,000,000,000"), std::string::npos);
        }
    }
    std::filesystem::remove(picture);
}

}  // namespace
}  // namespace zelkpick
