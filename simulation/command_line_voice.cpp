/*
 * Words CLI11's errors and help in the program's own way. refusalText picks a function by the
 * error's class; each finds the option and its values in the app's state after the failed parse or
 * in the English text of CLI11's message. What they cannot place falls back to that message with a
 * pointer to --help, so a change in CLI11's wording costs the better answer but not the refusal.
 * HelpFormatter replaces parts of CLI11's help and fills its texts with wrapped(), and it shares
 * commandUsage with the refusals.
 */
#include "simulation/command_line_voice.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <vector>

#include "game/input_text.h"

namespace zelkpick {

namespace {

constexpr std::size_t helpWidth = 80;
constexpr std::size_t optionColumn = 26;

const char* const seeHelp = "zelkpick --help lists the options";

// Letters to change, add or remove to turn one word into the other.
std::size_t editDistance(std::string_view from, std::string_view to) {
    // One row of the table is kept: after round i, row[j] is the distance from the first i letters
    // of `from` to the first j of `to`. At the start i is 0, and j letters must be added. So
    // "piks" is 1 away from "picks", while two swapped letters cost 2.
    std::vector<std::size_t> row(to.size() + 1);
    for (std::size_t j = 0; j <= to.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= from.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= to.size(); ++j) {
            // Saved before row[j] is overwritten, because the next column needs it as its
            // diagonal; read later, it would already belong to the new row.
            const std::size_t above = row[j];
            row[j] = std::min(
                {row[j] + 1, row[j - 1] + 1, diagonal + (from[i - 1] == to[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[to.size()];
}

// Digits, commas, + and blanks: numbers meant for a ticket.
bool looksLikeNumbers(std::string_view text) {
    // At least one digit is required, so a lone comma or + does not pass. A minus sign or a point
    // rules the text out, as in 2.5.
    return !text.empty() && text.find_first_not_of("0123456789,+ ") == std::string_view::npos &&
           text.find_first_of("0123456789") != std::string_view::npos;
}

// The long options and the subcommands.
std::vector<std::string> longNames(const CLI::App& app) {
    std::vector<std::string> names;
    // Short names are left out, so -h is never suggested.
    for (const CLI::Option* option : app.get_options()) {
        for (const std::string& name : option->get_lnames())
            names.push_back("--" + name);
    }
    // The filter that accepts everything matters: without one, get_subcommands returns only the
    // commands found on the command line. Their names carry no dashes, by which extrasText tells
    // them from options.
    for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; }))
        names.push_back(command->get_name());
    return names;
}

// "zelkpick merge FILE ... [OPTIONS]": a subcommand with its positional values.
std::string commandUsage(const CLI::App& command) {
    std::string usage = "zelkpick " + command.get_name();
    for (const CLI::Option* option : command.get_options()) {
        if (option->get_positional())
            usage +=
                " " + option->get_name() + (option->get_items_expected_max() > 1 ? " ..." : "");
    }
    return usage + " [OPTIONS]";
}

// A subcommand's value that is missing: "merge needs the piece files, ...".
std::string requiredText(const CLI::App& app, const CLI::Error& error) {
    const std::string what = error.what();
    // From "FILE is required" this takes FILE and looks it up in the commands used. The option's
    // description then completes the sentence: "merge needs the piece files, as --save wrote them:
    // zelkpick merge FILE ... [OPTIONS]".
    const std::string missing = what.substr(0, what.find(" is required"));
    for (const CLI::App* command : app.get_subcommands()) {
        const CLI::Option* option = command->get_option_no_throw(missing);
        if (option == nullptr) continue;
        std::string needs = option->get_description();
        if (!needs.empty()) needs[0] = static_cast<char>(std::tolower(needs[0]));
        return command->get_name() + " needs " + needs + ": " + commandUsage(*command);
    }
    return escapedInput(what) + ": " + seeHelp;
}

// The numbers joined by `between`, the blanks in them too.
std::string joined(std::span<const std::string> words, char between) {
    std::string text;
    for (const std::string& word : words)
        text += (text.empty() ? "" : std::string(1, between)) + word;
    // A quoted word can hold several numbers: "5 12" and "33" joined by a comma become 5,12,33.
    std::replace(text.begin(), text.end(), ' ', between);
    return text;
}

// A --picks value that is one number alone, the first of a ticket typed with blanks.
std::optional<std::string> lonePick(const CLI::App& app) {
    const CLI::Option* picks = app.get_option_no_throw("--picks");
    if (picks == nullptr) return std::nullopt;
    // A value with a comma, a + or a blank is more than one number and is passed over; of several
    // lone numbers the first is returned.
    for (const std::string& value : picks->results()) {
        if (looksLikeNumbers(value) && value.find_first_of(",+ ") == std::string::npos)
            return value;
    }
    return std::nullopt;
}

// Where the options of `app` are listed: the program's, or a subcommand's own.
std::string helpHint(const CLI::App& app) {
    if (app.get_parent() == nullptr) return seeHelp;
    return "zelkpick " + app.get_name() + " --help lists its options";
}

// The words the parser did not take: an unknown option, or values with no option before them.
std::string extrasText(const CLI::App& top) {
    // A subcommand's words are its own, matched against its options.
    const std::vector<CLI::App*> commands = top.get_subcommands();
    const CLI::App& app = commands.empty() ? top : *commands.front();
    std::vector<std::string> extras = app.remaining(true);
    std::erase(extras, "--");  // the end of the options, not a word of them
    // Taking out "--" can leave nothing to name, and the code below needs at least one word.
    if (extras.empty()) return "an argument was not expected: " + helpHint(app);
    if (std::all_of(extras.begin(), extras.end(), looksLikeNumbers)) {
        // For "--picks 5 12 33" the option took 5 and the parser left 12 and 33, so the answer
        // shows --picks 5,12,33, ready to be typed. Without a lone number in --picks, the words
        // left over are taken as the whole ticket.
        if (const std::optional<std::string> first = lonePick(app)) {
            return "--picks takes a ticket's numbers joined by commas: --picks " + *first + "," +
                   joined(extras, ',');
        }
        return quotedInput(joined(extras, ' ')) +
               " is not an option: to play these numbers, give --picks " + joined(extras, ',');
    }
    // Some word here is not a number, or the branch above would have returned, so the iterator can
    // be dereferenced. Only the part before = is compared: --sed=4 is looked up as --sed.
    const auto unknown = std::find_if_not(extras.begin(), extras.end(), looksLikeNumbers);
    const std::string typed = unknown->substr(0, unknown->find('='));
    const std::string near = nearestOption(typed, longNames(app));
    if (typed.starts_with("-")) {
        const std::string shown = escapedInput(typed);
        if (!near.empty()) return shown + " is not an option; did you mean " + near + "?";
        return shown + " is not an option: " + helpHint(app);
    }
    // The kind is read from the suggestion, since the typed word has no dash: "pace" is near
    // --pace and so is called an option, "merg" is near merge and is called a command.
    const char* what = near.starts_with("-") ? " is not an option" : " is not a command";
    if (!near.empty()) return quotedInput(typed) + what + "; did you mean " + near + "?";
    return quotedInput(typed) + " is not an option (options start with --): " + helpHint(app);
}

// The option an error of the parser names first ("--seed: ...", "--pace excludes ...").
const CLI::Option* namedOption(const CLI::App& app, const CLI::Error& error) {
    const std::string what = error.what();
    // Stops at the first colon or blank, whichever comes first, so both forms of message yield the
    // bare name.
    const std::string name = what.substr(0, what.find_first_of(": "));
    return app.get_option_no_throw(name);
}

std::string mismatchText(const CLI::App& app, const CLI::Error& error) {
    const CLI::Option* option = namedOption(app, error);
    if (option == nullptr) return escapedInput(error.what()) + ": " + seeHelp;
    const std::string name = option->get_name();
    const std::vector<std::string>& values = option->results();
    // More than one value means that a single-value option was repeated: --seed given with 1, 2
    // and 3 is listed as "1, 2 and 3", each quoted, and called given 3 times. With one value or
    // none, the answer shows the option with its type name, as in "--seed X".
    if (values.size() > 1) {
        std::string given;
        for (std::size_t i = 0; i < values.size(); ++i)
            given += (i == 0                   ? ""
                      : i + 1 == values.size() ? " and "
                                               : ", ") +
                     quotedInput(values[i]);
        const std::string times =
            values.size() == 2 ? "twice" : std::to_string(values.size()) + " times";
        return name + " is given " + times + " (" + given + "): give it once";
    }
    return name + " needs a value: " + name + " " + option->get_type_name();
}

// A value the parser could not take: a value given to a switch ("--json=1" is taken, "--json=x"
// is not).
std::string conversionText(const CLI::App& app, const CLI::Error& error) {
    const std::string what = error.what();
    const std::string lead = "Could not convert: ";
    const std::size_t equals = what.find(" = ");
    // In "Could not convert: --live = x" the name lies between the lead and the " = ", and the
    // value begins 3 characters after the latter's start. An expected maximum of 0 marks a switch;
    // other options get the general answer.
    if (what.starts_with(lead) && equals != std::string::npos) {
        const std::string name = what.substr(lead.size(), equals - lead.size());
        const CLI::Option* option = app.get_option_no_throw(name);
        if (option != nullptr && option->get_expected_max() == 0) {
            return name + " is a switch and takes no value, not " +
                   quotedInput(what.substr(equals + 3)) + ": give " + name + " alone";
        }
    }
    return escapedInput(what) + ": " + seeHelp;
}

// Options that exclude each other: --pace and --live watch the screen, which a headless run does
// not have; the report has one format.
std::string excludesText(const CLI::App& app, const CLI::Error& error) {
    // The pair is found from what was given, not from the error's text. Options come in the order
    // of registration, and addWatching runs before addTickets, so in a pair from two groups
    // `option` is the watching one; with the order changed the sentence would name them the wrong
    // way round.
    for (const CLI::Option* option : app.get_options()) {
        if (option->count() == 0) continue;
        for (const CLI::Option* other : option->get_excludes()) {
            if (other->count() == 0) continue;
            if (option->get_group() != other->get_group()) {
                return option->get_name() + " watches the interactive screen, and " +
                       other->get_name() + " runs headless with no screen: leave one of them out";
            }
            return option->get_name() + " and " + other->get_name() +
                   " do not go together: give one of them";
        }
    }
    return escapedInput(error.what()) + ": " + seeHelp;
}

}  // namespace

std::string nearestOption(std::string_view typed, std::span<const std::string> names) {
    // For a word of dashes alone the search returns npos; the minimum turns that into the whole
    // length, as remove_prefix must not go past the end.
    typed.remove_prefix(std::min(typed.find_first_not_of('-'), typed.size()));
    if (typed.empty()) return {};
    const auto bare = [](std::string_view name) {
        name.remove_prefix(std::min(name.find_first_not_of('-'), name.size()));
        return name;
    };
    // One or two letters say too little to be a few letters away from anything: only the one
    // name they begin is near.
    if (typed.size() < 3) {
        std::string only;
        for (const std::string& name : names) {
            if (!bare(name).starts_with(typed)) continue;
            // A second match makes the beginning ambiguous: "se" gives --seed, but "sa" begins
            // both --save and --save-tickets and gives nothing.
            if (!only.empty()) return {};
            only = name;
        }
        return only;
    }
    std::string best;
    // Starts one above the largest distance allowed, as the test below is strict: up to 11 letters
    // may be 2 away, 12 letters 3. Among equally near names the first is kept.
    std::size_t bestDistance = std::max<std::size_t>(2, typed.size() / 4) + 1;
    for (const std::string& name : names) {
        // A beginning wins at once, even over a closer name found earlier: "quick" gives
        // --quick-picks, though it is 6 letters away.
        if (bare(name).starts_with(typed)) return name;
        const std::size_t distance = editDistance(typed, bare(name));
        if (distance < bestDistance) {
            bestDistance = distance;
            best = name;
        }
    }
    return best;
}

std::string optionAsValueText(const CLI::App& top) {
    std::vector<const CLI::App*> apps = {&top};
    for (const CLI::App* command : top.get_subcommands())
        apps.push_back(command);
    for (const CLI::App* app : apps) {
        const std::vector<std::string> names = longNames(*app);
        for (const CLI::Option* option : app->get_options()) {
            for (const std::string& value : option->results()) {
                // Cut at = so that --runs=5 is known as --runs. A value that begins with -- but
                // names no option of this app is let through.
                const std::string word = value.substr(0, value.find('='));
                if (!word.starts_with("--") ||
                    std::find(names.begin(), names.end(), word) == names.end())
                    continue;
                return option->get_name() + " needs a value before " + word + ": " +
                       option->get_name() + " " + option->get_type_name();
            }
        }
    }
    return {};
}

std::string refusalText(const CLI::App& app, const CLI::Error& error) {
    // Comes first because a missing value shows up as some other error: in "--pace --live" the
    // parser offers --live to the number check, which would complain of a bad number. The answer
    // is instead that --pace needs a value before --live.
    if (std::string taken = optionAsValueText(app); !taken.empty()) return taken;
    if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) return extrasText(app);
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr)
        return mismatchText(app, error);
    if (dynamic_cast<const CLI::ExcludesError*>(&error) != nullptr) return excludesText(app, error);
    if (dynamic_cast<const CLI::ConversionError*>(&error) != nullptr)
        return conversionText(app, error);
    if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr) return requiredText(app, error);
    // CLI11 puts the option's name and a colon before the text a validator returned, so this
    // already reads as the program's own words.
    if (dynamic_cast<const CLI::ValidationError*>(&error) != nullptr) return error.what();
    return escapedInput(error.what()) + ": " + seeHelp;
}

