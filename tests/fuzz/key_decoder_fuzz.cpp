// Any bytes, at any pace: every key has a character or a known scan code, and once the wait
// is over the decoder is idle. Byte 0xFF followed by n stands for n milliseconds passing.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "console/platform/key_decoder.h"

namespace {

bool wellFormed(zelkpick::Key key) {
    using namespace zelkpick;
    constexpr std::array<std::uint8_t, 14> scanCodes = {
        scan::tab, scan::home, scan::up,       scan::pageUp, scan::left,      scan::right,
        scan::end, scan::down, scan::pageDown, scan::insert, scan::deleteKey, scan::f11,
        scan::f12, 3};
    if (key.character != 0) return true;
    if (key.scanCode >= scan::f1 && key.scanCode <= scan::f10) return true;
    return std::find(scanCodes.begin(), scanCodes.end(), key.scanCode) != scanCodes.end();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zelkpick::KeyDecoder decoder;
    for (std::size_t i = 0; i < size; ++i) {
        std::optional<zelkpick::Key> key;
        if (data[i] == 0xFF && i + 1 < size) {
            key = decoder.tick(data[++i]);
        } else {
            key = decoder.feed(data[i]);
        }
        if (key && !wellFormed(*key)) std::abort();
    }
    if (const auto key = decoder.tick(zelkpick::KeyDecoder::escapeWaitMilliseconds)) {
        if (!wellFormed(*key)) std::abort();
    }
    if (decoder.pending()) std::abort();
    return 0;
}
