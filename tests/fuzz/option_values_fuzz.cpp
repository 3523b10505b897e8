// The command line's numbers and seeds: any text gives a value in its range or a one-line
// refusal, a seed read back from its own text is the same seed, and no conversion is undefined
// (the build checks float casts that overflow).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "engines/generators.h"
#include "study/option_values.h"

namespace {

template <class Value>
void checkRefusal(const zelkpick::OptionValue<Value>& parsed) {
    if (parsed.value.has_value() == !parsed.error.empty()) std::abort();
    for (const char c : parsed.error) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    const std::int64_t ranges[][2] = {{1, most}, {1, 100'000'000}, {-most - 1, most}, {0, 0}};
    for (const auto& range : ranges) {
        const auto whole = zelkpick::parseWhole(text, range[0], range[1]);
        checkRefusal(whole);
        if (whole.value && (*whole.value < range[0] || *whole.value > range[1])) std::abort();
    }
    const auto real = zelkpick::parseReal(text);
    checkRefusal(real);
    if (real.value && !std::isfinite(*real.value)) std::abort();
    const auto cents = zelkpick::parseCents(text);
    checkRefusal(cents);
    if (cents.value && *cents.value < 0) std::abort();

    for (const zelkpick::GeneratorEntry& generator : zelkpick::generators()) {
        const zelkpick::SeedParse seed = generator.parseSeed(text);
        if (seed.seed.has_value() == !seed.error.empty()) std::abort();
        if (seed.seed && generator.parseSeed(generator.seedText(*seed.seed)).seed != seed.seed)
            std::abort();
    }
    return 0;
}
