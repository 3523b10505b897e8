/*
 * Asks the processor once, on the first call of cpuFeatures, and hands each later caller the same
 * answers. On x86-64 the speed of pext is judged separately, from the vendor and family that cpuid
 * reports; elsewhere every feature reads as absent.
 */
#include "engines/cpu_features.h"

#include <cstring>

#if defined(__x86_64__)
#include <cpuid.h>
#endif

namespace zelkpick {

bool pextIsFastOn(const char* vendor, unsigned family) {
    const bool amd =
        std::strcmp(vendor, "AuthenticAMD") == 0 || std::strcmp(vendor, "HygonGenuine") == 0;
    return !amd || family >= 0x19;
}

namespace {

#if defined(__x86_64__)

bool pextIsFastHere() {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    // A processor that does not answer a leaf counts as slow, which only costs speed.
    if (__get_cpuid(0, &eax, &ebx, &ecx, &edx) == 0) return false;
    char vendor[13] = {};
    // Leaf 0 spreads the vendor text over ebx, edx, ecx, in that order; the thirteenth byte stays
    // zero and ends the string for strcmp.
    std::memcpy(vendor, &ebx, 4);
    std::memcpy(vendor + 4, &edx, 4);
    std::memcpy(vendor + 8, &ecx, 4);
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return false;
    const unsigned base = (eax >> 8) & 0xF;
    // The extended family counts only when the base field is full: base 0xF with extended 0xA
    // gives 0x19.
    const unsigned family = base == 0xF ? base + ((eax >> 20) & 0xFF) : base;
    return pextIsFastOn(vendor, family);
}

CpuFeatures readCpuFeatures() {
    // The compiler's own check also asks the operating system whether it saves the vector
    // registers, which cpuid alone does not say.
    __builtin_cpu_init();
    CpuFeatures cpu;
    cpu.avx2 = __builtin_cpu_supports("avx2") != 0;
    cpu.bmi1 = __builtin_cpu_supports("bmi") != 0;
    cpu.bmi2 = __builtin_cpu_supports("bmi2") != 0;
    cpu.popcnt = __builtin_cpu_supports("popcnt") != 0;
    cpu.fastPext = cpu.bmi2 && pextIsFastHere();
    cpu.avx512f = __builtin_cpu_supports("avx512f") != 0;
    cpu.avx512bw = __builtin_cpu_supports("avx512bw") != 0;
    cpu.avx512vl = __builtin_cpu_supports("avx512vl") != 0;
    cpu.avx512dq = __builtin_cpu_supports("avx512dq") != 0;
    cpu.avx512vpopcntdq = __builtin_cpu_supports("avx512vpopcntdq") != 0;
    cpu.avx512vbmi = __builtin_cpu_supports("avx512vbmi") != 0;
    return cpu;
}

#else

CpuFeatures readCpuFeatures() {
    return {};
}

#endif

}  // namespace

const CpuFeatures& cpuFeatures() {
    static const CpuFeatures cpu = readCpuFeatures();
    return cpu;
}

}  // namespace zelkpick
