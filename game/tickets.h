#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "game/game.h"

namespace zelkpick {

// The tickets of a run, each its main numbers then its extra numbers, packed one after another.
struct TicketSet {
    Game game;
    std::int64_t count = 0;
    std::vector<std::uint8_t> numbers;
    bool repeats = false;  // some ticket has a main number twice (the program's game allows it)

    int width() const { return game.mainCount + game.extraCount; }
    const std::uint8_t* ticket(std::int64_t index) const {
        return numbers.data() + index * width();
    }
};

// The most tickets a run takes, so that the tickets and their bit planes fit in memory.
inline constexpr std::int64_t mostTickets = 10'000'000;

// Adds one ticket written as "3,11,19,27,35+7"; returns what is wrong with it, or "".
std::string addTicket(TicketSet& tickets, std::string_view text);

// The longest line a tickets file may have: a ticket of 99 numbers and a comment fit well.
inline constexpr std::size_t mostTicketLineBytes = 4096;

// Adds a ticket from each line of the file, standard input for "-" (blank lines and # comments
// skipped); returns what is wrong, naming the line, or "".
std::string addTicketsFile(TicketSet& tickets, const std::string& path);
// The same for lines read from `in`, which the messages call `name`.
std::string addTicketsStream(TicketSet& tickets, std::istream& in, const std::string& name);

// Adds `count` tickets of distinct numbers chosen at random from the seed's bits.
void addQuickPicks(TicketSet& tickets, std::int64_t count, std::uint64_t seedBits);

// "5,12,33,7,41,2" or "3,11,19,27,35+7".
std::string ticketText(const TicketSet& tickets, std::int64_t index);

}  // namespace zelkpick
