#include "engines/philox/philox_draw.h"

#include <Random123/philox.h>

namespace zelkpick {

PhiloxBlock philoxWords(const PhiloxBlock& counter, std::uint64_t seed) {
    const philox4x32_key_t key = {
        {static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32)}};
    const philox4x32_ctr_t in = {{counter[0], counter[1], counter[2], counter[3]}};
    const philox4x32_ctr_t out = philox4x32(in, key);
    return {out.v[0], out.v[1], out.v[2], out.v[3]};
}

PhiloxDraw drawPhilox(const Game& game, std::uint64_t seed, std::uint64_t index) {
    PhiloxDraw draw;
    PhiloxBlock words{};
    auto nextFraction = [&] {
        const std::uint32_t at = draw.fractions++;
        if (at % fractionsPerBlock == 0) words = philoxBlock(seed, index, at / fractionsPerBlock);
        const std::uint32_t word = words[at % fractionsPerBlock / 2];
        return at % 2 == 0 ? word & 0xffffu : word >> 16;
    };
    int taken = 0;
    auto drawPart = [&](NumberSet& set, int count, int pool) {
        for (int slot = 0; slot < count; ++slot) {
            int number = 0;
            NumberSet bit;
            do {
                number = numberOfFraction(nextFraction(), pool);
                bit = numberBit(number);
            } while (number == 0 || commonCount(set, bit) != 0);
            set.low |= bit.low;
            set.high |= bit.high;
            draw.numbers[taken++] = static_cast<std::uint8_t>(number);
        }
    };
    drawPart(draw.main, game.mainCount, game.mainPool);
    drawPart(draw.extra, game.extraCount, game.extraPool);
    return draw;
}

}  // namespace zelkpick
