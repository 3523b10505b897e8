/*
 * Judges from CPUID whether bit deposit is fast: false off x86-64, by family for the two vendors
 * named, true for other vendors.
 */
#include "simulation/draw_engine_kernel.h"

#if defined(__x86_64__)
#include <cpuid.h>

#include <cstring>
#endif

namespace zelkpick {

bool fastBitDeposit() {
#if defined(__x86_64__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(0, &eax, &ebx, &ecx, &edx) == 0) return false;
    char vendor[12];
    std::memcpy(vendor, &ebx, 4);
    std::memcpy(vendor + 4, &edx, 4);
    std::memcpy(vendor + 8, &ecx, 4);
    const bool amdDesign = std::memcmp(vendor, "AuthenticAMD", 12) == 0 ||
                           std::memcmp(vendor, "HygonGenuine", 12) == 0;
    if (!amdDesign) return true;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return false;
    const unsigned baseFamily = (eax >> 8) & 0xF;
    // The extended family counts only when the base is 15: 0xF + 0xA = 0x19 passes, 0xF + 0x8 =
    // 0x17 fails.
    const unsigned family = baseFamily == 0xF ? baseFamily + ((eax >> 20) & 0xFF) : baseFamily;
    return family >= 0x19;
#else
    return false;
#endif
}

}  // namespace zelkpick