std::string wrapped(std::string_view text, std::size_t width) {
    std::string out;
    // Where the current output line begins in `out`; the difference from out.size() is that line's
    // length so far.
    std::size_t lineStart = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        if (text[start] == '\n') {
            out += '\n';
            lineStart = out.size();
            ++start;
            continue;
        }
        // A line that starts with a blank (an example) is kept as it is.
        if (out.size() == lineStart && text[start] == ' ') {
            const std::size_t end = std::min(text.find('\n', start), text.size());
            out += text.substr(start, end - start);
            start = end;
            continue;
        }
        const std::size_t end = std::min(text.find_first_of(" \n", start), text.size());
        const std::string_view word = text.substr(start, end - start);
        const bool first = out.size() == lineStart;
        // The 1 is the blank before the word: at width 79, a line of 70 takes a word of 8 but not
        // of 9. A word longer than the width is not cut and stands on a line of its own.
        if (!first && out.size() - lineStart + 1 + word.size() > width) {
            out += '\n';
            lineStart = out.size();
        } else if (!first) {
            out += ' ';
        }
        out += word;
        // Steps over one blank but stops at a newline, so that the branch at the top of the loop
        // copies it and resets lineStart.
        start = end < text.size() && text[end] == ' ' ? end + 1 : end;
    }
    return out;
}

