// The headless options as typed: the input's lines are --game, --picks, --price, --prize (one
// or more), --draws-per-week, --interest, --draws, --seed and --generator. Any of them gives a
// plan that holds together or one line that names the option; never a crash.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "study/headless_options.h"

namespace {

std::vector<std::string> linesOf(std::string_view text) {
    std::vector<std::string> lines;
    // The bound includes the size itself, so empty input gives one empty line and a final newline
    // is followed by one more: "a" and a newline give "a" and "". Taking the minimum also turns a
    // failed search into the end of the text.
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

void checkPlan(const zelkpick::HeadlessPlan& plan) {
    const zelkpick::TicketSet& tickets = plan.tickets;
    const zelkpick::Game& game = tickets.game;
    // The numbers of all tickets lie in one flat array, count times width long. This has to hold
    // before the loops below index into it.
    if (tickets.count < 1 ||
        tickets.numbers.size() != static_cast<std::size_t>(tickets.count * tickets.width()))
        std::abort();
    for (std::int64_t t = 0; t < tickets.count; ++t) {
        for (int i = 0; i < tickets.width(); ++i) {
            // A ticket holds its main numbers first and then the extra ones: with 5 of 50 and 2 of
            // 12, places 0 to 4 go up to 50 and places 5 and 6 up to 12.
            const int pool = i < game.mainCount ? game.mainPool : game.extraPool;
            if (tickets.ticket(t)[i] < 1 || tickets.ticket(t)[i] > pool) std::abort();
        }
    }
    const zelkpick::MoneyOptions& money = plan.report.money;
    // Leaving the prizes out altogether is allowed; a partial list is not.
    if (!money.prizeCents.empty() &&
        money.prizeCents.size() != static_cast<std::size_t>(zelkpick::tierCount(game)))
        std::abort();
    for (const std::int64_t prize : money.prizeCents) {
        if (prize < 0) std::abort();
    }
    // The draws per week are tested as a negated range, so that a NaN, which fails both
    // comparisons, aborts as well.
    if (money.interestHundredths < 0 || money.interestHundredths > 100000 ||
        !(money.drawsPerWeek >= 0.001 && money.drawsPerWeek <= 1000) ||
        (money.priceCents && *money.priceCents < 0))
        std::abort();
    if (plan.study.draws && *plan.study.draws < 1) std::abort();
    // The game reads back from its own text.
    const zelkpick::GameParse again = zelkpick::parseGame(zelkpick::gameText(game));
    if (!again.game || !(*again.game == game)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> lines =
        linesOf(std::string_view(reinterpret_cast<const char*>(data), size));
    const auto line = [&](std::size_t index) -> std::optional<std::string> {
        // A blank line counts as an option that was not given, so one input can leave out any
        // option and still set later ones.
        if (index >= lines.size() || lines[index].empty()) return std::nullopt;
        return lines[index];
    };
    zelkpick::HeadlessArguments arguments;
    arguments.game = line(0);
    // A blank second line still supplies one ticket's numbers, so the list of picks is never empty
    // here.
    arguments.picks.push_back(line(1).value_or("1,2,3,4,5,6"));
    arguments.price = line(2);
    for (std::size_t prize = 3; prize < 5; ++prize) {
        if (line(prize)) arguments.prizes.push_back(*line(prize));
    }
    arguments.drawsPerWeek = line(5);
    arguments.interest = line(6);
    arguments.draws = line(7);
    arguments.seed = line(8);
    arguments.generator = line(9);
    const zelkpick::HeadlessPlanParse parse = zelkpick::planHeadless(arguments);
    // Equal sides mean that the parse gave both a plan and an error, or neither; exactly one is
    // required.
    if (parse.plan.has_value() == !parse.error.empty()) std::abort();
    if (parse.plan) checkPlan(*parse.plan);
    for (const char c : parse.error) {
        // The cast matters where char is signed: a byte from 0x80 up would otherwise be negative
        // and be taken for a control character.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) std::abort();
    }
    // However long a typed value is, the refusal that may quote it has to stay short.
    if (parse.error.size() > 1024) std::abort();
    return 0;
}
