// A tickets file in one of a few games (the input's first byte picks it): every ticket taken
// has its numbers in the game's pools and reads back from its own text as the same ticket; a
// refusal names a line in one line of text.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "game/tickets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    constexpr std::array<zelkpick::Game, 4> games{
        {{6, 46, 0, 0}, {5, 50, 2, 12}, {1, 2, 0, 0}, {98, 99, 1, 1}}};
    zelkpick::TicketSet tickets;
    tickets.game = games[data[0] % games.size()];
    std::istringstream in(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    const std::string error = zelkpick::addTicketsStream(tickets, in, "the file");
    for (const char c : error) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) std::abort();
    }
    if (!error.empty() && error.rfind("the file line ", 0) != 0 && error != "cannot read the file")
        std::abort();
    for (std::int64_t t = 0; t < tickets.count; ++t) {
        zelkpick::TicketSet again;
        again.game = tickets.game;
        if (!zelkpick::addTicket(again, zelkpick::ticketText(tickets, t)).empty()) std::abort();
        for (int i = 0; i < tickets.width(); ++i) {
            if (again.ticket(0)[i] != tickets.ticket(t)[i]) std::abort();
        }
    }
    return 0;
}
