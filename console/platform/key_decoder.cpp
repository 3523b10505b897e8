#include "console/platform/key_decoder.h"

#include <array>
#include <string_view>

#include "console/platform/key_cp437.h"

namespace zelkpick {

namespace {

constexpr std::uint8_t escapeCharacter = 0x1B;

// The scan codes of the US keyboard's character keys, shifted or not, by ASCII code.
constexpr std::array<std::uint8_t, 128> asciiScanCodes = [] {
    std::array<std::uint8_t, 128> codes{};
    const auto row = [&codes](std::string_view keys, std::string_view shifted, int first) {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const auto code = static_cast<std::uint8_t>(first + static_cast<int>(i));
            codes[static_cast<std::size_t>(keys[i])] = code;
            codes[static_cast<std::size_t>(shifted[i])] = code;
        }
    };
    row("1234567890-=", "!@#$%^&*()_+", 2);
    row("qwertyuiop[]", "QWERTYUIOP{}", 16);
    row("asdfghjkl;'`", "ASDFGHJKL:\"~", 30);
    row("\\zxcvbnm,./", "|ZXCVBNM<>?", 43);
    codes[' '] = 57;
    return codes;
}();

constexpr Key keyWithoutCharacter(std::uint8_t scanCode) {
    return {0, scanCode};
}

// A control byte as the PC reports the Ctrl key that makes it.
Key controlKey(std::uint8_t byte) {
    switch (byte) {
        case 0x0D:
        case 0x0A:  // terminals without carriage-return translation send Enter as line feed
            return {13, scan::enter};
        case 0x08:
        case 0x7F:  // most terminals send Backspace as DEL
            return {8, scan::backspace};
        case 0x09:
            return {9, scan::tab};
        case 0x00:
            return {0, asciiScanCodes['2']};  // Ctrl+@ is Ctrl+2 on the PC
        case 0x1C:
            return {byte, asciiScanCodes['\\']};
        case 0x1D:
            return {byte, asciiScanCodes[']']};
        case 0x1E:
            return {byte, asciiScanCodes['6']};
        case 0x1F:
            return {byte, asciiScanCodes['-']};
        default:  // Ctrl+A to Ctrl+Z
            return {byte, asciiScanCodes[static_cast<std::size_t>('a' + byte - 1)]};
    }
}

bool isFinalByte(std::uint8_t byte) {
    return byte >= 0x40 && byte <= 0x7E;
}

std::optional<Key> cursorKey(std::uint8_t finalByte) {
    switch (finalByte) {
        case 'A':
            return keyWithoutCharacter(scan::up);
        case 'B':
            return keyWithoutCharacter(scan::down);
        case 'C':
            return keyWithoutCharacter(scan::right);
        case 'D':
            return keyWithoutCharacter(scan::left);
        case 'H':
            return keyWithoutCharacter(scan::home);
        case 'F':
            return keyWithoutCharacter(scan::end);
        default:
            return std::nullopt;
    }
}

// The "ESC [ n ~" keys of xterm, rxvt and the Linux console.
std::optional<Key> tildeKey(std::uint16_t number) {
    switch (number) {
        case 1:
        case 7:
            return keyWithoutCharacter(scan::home);  // 7 and 8 are rxvt's Home and End
        case 2:
            return keyWithoutCharacter(scan::insert);
        case 3:
            return keyWithoutCharacter(scan::deleteKey);
        case 4:
        case 8:
            return keyWithoutCharacter(scan::end);
        case 5:
            return keyWithoutCharacter(scan::pageUp);
        case 6:
            return keyWithoutCharacter(scan::pageDown);
        case 23:
            return keyWithoutCharacter(scan::f11);
        case 24:
            return keyWithoutCharacter(scan::f12);
        default:
            break;
    }
    // F1-F5 are 11-15 (old xterm, rxvt); F6-F10 are 17-21, skipping 16.
    if (number >= 11 && number <= 15) return keyWithoutCharacter(scan::f1 + (number - 11));
    if (number >= 17 && number <= 21) return keyWithoutCharacter(scan::f1 + 5 + (number - 17));
    return std::nullopt;
}

}  // namespace

std::optional<Key> KeyDecoder::feed(std::uint8_t byte) {
    switch (state_) {
        case State::ground:
            return startKey(byte);
        case State::escape:
            return escapeByte(byte);
        case State::csi:
            return csiByte(byte);
        case State::linuxFunctionKey:
            return linuxFunctionKeyByte(byte);
        case State::ss3:
            return ss3Byte(byte);
        case State::utf8:
            return utf8Byte(byte);
    }
    return std::nullopt;
}

std::optional<Key> KeyDecoder::tick(int millisecondsSinceLastByte) {
    if (state_ == State::ground || millisecondsSinceLastByte < escapeWaitMilliseconds) {
        return std::nullopt;
    }
    const bool loneEscape = state_ == State::escape;
    reset();
    if (loneEscape) return Key{escapeCharacter, scan::escape};
    return std::nullopt;
}

void KeyDecoder::reset() {
    state_ = State::ground;
    dropCharacter_ = false;
}

