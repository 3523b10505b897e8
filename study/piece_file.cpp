/*
 * Stores one piece of a study as a line of JSON and reads it back. Writing goes through a second
 * file that is renamed when complete. Reading first checks each field for its kind, then checks
 * the fields against one another, and throws at the first fault; parsePiece turns what was thrown
 * into a message. The tickets are kept as their texts and a count of quick picks, so pieceTickets
 * has to make them again, and a digest tells whether they came out the same.
 */
#include "study/piece_file.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "console/pending_file.h"
#include "engines/generators.h"

namespace zelkpick {

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* formatName = "zelkpick piece";

// An absent amount is written as null rather than left out, so that on reading a missing field
// still means a damaged file.
Json optionalCents(const std::optional<std::int64_t>& cents) {
    return cents ? Json(*cents) : Json(nullptr);
}

// Whether a value of the file is of the kind the field holds.
template <class Value>
bool ofKind(const Json& value) {
    // bool comes first because it also counts as an unsigned type. A real field takes whole
    // numbers too, and a signed field takes integers of either sign, while an unsigned one refuses
    // negatives.
    if constexpr (std::is_same_v<Value, bool>)
        return value.is_boolean();
    else if constexpr (std::is_same_v<Value, std::string>)
        return value.is_string();
    else if constexpr (std::is_floating_point_v<Value>)
        return value.is_number();
    else if constexpr (std::is_unsigned_v<Value>)
        return value.is_number_unsigned();
    else
        return value.is_number_integer();
}

// A field of the file, checked for its kind: a damaged file is refused with the field named.
struct Reader {
    // Only a reference: the parsed document must outlive the reader, and so must the nested values
    // that other readers are built on.
    const Json& json;

