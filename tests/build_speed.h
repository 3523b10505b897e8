#pragma once

#include <cstdlib>
#include <string_view>

namespace zelkpick {

// Sanitized and unoptimized builds draw many times slower: tests make fewer draws there.
#if defined(__SANITIZE_ADDRESS__) || !defined(__OPTIMIZE__)
inline constexpr bool slowBuild = true;
#else
inline constexpr bool slowBuild = false;
#endif

// Tests of many seconds in a slow build run there only with ZELKPICK_LONG_TESTS=1.
inline bool longTestsWanted() {
    const char* wanted = std::getenv("ZELKPICK_LONG_TESTS");
    return wanted != nullptr && std::string_view(wanted) == "1";
}

}  // namespace zelkpick