std::optional<Key> KeyDecoder::startKey(std::uint8_t byte) {
    if (byte == escapeCharacter) {
        state_ = State::escape;
        return std::nullopt;
    }
    if (byte < 0x20 || byte == 0x7F) return controlKey(byte);
    if (byte < 0x80) return Key{byte, asciiScanCodes[byte]};
    // UTF-8: the lead byte tells how many continuation bytes follow; C0, C1 and F5-FF never
    // begin a valid character, and a stray continuation byte is dropped.
    int following = 0;
    std::uint32_t smallest = 0;
    if (byte >= 0xC2 && byte <= 0xDF) {
        following = 1;
        smallest = 0x80;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        following = 2;
        smallest = 0x800;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
        following = 3;
        smallest = 0x10000;
    } else {
        dropCharacter_ = false;
        return std::nullopt;
    }
    state_ = State::utf8;
    codePoint_ = byte & (0x3Fu >> following);
    smallestCodePoint_ = smallest;
    continuationBytesLeft_ = following;
    return std::nullopt;
}

std::optional<Key> KeyDecoder::escapeByte(std::uint8_t byte) {
    if (byte == '[') {
        startCsi(State::csi);
        return std::nullopt;
    }
    if (byte == 'O') {
        startCsi(State::ss3);
        return std::nullopt;
    }
    if (byte == escapeCharacter)
        return Key{escapeCharacter, scan::escape};  // Esc, then a new start
    state_ = State::ground;
    if (byte >= 0x80) {
        // Alt with a UTF-8 character: gather it whole so that none of it leaks, then drop it.
        startKey(byte);
        dropCharacter_ = state_ == State::utf8;
    }
    // Alt with a key: the PC gives such keys no character, and the program uses none of them.
    return std::nullopt;
}

void KeyDecoder::startCsi(State state) {
    state_ = state;
    parameters_[0] = 0;
    parameters_[1] = 0;
    parameterCount_ = 0;
    unusualSequence_ = false;
    sequenceStarted_ = false;
}

std::optional<Key> KeyDecoder::csiByte(std::uint8_t byte) {
    if (byte == '[' && !sequenceStarted_) {
        state_ = State::linuxFunctionKey;  // the Linux console sends F1-F5 as ESC [ [ A..E
        return std::nullopt;
    }
    sequenceStarted_ = true;
    if (byte >= '0' && byte <= '9') {
        if (parameterCount_ == 0) parameterCount_ = 1;
        if (parameterCount_ <= 2) {
            std::uint16_t& parameter = parameters_[parameterCount_ - 1];
            parameter = static_cast<std::uint16_t>(parameter < 1000 ? parameter * 10 + (byte - '0')
                                                                    : parameter);
        }
        return std::nullopt;
    }
    if (byte == ';') {
        parameterCount_ = (parameterCount_ == 0 ? 1 : parameterCount_) + 1;
        if (parameterCount_ > 2) unusualSequence_ = true;
        return std::nullopt;
    }
    if (byte >= 0x20 && byte <= 0x3F) {  // private marks such as "?" and "<", intermediates
        unusualSequence_ = true;
        return std::nullopt;
    }
    if (isFinalByte(byte)) {
        state_ = State::ground;
        return csiKey(byte);
    }
    return abandonSequence(byte);
}

std::optional<Key> KeyDecoder::csiKey(std::uint8_t finalByte) const {
    // A second parameter other than 1 is a modifier (Shift, Alt, Ctrl): such keys are dropped.
    if (unusualSequence_ || (parameterCount_ == 2 && parameters_[1] != 1)) return std::nullopt;
    if (finalByte == '~') return tildeKey(parameters_[0]);
    if (finalByte == 'Z' && parameterCount_ == 0)
        return keyWithoutCharacter(scan::tab);  // Shift+Tab
    if (parameters_[0] > 1) return std::nullopt;
    return cursorKey(finalByte);
}

std::optional<Key> KeyDecoder::ss3Byte(std::uint8_t byte) {
    // tmux and xterm send F1-F4 as SS3, and the cursor keys too after ESC [ ? 1 h.
    if ((byte >= '0' && byte <= '9') || byte == ';') {
        unusualSequence_ = true;  // a modifier
        return std::nullopt;
    }
    if (!isFinalByte(byte)) return abandonSequence(byte);
    state_ = State::ground;
    if (unusualSequence_) return std::nullopt;
    if (byte >= 'P' && byte <= 'S') return keyWithoutCharacter(scan::f1 + (byte - 'P'));
    return cursorKey(byte);
}

std::optional<Key> KeyDecoder::linuxFunctionKeyByte(std::uint8_t byte) {
    if (!isFinalByte(byte)) return abandonSequence(byte);
    state_ = State::ground;
    if (byte >= 'A' && byte <= 'E') return keyWithoutCharacter(scan::f1 + (byte - 'A'));
    return std::nullopt;
}

std::optional<Key> KeyDecoder::utf8Byte(std::uint8_t byte) {
    if ((byte & 0xC0) != 0x80) return abandonSequence(byte);
    codePoint_ = (codePoint_ << 6) | (byte & 0x3Fu);
    if (--continuationBytesLeft_ > 0) return std::nullopt;
    state_ = State::ground;
    const bool valid = codePoint_ >= smallestCodePoint_ && codePoint_ <= 0x10FFFF &&
                       (codePoint_ < 0xD800 || codePoint_ > 0xDFFF);
    const bool drop = dropCharacter_;
    dropCharacter_ = false;
    if (!valid || drop) return std::nullopt;
    const std::optional<std::uint8_t> code = cp437FromUnicode(codePoint_);
    if (!code) return std::nullopt;
    return Key{*code, 0};
}

std::optional<Key> KeyDecoder::abandonSequence(std::uint8_t byte) {
    // A byte that cannot continue the sequence: the sequence is dropped and the byte starts
    // afresh, so that a key typed after a broken sequence is not lost.
    state_ = State::ground;
    dropCharacter_ = false;
    return startKey(byte);
}

}  // namespace zelkpick
