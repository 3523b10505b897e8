/*
 * Turns typed, filed or randomly drawn tickets into the packed bytes of a TicketSet, and a stored
 * ticket back into text. Files and streams are read line by line into addTicket, which gathers the
 * numbers in a vector of its own and appends them after its checks, so a refused ticket adds no
 * numbers. Quick picks are written straight into the set. The set's game must be settled before
 * the first ticket, since its counts give the width by which tickets are found again. Errors
 * travel as strings, empty for success.
 */
#include "game/tickets.h"

#include <algorithm>
#include <array>
#include <bit>
#include <bitset>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ios>
#include <iostream>
#include <system_error>
#include <utility>

#include "game/input_text.h"

namespace zelkpick {

namespace {

// Moves the ends of the view without copying, so the result lives no longer than the text behind
// it. A carriage return counts as a blank, which lets lines ended by CRLF parse like the rest.
std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Numbers with blanks between them ("1 2 3"), joined by commas ("1,2,3"); "" for anything else,
// and for a field too long to be shown whole, whose hint would not keep the message to a line.
std::string commasForBlanks(std::string_view field) {
    if (field.size() > shownInputBytes) return {};
    if (field.find_first_not_of("0123456789 \t") != std::string_view::npos) return {};
    std::string joined;
    bool blank = false;
    for (const char c : field) {
        if (c == ' ' || c == '\t') {
            blank = true;
            continue;
        }
        // The comma waits for the next digit, so blanks at the ends give none and a run of blanks
        // gives one: "1  2 " becomes "1,2".
        if (blank && !joined.empty()) joined += ',';
        blank = false;
        joined += c;
    }
    return joined.find(',') == std::string::npos ? std::string() : joined;
}

// Reads the comma-separated numbers of one pool into `out`; returns what is wrong, or "".
std::string readNumbers(std::string_view text, int pool, std::vector<std::uint8_t>& out) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        // For the last field comma is npos, and npos - start still reaches past the text, so
        // substr stops at its end.
        const std::string_view field = trimmed(text.substr(start, comma - start));
        int value = 0;
        const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
        // from_chars stops at the first character it cannot use, so the end test refuses "12x"; a
        // number too large for an int comes back as an error. Numbers read before a wrong field
        // stay in `out`.
        if (field.empty() || error != std::errc{} || end != field.data() + field.size() ||
            value < 1 || value > pool) {
            const std::string wrong =
                quotedInput(field) + " is not a whole number from 1 to " + std::to_string(pool);
            const std::string commas = commasForBlanks(field);
            if (!commas.empty()) return wrong + "; put commas between the numbers: " + commas;
            return wrong;
        }
        out.push_back(static_cast<std::uint8_t>(value));
        if (comma == std::string_view::npos) return {};
        // After a trailing comma start equals the text's length, which substr allows, so "3,5,"
        // meets an empty field and is refused.
        start = comma + 1;
    }
}

// Gives the first number met a second time, as text, or "" when they are distinct. The bitset is
// indexed by the number itself, so none may exceed largestPool.
std::string repeated(const std::uint8_t* numbers, int count) {
    std::bitset<largestPool + 1> seen;
    for (int i = 0; i < count; ++i) {
        if (seen[numbers[i]]) return std::to_string(numbers[i]);
        seen[numbers[i]] = true;
    }
    return {};
}

std::string countError(int wanted, const char* what, int pool, std::string_view text,
                       std::size_t given) {
    return std::to_string(wanted) + what + std::to_string(pool) + " are needed, " +
           quotedInput(text) + " has " + std::to_string(given);
}

// Games with extra numbers that people play, to name in a hint.
constexpr Game gamesWithExtras[] = {{5, 50, 2, 12}, {5, 69, 1, 26}};

// A ticket with extras where the game has none: what to give --game. The numbers are known to
// be in the ticket's text only as counts and largest values.
std::string extrasGameHint(int mainCount, int mainLargest, int extraCount, int extraLargest) {
    for (const Game& game : gamesWithExtras) {
        // Counts must agree exactly, while the largest values need only fit the pools: five
        // numbers up to 35 with one extra of 7 fail the first entry on its two extras and match
        // the second.
        if (game.mainCount == mainCount && game.extraCount == extraCount &&
            mainLargest <= game.mainPool && extraLargest <= game.extraPool)
            return "give its game, e.g. --game " + gameText(game);
    }
    return "give its game, --game " + std::to_string(mainCount) + "/N+" +
           std::to_string(extraCount) + "/M with N and M the largest numbers of the two pools";
}

