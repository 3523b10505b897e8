/*
 * Compares the processor's feature record with what is built on it: the rule for a fast pext, the
 * kernels offered, and the one chosen and named in the version line. The pext rule takes its
 * processor as arguments; the other tests read the machine they run on, so the cases they reach
 * differ between machines.
 */
#include "engines/cpu_features.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "engines/kernels_chosen.h"
#include "engines/program/draw_kernels.h"

namespace zelkpick {
namespace {

TEST(CpuFeatures, PextIsSlowOnlyOnAmdAndHygonBeforeFamily19h) {
    struct Case {
        const char* vendor;
        unsigned family;
        bool fast;
    };
    // 0x18 and 0x19 pin the boundary for both vendors; Intel's family 6 lies below it and is still
    // fast, so the vendor counts too.
    const Case cases[] = {
        {"GenuineIntel", 6, true},    {"AuthenticAMD", 0x17, false}, {"AuthenticAMD", 0x18, false},
        {"AuthenticAMD", 0x19, true}, {"AuthenticAMD", 0x1A, true},  {"HygonGenuine", 0x18, false},
        {"HygonGenuine", 0x19, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pextIsFastOn(c.vendor, c.family), c.fast) << c.vendor << " " << c.family;
}

// Every kernel is offered exactly where the record says this processor can run it.
TEST(CpuFeatures, TheProgramKernelsFollowTheRecord) {
    const CpuFeatures& cpu = cpuFeatures();
    const bool gather = cpu.avx2 && cpu.bmi1 && cpu.popcnt;
    const bool avx512 = cpu.avx512f && cpu.avx512vl && cpu.avx512bw && cpu.avx512vbmi;
    for (const NamedKernel& named : drawKernels()) {
        const std::string name = named.name;
        // A kernel whose name is not tested below has no requirement and must be present whatever
        // the features.
        bool runs = true;
        if (name == "pext") runs = gather && cpu.bmi2;
        if (name == "avx512") runs = gather && cpu.bmi2 && avx512;
        if (name == "multiply" || name == "window") runs = gather;
        if (name == "popcount") runs = cpu.popcnt && cpu.bmi2;
        EXPECT_EQ(named.kernel != nullptr, runs) << name;
    }
    EXPECT_FALSE(cpu.fastPext && !cpu.bmi2);
    EXPECT_FALSE(cpu.avx512bw && !cpu.avx512f);
}

TEST(CpuFeatures, TheVersionLineNamesTheChosenKernels) {
    const std::string line = kernelsChosen();
    const std::string program = std::string("kernels: 6/46 ") + chosenKernel().name + ", games ";
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(line.rfind(program, 0), 0u) << line;
    EXPECT_NE(line.find(", philox "), std::string::npos) << line;
    const char* forced = std::getenv("ZELKPICK_KERNEL");
    if (forced == nullptr && cpuFeatures().avx2 && cpuFeatures().bmi1 && cpuFeatures().popcnt) {
        const CpuFeatures& cpu = cpuFeatures();
        const bool avx512 = cpu.avx512f && cpu.avx512vl && cpu.avx512bw && cpu.avx512vbmi;
        const char* fastest = avx512 ? "avx512" : "pext";
        // A slow pext leads to multiply even where all four avx512 features are present.
        EXPECT_STREQ(chosenKernel().name, cpu.fastPext ? fastest : "multiply");
    }
}

}  // namespace
}  // namespace zelkpick
