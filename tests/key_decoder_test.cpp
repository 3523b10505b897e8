/*
 * Checks that a KeyDecoder turns terminal bytes, and the pauses between them, into the right PC
 * keys. Bytes go in one at a time through feed() and elapsed time through tick(); either call may
 * hand back a key, so the tests collect both results in the order they come. A table covers single
 * sequences and broken input, one test pins the length of the wait, and two long random runs look
 * for lost keys, made-up keys and a decoder left with something pending.
 */
#include "console/platform/key_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace zelkpick {

// GoogleTest finds this by argument-dependent lookup, so it has to stand in Key's namespace and
// not in the unnamed one below. int{} makes both members print as numbers.
void PrintTo(const Key& key, std::ostream* out) {
    *out << "{" << int{key.character} << ", " << int{key.scanCode} << "}";
}

namespace {

// Bytes that arrive together, after a pause of gapBefore milliseconds since the last byte.
struct Chunk {
    std::string bytes;
    int gapBefore = 0;
};

// Each call starts a fresh decoder. The pause is reported before the chunk's bytes, because it may
// complete a lone Esc that comes before them in the result.
std::vector<Key> decode(const std::vector<Chunk>& chunks) {
    KeyDecoder decoder;
    std::vector<Key> keys;
    for (const Chunk& chunk : chunks) {
        if (const auto key = decoder.tick(chunk.gapBefore)) keys.push_back(*key);
        for (const char byte : chunk.bytes) {
            if (const auto key = decoder.feed(static_cast<std::uint8_t>(byte))) {
                keys.push_back(*key);
            }
        }
    }
    // Far longer than the wait, so a last lone Esc comes out and an unfinished sequence is
    // dropped; after that nothing may be pending.
    if (const auto key = decoder.tick(1000)) keys.push_back(*key);
    EXPECT_FALSE(decoder.pending());
    return keys;
}

// Character 0 marks a key that has only a scan code.
constexpr Key none(std::uint8_t scanCode) {
    return {0, scanCode};
}
constexpr Key esc{27, scan::escape};

TEST(KeyDecoder, TurnsTerminalBytesIntoPcKeys) {
    struct Case {
        const char* what;
        std::vector<Chunk> chunks;
        std::vector<Key> keys;
    };
    // The gaps lie on both sides of a 30 ms wait, counted anew from each byte: Esc, '[' after 20,
    // '1' after 29 and "5~" after 1 still make one F5, though 50 ms pass in all. Where input is to
    // be dropped, a plain key often follows it: dropping too few bytes would give stray keys,
    // dropping too many would swallow that key.
    const Case cases[] = {
        {"printable",
         {{"aZ5 ~?"}},
         {{'a', 30}, {'Z', 44}, {'5', 6}, {' ', 57}, {'~', 41}, {'?', 53}}},
        {"Enter as CR or LF", {{"\r\n"}}, {{13, scan::enter}, {13, scan::enter}}},
        {"Backspace as DEL or BS", {{"\x7f\x08"}}, {{8, scan::backspace}, {8, scan::backspace}}},
        {"Tab and Shift+Tab", {{"\t\x1b[Z"}}, {{9, scan::tab}, none(scan::tab)}},
        {"Ctrl+letters", {{"\x01\x04\x1a"}}, {{1, 30}, {4, 32}, {26, 44}}},
        {"arrows, CSI form",
         {{"\x1b[A\x1b[B\x1b[C\x1b[D"}},
         {none(scan::up), none(scan::down), none(scan::right), none(scan::left)}},
        {"arrows, SS3 form",
         {{"\x1bOA\x1bOB\x1bOC\x1bOD"}},
         {none(scan::up), none(scan::down), none(scan::right), none(scan::left)}},
        {"Home and End in every form",
         {{"\x1b[1~\x1b[4~\x1b[H\x1b[F\x1bOH\x1bOF\x1b[7~\x1b[8~\x1b[1;1H"}},
         {none(scan::home), none(scan::end), none(scan::home), none(scan::end), none(scan::home),
          none(scan::end), none(scan::home), none(scan::end), none(scan::home)}},
        {"Insert, Delete, Page Up, Page Down",
         {{"\x1b[2~\x1b[3~\x1b[5~\x1b[6~"}},
         {none(scan::insert), none(scan::deleteKey), none(scan::pageUp), none(scan::pageDown)}},
        {"F1-F4 as SS3 and as old xterm",
         {{"\x1bOP\x1bOQ\x1bOR\x1bOS\x1b[11~\x1b[14~"}},
         {none(59), none(60), none(61), none(62), none(59), none(62)}},
        {"F1-F5 of the Linux console", {{"\x1b[[A\x1b[[E"}}, {none(59), none(63)}},
        {"F5-F12",
         {{"\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~"}},
         {none(63), none(64), none(65), none(66), none(67), none(68), none(133), none(134)}},
        {"a lone Esc once the wait is over", {{"\x1b"}, {"x", 30}}, {esc, {'x', 45}}},
        {"Esc followed by a sequence", {{"\x1b\x1b[1~"}}, {esc, none(scan::home)}},
        {"Esc then Esc", {{"\x1b\x1b"}}, {esc, esc}},
        {"a sequence split across reads within the wait",
         {{"\x1b"}, {"[", 20}, {"1", 29}, {"5~", 1}},
         {none(63)}},
        {"a late '[' after a lone Esc is typed",
         {{"\x1b"}, {"[A", 31}},
         {esc, {'[', 26}, {'A', 30}}},
        {"unknown sequences are dropped whole",
         {{"\x1b[99~\x1b[?1;2c\x1b[<0;10;5M\x1bOx\x1b[[Z\x1b[0~\x1b[1;2;3A1"}},
         {{'1', 2}}},
        {"modified keys are dropped", {{"\x1b[1;5A\x1b[3;2~\x1bO2P\x1b[1;3D2"}}, {{'2', 3}}},
        {"Alt with a key is dropped", {{"\x1bq\x1b\r\x1b\x7fz"}}, {{'z', 44}}},
        {"a broken sequence gives way to the next key", {{"\x1b[1\r"}}, {{13, scan::enter}}},
        {"Esc inside a sequence starts a new one", {{"\x1b[1\x1b[D"}}, {none(scan::left)}},
        {"an unfinished sequence is dropped after the wait", {{"\x1b[1"}, {"a", 40}}, {{'a', 30}}},
        {"UTF-8 with a code page 437 code",
         {{"\xc3\xa9\xe2\x95\x94\xc2\xbd\xcf\x80"}},
         {{130, 0}, {201, 0}, {171, 0}, {227, 0}}},
        {"UTF-8 split across reads", {{"\xe2"}, {"\x95", 5}, {"\x9d", 5}}, {{188, 0}}},
        {"UTF-8 without a code page 437 code is dropped",
         {{"\xe2\x82\xac\xf0\x9f\x98\x80x"}},
         {{'x', 45}}},
        {"invalid UTF-8 is dropped, the next byte kept",
         {{"\xc3(\xc0\xaf\xed\xa0\x80\xf8\x80\xe2\x95"}, {"d", 50}},
         {{'(', 10}, {'d', 32}}},
        {"Alt with a UTF-8 character is dropped whole", {{"\x1b\xc3\xa9w"}}, {{'w', 17}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decode(c.chunks), c.keys) << c.what;
    }
}

TEST(KeyDecoder, LoneEscWaitsUntilTheWaitIsOver) {
    KeyDecoder decoder;
    // Nothing comes out yet, since Esc may be the first byte of a sequence.
    EXPECT_EQ(decoder.feed(0x1B), std::nullopt);
    EXPECT_EQ(decoder.tick(KeyDecoder::escapeWaitMilliseconds - 1), std::nullopt);
    EXPECT_TRUE(decoder.pending());
    EXPECT_EQ(decoder.tick(KeyDecoder::escapeWaitMilliseconds), esc);
    EXPECT_FALSE(decoder.pending());
    // The Esc was handed out once; more time must not give it again.
    EXPECT_EQ(decoder.tick(1000), std::nullopt);
}

// A long stream of keys, split at random places into reads that come close together, gives
// back exactly its keys: no key lost, none made up from the bytes of a sequence.
TEST(KeyDecoder, RandomStreamsOfKnownKeysDecodeExactly) {
    struct Token {
        std::string bytes;
        // Empty for bytes the decoder has to drop without giving a key.
        std::optional<Key> key;
        bool waitsAfter = false;  // only time ends it
    };
    // A token marked as waiting would otherwise run into the next one: Esc and then "q" reads as
    // Alt+q and is dropped, and the "q" after "\x1b[12" would be taken as the end of that
    // sequence.
    const std::vector<Token> tokens = {
        {"q", Key{'q', 16}},
        {"7", Key{'7', 8}},
        {"\r", Key{13, scan::enter}},
        {"\x7f", Key{8, scan::backspace}},
        {"\x1b", esc, true},
        {"\x1b[D", none(scan::left)},
        {"\x1bOP", none(scan::f1)},
        {"\x1b[24~", none(scan::f12)},
        {"\x1b[[C", none(61)},
        {"\x1b[1;5C", std::nullopt},
        {"\x1b[?2004h", std::nullopt},
        {"\x1bz", std::nullopt},
        {"\xe2\x96\x88", Key{219, 0}},
        {"\xe2\x82\xac", std::nullopt},
        {"\x1b[12", std::nullopt, true},
        {"\xc3", std::nullopt, true},
    };
    // The fixed seed makes a failure repeatable.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<std::size_t> pickToken(0, tokens.size() - 1);
    // At most one millisecond short of the wait, so a pause inside a token can never end its
    // sequence.
    std::uniform_int_distribution<int> shortGap(0, KeyDecoder::escapeWaitMilliseconds - 1);
    std::uniform_int_distribution<int> split(0, 3);

    KeyDecoder decoder;
    std::vector<Key> expected;
    std::vector<Key> decoded;
    const auto take = [&decoded](std::optional<Key> key) {
        if (key) decoded.push_back(*key);
    };
    for (int i = 0; i < 300000; ++i) {
        const Token& token = tokens[pickToken(random)];
        if (token.key) expected.push_back(*token.key);
        for (const char byte : token.bytes) {
            // About one byte in four has a pause before it. Ahead of a token's first byte nothing
            // is pending, so the pause gives no key there.
            if (split(random) == 0) take(decoder.tick(shortGap(random)));
            take(decoder.feed(static_cast<std::uint8_t>(byte)));
        }
        if (token.waitsAfter) take(decoder.tick(KeyDecoder::escapeWaitMilliseconds));
    }
    take(decoder.tick(1000));
    // The sizes are compared first, and a difference ends the test here: a lost or made-up key
    // would shift all keys after it.
    ASSERT_EQ(decoded.size(), expected.size());
    EXPECT_EQ(decoded, expected);
}

// Whatever the bytes, a key has a character or a known scan code, and the decoder is idle
// once the wait is over.
TEST(KeyDecoder, RandomBytesGiveOnlyWellFormedKeys) {
    // Scan codes allowed without a character, besides F1 to F10. Those run without a gap from 59
    // to 68 and are checked as a range, while F11 and F12 are 133 and 134 and have to be listed.
    const std::vector<std::uint8_t> scanCodes = {
        scan::tab, scan::home, scan::up,       scan::pageUp, scan::left,      scan::right,
        scan::end, scan::down, scan::pageDown, scan::insert, scan::deleteKey, scan::f11,
        scan::f12, 3};
    std::mt19937 random(7);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> gap(0, 40);
    KeyDecoder decoder;
    for (int i = 0; i < 300000; ++i) {
        // Bytes that begin sequences come often, so that long sequences are met.
        const int b = byte(random);
        // A quarter of the values of b, those below 64, pick from the string: 32 % 8 is 0 and
        // gives Esc, while 39 % 8 is 7 and gives the terminating zero, so byte 0 is fed too.
        // Values from 64 up are fed as they are.
        const std::uint8_t next = b < 64 ? "\x1b[O;1~\xe2"[b % 8] : static_cast<std::uint8_t>(b);
        // Every fifth turn passes time instead of a byte. Gaps of 0 to 40 ms fall on both sides of
        // the wait, so sequences are both continued and cut off.
        auto key = (i % 5 == 0) ? decoder.tick(gap(random)) : decoder.feed(next);
        if (!key || key->character != 0) continue;
        const bool known =
            (key->scanCode >= scan::f1 && key->scanCode <= scan::f10) ||
            std::find(scanCodes.begin(), scanCodes.end(), key->scanCode) != scanCodes.end();
        ASSERT_TRUE(known) << int{key->scanCode};
    }
    decoder.tick(1000);
    EXPECT_FALSE(decoder.pending());
}

}  // namespace
}  // namespace zelkpick