// Counts the comma-separated fields of `text`, and the largest whole number among them.
std::pair<int, int> fieldsAndLargest(std::string_view text) {
    std::vector<std::uint8_t> numbers;
    readNumbers(text, largestPool, numbers);
    // Counted from the commas and not from the numbers read, so an empty text is one field, with
    // largest 0.
    const int fields = static_cast<int>(std::count(text.begin(), text.end(), ',')) + 1;
    const int largest = numbers.empty() ? 0 : *std::max_element(numbers.begin(), numbers.end());
    return {fields, largest};
}

// The state moves on by a fixed odd step and the mixing works on a copy, so the same start gives
// the same sequence.
std::uint64_t splitMix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Numbers drawn at random from 1 to pool, none twice, as bits: number n at bit n - 1.
std::array<std::uint64_t, 2> randomNumbers(std::uint64_t& random, int count, int pool) {
    std::array<std::uint64_t, 2> taken{};
    for (int i = 0; i < count; ++i) {
        unsigned bit = 0;
        do {
            // Scales the upper 32 bits to 0 to pool - 1 without a division: with a pool of 50,
            // half of the 32-bit range gives bit 25, number 26. A bit already taken is drawn
            // again, so count must not exceed pool or the loop would not end.
            bit = static_cast<unsigned>(((splitMix(random) >> 32) * pool) >> 32);
        } while (taken[bit / 64] >> bit % 64 & 1);
        taken[bit / 64] |= std::uint64_t{1} << bit % 64;
    }
    return taken;
}

// `count` distinct numbers from 1 to `pool`, in ascending order. Where they are most of the pool
// the numbers left out are drawn instead, so that no draw waits long for a number not yet taken.
void pickDistinct(std::uint64_t& random, int count, int pool, std::uint8_t* out) {
    // 45 of 50 draws the 5 left out; 6 of 49 draws the 6 themselves. A count of 0 draws and writes
    // nothing.
    const bool leftOut = 2 * count > pool;
    std::array<std::uint64_t, 2> bits = randomNumbers(random, leftOut ? pool - count : count, pool);
    if (leftOut) {
        // Shifting a 64-bit value by 64 is undefined, so a full word is made apart. For a pool of
        // 70 the first mask is full and the second keeps 6 bits, numbers 65 to 70; without the
        // masks the complement would bring in numbers above the pool.
        const auto low = [](int size) {
            return size >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << size) - 1;
        };
        bits = {low(pool) & ~bits[0], low(std::max(0, pool - 64)) & ~bits[1]};
    }
    for (std::size_t w = 0; w < bits.size(); ++w) {
        // Taking and clearing the lowest set bit gives ascending order: bit 2 of the second word
        // is number 64 + 2 + 1 = 67.
        for (std::uint64_t word = bits[w]; word != 0; word &= word - 1)
            *out++ = static_cast<std::uint8_t>(w * 64 + std::countr_zero(word) + 1);
    }
}

}  // namespace

std::string addTicket(TicketSet& tickets, std::string_view text) {
    const Game& game = tickets.game;
    if (tickets.count >= mostTickets)
        return "more than " + std::to_string(mostTickets) + " tickets";
    const std::size_t plus = text.find('+');
    const std::string_view mainText = text.substr(0, plus);
    // Without this check the part after + would be dropped unseen, since a game without extras
    // reads mainText alone.
    if (plus != std::string_view::npos && game.extraCount == 0) {
        const auto [mainCount, mainLargest] = fieldsAndLargest(mainText);
        const auto [extraCount, extraLargest] = fieldsAndLargest(text.substr(plus + 1));
        return "the game " + gameText(game) + " has no extra numbers, " + quotedInput(text) +
               " has some after +: " +
               extrasGameHint(mainCount, mainLargest, extraCount, extraLargest);
    }
    std::vector<std::uint8_t> numbers;
    if (auto error = readNumbers(mainText, game.mainPool, numbers); !error.empty()) return error;
    if (numbers.size() != static_cast<std::size_t>(game.mainCount)) {
        return countError(game.mainCount, " numbers from 1 to ", game.mainPool, mainText,
                          numbers.size());
    }
    if (game.extraCount > 0) {
        if (plus == std::string_view::npos) {
            return countError(game.extraCount, " extra numbers after + from 1 to ", game.extraPool,
                              text, 0);
        }
        const std::string_view extraText = text.substr(plus + 1);
        // The extras join the main numbers in the same vector, so the count given in the message
        // below takes mainCount off again.
        if (auto error = readNumbers(extraText, game.extraPool, numbers); !error.empty())
            return error;
        if (numbers.size() != static_cast<std::size_t>(game.mainCount + game.extraCount)) {
            return countError(game.extraCount, " extra numbers after + from 1 to ", game.extraPool,
                              extraText, numbers.size() - game.mainCount);
        }
    }
    const std::string mainRepeat = repeated(numbers.data(), game.mainCount);
    if (!mainRepeat.empty()) {
        if (!isProgramGame(game)) {
            return mainRepeat + " is there twice; a ticket's numbers are distinct in " +
                   gameText(game);
        }
        tickets.repeats = true;
    }
    // Extras are compared among themselves, so an extra number may equal a main one.
    const std::string extraRepeat = repeated(numbers.data() + game.mainCount, game.extraCount);
    if (!extraRepeat.empty()) {
        return "the extra number " + extraRepeat +
               " is there twice; a ticket's numbers are distinct";
    }
    tickets.numbers.insert(tickets.numbers.end(), numbers.begin(), numbers.end());
    ++tickets.count;
    return {};
}