    const Json& at(const char* name) const {
        const auto found = json.find(name);
        if (found == json.end()) throw std::runtime_error(std::string("no field \"") + name + "\"");
        return *found;
    }
    template <class Value>
    Value get(const char* name) const {
        const Json& value = at(name);
        if (!ofKind<Value>(value))
            throw std::runtime_error(std::string("the field \"") + name + "\" is not of its kind");
        return value.get<Value>();
    }
    std::optional<std::int64_t> cents(const char* name) const {
        if (at(name).is_null()) return std::nullopt;
        return get<std::int64_t>(name);
    }
    template <class Value>
    std::vector<Value> list(const char* name) const {
        const Json& value = at(name);
        // The items are checked before the conversion, so one wrong item is reported with the name
        // of its list.
        const bool fits =
            value.is_array() && std::all_of(value.begin(), value.end(),
                                            [](const Json& item) { return ofKind<Value>(item); });
        if (!fits)
            throw std::runtime_error(std::string("the field \"") + name +
                                     "\" is not a list of its kind");
        return value.get<std::vector<Value>>();
    }
};

Stretch stretchOf(const Json& json) {
    const Reader reader{json};
    return {reader.get<std::uint64_t>("first"), reader.get<std::uint64_t>("end")};
}

// The message is built even when the check holds, so its text must not use what the check is there
// to rule out.
void check(bool good, const std::string& what) {
    if (!good) throw std::runtime_error(what);
}

Piece pieceFromJson(const Json& json) {
    check(json.is_object(), "not a JSON object");
    const Reader reader{json};
    // Tested ahead of the other fields, so that some other JSON object is called no piece file
    // instead of one with a missing field.
    check(json.value("format", "") == formatName, "not a zelkpick piece file");
    const auto version = reader.get<std::int64_t>("version");
    // Settled before the rest is read, since another format may have other fields.
    if (version != pieceFormat) {
        throw std::runtime_error("a piece file of format " + std::to_string(version) +
                                 ", and this zelkpick reads format " + std::to_string(pieceFormat) +
                                 ": make the piece again");
    }
    Piece piece;
    piece.generator = reader.get<std::string>("generator");
    const GeneratorEntry* generator = generatorNamed(piece.generator);
    check(generator != nullptr && generator->pieces,
          "the generator " + piece.generator + " makes no pieces");
    piece.seed = reader.get<std::uint64_t>("seed");
    const GameParse game = parseGame(reader.get<std::string>("game"));
    check(game.game.has_value(), "the game: " + game.error);
    piece.game = *game.game;

    const Reader tickets{reader.at("tickets")};
    piece.ticketCount = tickets.get<std::int64_t>("count");
    piece.ticketsDigest = tickets.get<std::string>("digest");
    piece.listedTickets = tickets.list<std::string>("listed");
    piece.quickPicks = tickets.get<std::int64_t>("quickPicks");

    const Reader money{reader.at("money")};
    piece.money.priceCents = money.cents("priceCents");
    piece.money.prizeCents = money.list<std::int64_t>("prizeCents");
    piece.money.drawsPerWeek = money.get<double>("drawsPerWeek");
    piece.money.interestHundredths = money.get<std::int64_t>("interestHundredths");

    piece.studyDraws = reader.get<std::uint64_t>("studyDraws");
    piece.asked = stretchOf(reader.at("asked"));
    piece.made = stretchOf(reader.at("made"));
    piece.stop = reader.get<std::string>("stop");
    piece.seconds = reader.get<double>("seconds");
    piece.threads = reader.get<unsigned>("threads");
    piece.tiers = reader.list<std::int64_t>("tiers");
    piece.spentCents = reader.cents("spentCents");
    piece.wonCents = reader.cents("wonCents");
    piece.waits = reader.get<bool>("waits");
    piece.jackpots = reader.list<std::uint64_t>("jackpots");
    // A file without a trace is accepted; one that is there must hold its limits.
    if (json.contains("trace")) {
        const Json& trace = reader.at("trace");
        check(trace.is_array() && trace.size() <= pieceTracePoints,
              "the trace is not a short list");
        std::int64_t last = 0;
        for (const Json& item : trace) {
            check(item.is_object(), "a point of the trace is not an object");
            const Reader point{item};
            TallyPoint read{point.get<std::int64_t>("draws"), point.list<std::int64_t>("tiers")};
            // Draws count from the start of the piece and may not go back. The tier lists must be
            // of equal length, because the merge adds them index by index. This needs made and
            // tiers to have been read already.
            check(read.draws >= last &&
                      read.draws <= static_cast<std::int64_t>(piece.made.draws()) &&
                      read.tiers.size() == piece.tiers.size(),
                  "a point of the trace is not within the draws made");
            last = read.draws;
            piece.trace.push_back(std::move(read));
        }
    }

    // What the fields must say of one another.
    check(piece.ticketCount >= 1, "no tickets");
    check(piece.asked.first < piece.asked.end && piece.asked.end <= piece.studyDraws,
          "the stretch asked is not within the study's draws");
    // A piece may stop early but not start late: of 100:200 asked, 100:160 passes and 110:160 does
    // not.
    check(piece.made.first == piece.asked.first && piece.made.end <= piece.asked.end,
          "the stretch made is not the beginning of the one asked");
    check(piece.tiers.size() == static_cast<std::size_t>(tierCount(piece.game)),
          "the tiers do not fit the game");
    // In each draw a ticket falls in exactly one tier, so 1000 draws of 3 tickets must give counts
    // that add up to 3000.
    std::int64_t checks = 0;
    for (const std::int64_t count : piece.tiers) {
        check(count >= 0, "a tier's count is negative");
        checks += count;
    }
    check(static_cast<std::uint64_t>(checks) ==
              piece.made.draws() * static_cast<std::uint64_t>(piece.ticketCount),
          "the tiers do not add up to the draws made for every ticket");
    check(piece.money.prizeCents.empty() || piece.money.prizeCents.size() == piece.tiers.size(),
          "the prizes do not fit the game");
    // The least draw the next jackpot may have. It moves one past each jackpot, so the list must
    // rise strictly: after 120 it is 121, and a second 120 is refused.
    std::uint64_t last = piece.made.first;
    for (std::size_t j = 0; j < piece.jackpots.size(); ++j) {
        check(piece.jackpots[j] >= last && piece.jackpots[j] < piece.made.end,
              "the jackpot draws are not in order within the stretch made");
        last = piece.jackpots[j] + 1;
    }
    check(piece.waits || piece.jackpots.empty(), "jackpot draws without --waits");
    return piece;
}

}  // namespace

