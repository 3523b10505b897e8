// Any typed line gives a finite value, and what follows the number never changes it.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "console/keyboard.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const zelkpick::Text line(reinterpret_cast<const char*>(data), size);
    const long double value = zelkpick::parseNumber(line);
    if (!std::isfinite(value) || std::fabs(value) >= 1e325L) std::abort();
    // A comma cannot continue a number, and leading blanks are skipped.
    if (zelkpick::parseNumber(line + ",") != value) std::abort();
    if (zelkpick::parseNumber("  " + line) != value) std::abort();
    return 0;
}
