#pragma once

namespace zelkpick {

// What this processor (and its operating system, for the vector registers) can run, read once
// for every kernel family, so that all of them choose by the same facts.
struct CpuFeatures {
    bool avx2 = false;
    bool bmi1 = false;
    bool bmi2 = false;
    bool popcnt = false;
    bool fastPext = false;  // bmi2's pext in a few cycles, not in microcode
    bool avx512f = false;
    bool avx512bw = false;
    bool avx512vl = false;
    bool avx512dq = false;
    bool avx512vpopcntdq = false;  // popcount of each lane
    bool avx512vbmi = false;       // byte permutes across the whole vector
};

const CpuFeatures& cpuFeatures();

// Whether pext is fast on a processor of this maker (the vendor text of cpuid leaf 0) and
// family: AMD's processors, and Hygon's built on them, run it as microcode of tens of cycles
// before family 19h.
bool pextIsFastOn(const char* vendor, unsigned family);

}  // namespace zelkpick