std::string addTicketsFile(TicketSet& tickets, const std::string& path) {
    if (path == "-") return addTicketsStream(tickets, std::cin, "standard input");
    // With an error code is_directory does not throw for a path it cannot look up; the path then
    // goes on to the open below, which reports the failure.
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored))
        return quotedInput(path) + " is a folder: give a file of tickets, one a line";
    std::ifstream file(path);
    if (!file) return "cannot read " + quotedInput(path) + ": " + std::strerror(errno);
    try {
        return addTicketsStream(tickets, file, escapedInput(path));
    } catch (const std::ios_base::failure&) {
        // The file's buffer throws on a read error whatever the stream's exception mask.
        return "cannot read " + quotedInput(path) + ": " + std::strerror(errno);
    }
}

std::string addTicketsStream(TicketSet& tickets, std::istream& in, const std::string& name) {
    std::streambuf& bytes = *in.rdbuf();
    std::string line;
    for (std::int64_t number = 1;; ++number) {
        line.clear();
        // sbumpc returns an int, so the byte 0xFF is not mistaken for the end of the file. A last
        // line without a line end is still taken, and the next round then ends the loop.
        int byte = bytes.sbumpc();
        if (byte == std::char_traits<char>::eof()) break;
        // A line is read only up to its bound, so that a file without line ends cannot fill
        // the memory.
        while (byte != std::char_traits<char>::eof() && byte != '\n') {
            // Tested before the byte is added, so a line of exactly 4096 bytes passes, its line
            // end not counted.
            if (line.size() == mostTicketLineBytes) {
                return name + " line " + std::to_string(number) + ": longer than " +
                       std::to_string(mostTicketLineBytes) + " bytes";
            }
            line += static_cast<char>(byte);
            byte = bytes.sbumpc();
        }
        std::string_view text = line;
        // Editors on some systems begin a UTF-8 file with a byte-order mark.
        if (number == 1 && text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
        text = trimmed(text.substr(0, text.find('#')));
        if (text.empty()) continue;
        // Reading stops at the first wrong line; tickets from the lines before it stay in the set.
        // Blank and comment lines count in the line number.
        if (auto error = addTicket(tickets, text); !error.empty())
            return name + " line " + std::to_string(number) + ": " + error;
    }
    if (in.bad()) return "cannot read " + name;
    return {};
}

void addQuickPicks(TicketSet& tickets, std::int64_t count, std::uint64_t seedBits) {
    const Game& game = tickets.game;
    std::uint64_t random = seedBits;
    // Kept as an index because resize may move the bytes; the pointer is taken after it.
    const std::size_t first = tickets.numbers.size();
    tickets.numbers.resize(first + static_cast<std::size_t>(count * tickets.width()));
    std::uint8_t* out = tickets.numbers.data() + first;
    for (std::int64_t i = 0; i < count; ++i) {
        // One random state runs through the main and extra numbers of ticket after ticket, so
        // changing the order of these calls changes the tickets a seed gives.
        pickDistinct(random, game.mainCount, game.mainPool, out);
        pickDistinct(random, game.extraCount, game.extraPool, out + game.mainCount);
        out += tickets.width();
    }
    tickets.count += count;
}

std::string ticketText(const TicketSet& tickets, std::int64_t index) {
    const std::uint8_t* numbers = tickets.ticket(index);
    std::string text;
    for (int i = 0; i < tickets.width(); ++i) {
        // Without extras i stays below mainCount, so no + is written.
        if (i > 0) text += i == tickets.game.mainCount ? "+" : ",";
        text += std::to_string(numbers[i]);
    }
    return text;
}

}  // namespace zelkpick