HelpFormatter::HelpFormatter() {
    column_width(optionColumn);
}

std::string HelpFormatter::make_description(const CLI::App* app) const {
    return wrapped(app->get_description(), helpWidth - 1) + "\n\n";
}

std::string HelpFormatter::make_usage(const CLI::App* app, std::string name) const {
    if (app->get_parent() != nullptr) return "Usage: " + commandUsage(*app) + "\n\n";
    // The interactive options are written out here, so a new one does not appear by itself; the
    // commands below are read from the app.
    std::string usage = "Usage: " + name +
                        " [--seed X] [--pace N] [--live] [--engine fast|literal]\n" + "       " +
                        name + " --picks TICKET ... [OPTIONS]\n";
    for (const CLI::App* command : app->get_subcommands([](const CLI::App*) { return true; }))
        usage += "       " + commandUsage(*command) + "\n";
    return usage + "\n";
}

std::string HelpFormatter::make_group(std::string group, bool positional,
                                      std::vector<const CLI::Option*> options) const {
    std::string out = group + ":\n";
    // make_option calls the two functions below for the type name and the description.
    for (const CLI::Option* option : options)
        out += make_option(option, positional);
    return out;
}

std::string HelpFormatter::make_option_opts(const CLI::Option* option) const {
    // A type size of 0 marks a switch. Only the type name is shown; the notes CLI11 would add,
    // such as which options exclude each other, are dropped.
    if (option->get_positional() || option->get_type_size() == 0 || option->get_type_name().empty())
        return {};
    return " " + option->get_type_name();
}

std::string HelpFormatter::make_option_desc(const CLI::Option* option) const {
    // What is left beside the option column: 80 - 1 - 26 = 53 characters.
    return wrapped(option->get_description(), helpWidth - 1 - optionColumn);
}

std::string HelpFormatter::make_footer(const CLI::App* app) const {
    return wrapped(app->get_footer(), helpWidth - 1) + "\n";
}

}  // namespace zelkpick
