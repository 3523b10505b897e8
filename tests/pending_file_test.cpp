#include "console/pending_file.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

namespace zelkpick {
namespace {

std::filesystem::path scratch(const std::string& name) {
    return std::filesystem::temp_directory_path() /
           ("zelkpick-pending-" +
            std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" + name);
}

void fill(const std::string& path) {
    std::ofstream(path) << "half a picture";
}

// Kept, the file is on its target; not kept, or ended by a signal at its default (as a hang-up
// or SIGPIPE while a picture or a piece file is written), nothing is left.
TEST(PendingFile, IsKeptOnItsTargetOrLeavesNothing) {
    const std::filesystem::path target = scratch("target");
    const std::filesystem::path partial = scratch("target.partial");
    {
        PendingFile pending(partial.string());
        fill(pending.path());
        EXPECT_EQ(pending.keepAs(target.string()), std::nullopt);
    }
    EXPECT_TRUE(std::filesystem::exists(target));
    EXPECT_FALSE(std::filesystem::exists(partial));
    std::filesystem::remove(target);
    {
        PendingFile pending(partial.string());
        fill(pending.path());
        EXPECT_NE(pending.keepAs((scratch("no-such-folder") / "x").string()), std::nullopt);
    }
    EXPECT_FALSE(std::filesystem::exists(partial));

    for (const int signal : {SIGHUP, SIGPIPE, SIGUSR1, SIGINT}) {
        EXPECT_EXIT(
            {
                PendingFile pending(partial.string());
                fill(pending.path());
                std::raise(signal);
            },
            ::testing::KilledBySignal(signal), "")
            << signal;
        EXPECT_FALSE(std::filesystem::exists(partial)) << signal;
    }
}

}  // namespace
}  // namespace zelkpick
