#pragma once

#include <cstdint>
#include <optional>

namespace zelkpick {

// A key as the PC keyboard service reports it: a character code (0 for keys without a
// character) and the scan code of the key.
struct Key {
    std::uint8_t character = 0;
    std::uint8_t scanCode = 0;
    friend bool operator==(const Key&, const Key&) = default;
};

// PC scan codes of the keys the terminal can send.
namespace scan {
inline constexpr std::uint8_t escape = 1;
inline constexpr std::uint8_t backspace = 14;
inline constexpr std::uint8_t tab = 15;
inline constexpr std::uint8_t enter = 28;
inline constexpr std::uint8_t f1 = 59;  // F1 to F10 are 59 to 68
inline constexpr std::uint8_t f10 = 68;
inline constexpr std::uint8_t home = 71;
inline constexpr std::uint8_t up = 72;
inline constexpr std::uint8_t pageUp = 73;
inline constexpr std::uint8_t left = 75;
inline constexpr std::uint8_t right = 77;
inline constexpr std::uint8_t end = 79;
inline constexpr std::uint8_t down = 80;
inline constexpr std::uint8_t pageDown = 81;
inline constexpr std::uint8_t insert = 82;
inline constexpr std::uint8_t deleteKey = 83;
inline constexpr std::uint8_t f11 = 133;
inline constexpr std::uint8_t f12 = 134;
}  // namespace scan

// Turns the bytes a terminal sends into keys. It is fed one byte at a time and told how much
// time has passed, and has no clock of its own: a lone Esc is told from the start of an escape
// sequence only by the time that passes with no byte after it. Each byte or tick gives at most
// one key. Sequences it does not know are dropped whole; none of their bytes become keys.
class KeyDecoder {
  public:
    // How long an Esc waits for the rest of a sequence before it counts as the Esc key.
    static constexpr int escapeWaitMilliseconds = 30;

    std::optional<Key> feed(std::uint8_t byte);
    // Tells the decoder that this many milliseconds have passed since the last byte fed. Once
    // the wait is over, a lone Esc becomes the Esc key and a broken sequence is dropped.
    std::optional<Key> tick(int millisecondsSinceLastByte);
    // True while the bytes fed so far may be the start of a longer sequence.
    bool pending() const { return state_ != State::ground; }
    void reset();

  private:
    enum class State : std::uint8_t { ground, escape, csi, linuxFunctionKey, ss3, utf8 };

    std::optional<Key> startKey(std::uint8_t byte);
    std::optional<Key> escapeByte(std::uint8_t byte);
    std::optional<Key> csiByte(std::uint8_t byte);
    std::optional<Key> ss3Byte(std::uint8_t byte);
    std::optional<Key> linuxFunctionKeyByte(std::uint8_t byte);
    std::optional<Key> utf8Byte(std::uint8_t byte);
    std::optional<Key> abandonSequence(std::uint8_t byte);
    void startCsi(State state);
    std::optional<Key> csiKey(std::uint8_t finalByte) const;

    State state_ = State::ground;
    // The numeric parameters of a CSI or SS3 sequence; only the first two matter.
    std::uint16_t parameters_[2] = {0, 0};
    int parameterCount_ = 0;
    bool unusualSequence_ = false;  // private marks, intermediates, modifiers, too many parameters
    bool sequenceStarted_ = false;
    // A UTF-8 character being gathered.
    std::uint32_t codePoint_ = 0;
    std::uint32_t smallestCodePoint_ = 0;
    int continuationBytesLeft_ = 0;
    bool dropCharacter_ = false;  // Alt held with a UTF-8 character: no key
};

}  // namespace zelkpick