// The order of the numbers counts too: the same tickets in another order give another digest, so
// rebuilding must keep the order.
std::string ticketsDigest(const TicketSet& tickets) {
    // FNV-1a over the game and the numbers: a check that two pieces played the same tickets.
    std::uint64_t hash = 0xcbf29ce484222325;
    const auto add = [&](std::uint8_t byte) {
        hash ^= byte;
        hash *= 0x100000001b3;
    };
    for (const char c : gameText(tickets.game))
        add(static_cast<std::uint8_t>(c));
    // A zero byte parts the game's text from the numbers, so that the end of one cannot pass for
    // the start of the other.
    add(0);
    for (const std::uint8_t number : tickets.numbers)
        add(number);
    // Sixteen hexadecimal digits and the closing zero. Leading zeros are kept, so the text has the
    // same length for each hash.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// The field names here must match those pieceFromJson asks for. The fields come out in the order
// they are set, since the JSON type keeps it.
std::string pieceJson(const Piece& piece) {
    Json json;
    json["format"] = formatName;
    json["version"] = pieceFormat;
    json["generator"] = piece.generator;
    json["seed"] = piece.seed;
    json["game"] = gameText(piece.game);
    json["tickets"] = {{"count", piece.ticketCount},
                       {"digest", piece.ticketsDigest},
                       {"listed", piece.listedTickets},
                       {"quickPicks", piece.quickPicks}};
    json["money"] = {{"priceCents", optionalCents(piece.money.priceCents)},
                     {"prizeCents", piece.money.prizeCents},
                     {"drawsPerWeek", piece.money.drawsPerWeek},
                     {"interestHundredths", piece.money.interestHundredths}};
    json["studyDraws"] = piece.studyDraws;
    json["asked"] = {{"first", piece.asked.first}, {"end", piece.asked.end}};
    json["made"] = {{"first", piece.made.first}, {"end", piece.made.end}};
    json["stop"] = piece.stop;
    json["seconds"] = piece.seconds;
    json["threads"] = piece.threads;
    json["tiers"] = piece.tiers;
    json["spentCents"] = optionalCents(piece.spentCents);
    json["wonCents"] = optionalCents(piece.wonCents);
    json["waits"] = piece.waits;
    json["jackpots"] = piece.jackpots;
    // Begun as an array, so that a piece without trace points writes an empty list and not null,
    // which the reader would refuse.
    Json trace = Json::array();
    for (const TallyPoint& point : piece.trace)
        trace.push_back({{"draws", point.draws}, {"tiers", point.tiers}});
    json["trace"] = std::move(trace);
    return json.dump() + "\n";
}

std::optional<std::string> writePieceFile(const std::string& path, const Piece& piece) {
    // Beside the file, so that the rename stays in one file system; removed if the write fails
    // or a signal ends the program meanwhile.
    PendingFile partial(path + ".partial");
    {
        // The inner block closes the stream before the file is renamed.
        std::ofstream out(partial.path(), std::ios::binary | std::ios::trunc);
        out << pieceJson(piece);
        // Without the flush, a failure to write the last buffered bytes would come up only when
        // the stream closes, after the test below.
        out.flush();
        if (!out) return "cannot write \"" + partial.path() + "\"";
    }
    // The final name is taken only once the text is complete, so a failed write leaves a file
    // already there as it was.
    if (const auto failure = partial.keepAs(path))
        return "cannot rename \"" + partial.path() + "\" to \"" + path + "\": " + *failure;
    return std::nullopt;
}

PieceRead parsePiece(const std::string& text) {
    try {
        return {pieceFromJson(Json::parse(text)), {}};
    } catch (const Json::exception& failure) {
        return {std::nullopt, std::string("damaged: ") + failure.what()};
    } catch (const std::runtime_error& failure) {
        return {std::nullopt, failure.what()};
    }
}

PieceRead readPieceFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The messages leave out the path; mergePieceFiles puts it in front.
    if (!in) return {std::nullopt, "cannot be read"};
    std::ostringstream text;
    text << in.rdbuf();
    return parsePiece(text.str());
}

// The listed tickets go in first and the quick picks after them, made from the piece's own seed.
// The digest depends on that order.
std::optional<TicketSet> pieceTickets(const Piece& piece, std::string& error) {
    TicketSet tickets;
    tickets.game = piece.game;
    for (const std::string& text : piece.listedTickets) {
        if (auto wrong = addTicket(tickets, text); !wrong.empty()) {
            error = "the ticket \"" + text + "\": " + wrong;
            return std::nullopt;
        }
    }
    // Checked before the picks are made, and as a subtraction, so that a huge count from the file
    // cannot overflow a sum.
    if (piece.quickPicks < 0 || piece.quickPicks > mostTickets - tickets.count) {
        error = "the quick picks' count is out of range";
        return std::nullopt;
    }
    addQuickPicks(tickets, piece.quickPicks, piece.seed);
    // Catches a ticket text, count or seed that was changed in the file, and quick picks that no
    // longer come out as they did when the piece was made.
    if (tickets.count != piece.ticketCount || ticketsDigest(tickets) != piece.ticketsDigest) {
        error = "its tickets do not give its digest";
        return std::nullopt;
    }
    return tickets;
}

}  // namespace zelkpick
