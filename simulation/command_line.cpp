/*
 * Turns argv into a CommandLine that says which mode to run, or that the program ends here and
 * with what status. The add functions register options on one CLI11 app, bind them to fields of
 * the line, and keep in Options the pointers that later checks need. readCommandLine then parses
 * and decides in a fixed order: errors of the parser, option names taken as values, a merge, a
 * study, headless options without tickets, and last the seed of the interactive run. Each step
 * returns early, so a later one may rely on the earlier ones having passed.
 */
#include "simulation/command_line.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>
#include <vector>

#include "engines/kernels_chosen.h"
#include "report/report_writers.h"
#include "simulation/command_line_voice.h"
#include "simulation/draw_pace.h"
#include "study/option_values.h"

namespace zelkpick {

namespace {

const char* const description =
    "zelkpick: a lottery simulator. Type six numbers from 1 to 46; the program draws six of 46 "
    "until a draw matches all six. Press D to update the screen, Ctrl+C to stop. With --picks, "
    "--tickets or --quick-picks it runs headless instead: any game, many tickets, money and "
    "large studies, with a report.";

// The lines that begin with a blank are printed as they stand by wrapped(); the last paragraph is
// filled to the help's width, so where its literal breaks does not matter.
const char* const footer =
    "Examples:\n"
    "  zelkpick --pace 500 --live\n"
    "  zelkpick --picks 5,12,33,7,41,2 --seed 1 --runs 100\n"
    "  zelkpick --game 5/50+2/12 --picks 3,11,19,27,35+7,9 --draws 1e6 --price 2.5\n"
    "\n"
    "man zelkpick describes every option and the report (in the source tree: man "
    "docs/zelkpick.1).";

// A count in the one number syntax of every count option ("2000", "2e3"), handed on in
// digits.
CLI::Validator wholeNumber(std::int64_t least, std::int64_t most) {
    // The validator rewrites its text: 2e3 goes on to the option's field as 2000. Options must
    // attach it with transform, because check makes a validator non-modifying and the field would
    // get the text as typed. The string returned is the refusal, and an empty one means that the
    // value is accepted.
    return CLI::Validator(
        [least, most](std::string& text) -> std::string {
            const OptionValue<std::int64_t> value = parseWhole(text, least, most);
            if (!value.value) return value.error;
            text = std::to_string(*value.value);
            return {};
        },
        "");
}

CLI::Validator engineName() {
    return CLI::Validator(
        [](const std::string& text) -> std::string {
            // The match is exact, so Fast is refused. As nothing but these two words gets through,
            // readCommandLine need only compare with literal and can take the rest as fast.
            if (text == "fast" || text == "literal") return {};
            return "\"" + text + "\" is not an engine: fast or literal";
        },
        "");
}

// The options and where each value goes.
struct Options {
    std::string engine = "fast";
    // The app owns the options; these pointers are null until the add functions have run and are
    // valid while the app lives.
    CLI::Option* picks = nullptr;
    CLI::Option* tickets = nullptr;
    CLI::Option* quickPicks = nullptr;
    CLI::Option* pace = nullptr;
    CLI::Option* live = nullptr;
    std::vector<CLI::Option*> needTickets;  // headless options that need tickets to play
};

// CLI11 keeps references to the bound fields and writes to them during the parse, so `line` and
// `options` must outlive it. --seed and --engine serve both the interactive run and a study, and
// so are not put in needTickets.
void addGeneral(CLI::App& app, CommandLine& line, Options& options) {
    app.set_help_flag("-h,--help", "Print this help and exit")->group("General");
    // The version text is made by a callback, so kernelsChosen is called only when --version is
    // given.
    app.set_version_flag("--version",
                         [] { return "zelkpick " ZELKPICK_VERSION "\n" + kernelsChosen(); })
        ->description("Print the version and the draw kernels chosen, and exit")
        ->group("General");
    app.add_option("--seed", line.headless.seed,
                   "Seed the generator with X instead of the time of day, so a run repeats "
                   "(for philox a whole number)")
        ->type_name("X")
        ->group("General");
    app.add_option("--engine", options.engine,
                   "The draw engine: fast (the default) or literal, the plain reference loop")
        ->type_name("fast|literal")
        ->check(engineName())
        ->group("General");
}

void addWatching(CLI::App& app, CommandLine& line, Options& options) {
    // The group is more than a heading in --help: excludesText compares groups to tell a watching
    // option from a headless one, so --pace and --live must not share a group with the ticket
    // options.
    const char* group = "Watching the interactive run";
    options.pace = app.add_option("--pace", line.program.watching.pace,
                                  "Make at most N draws a second (1 to 10^9), spread evenly over "
                                  "time, to watch the run")
                       ->type_name("N")
                       ->transform(wholeNumber(1, fastestPace))
                       ->group(group);
    options.live = app.add_flag("--live", line.program.watching.live,
                                "Refresh the panel at every tick of the clock (about 18 a second), "
                                "not only on D")
                       ->group(group);
}

// The headless run has no screen to watch.
void excludeWatching(Options& options) {
    // Needs addWatching and addTickets to have run, since it uses their five pointers without a
    // test. CLI11 records an exclusion on both options, so one call covers either order on the
    // command line.
    for (CLI::Option* headlessOnly : {options.picks, options.tickets, options.quickPicks}) {
        options.pace->excludes(headlessOnly);
        options.live->excludes(headlessOnly);
    }
}

void addTickets(CLI::App& app, CommandLine& line, Options& options) {
    const char* group = "Headless: the tickets (any of the first three runs without the screen)";
    HeadlessArguments& headless = line.headless;
    // Each --picks takes exactly one word and repeats are all kept. Without the limit a list
    // option would go on taking the words after it; with it, the 12 and 33 of "--picks 5 12 33"
    // are left over, and extrasText can show how to join them.
    options.picks = app.add_option("--picks", headless.picks,
                                   "A ticket, e.g. 5,12,33,7,41,2 or 3,11,19,27,35+7,9 (extras "
                                   "after +); once for each ticket")
                        ->type_name("TICKET")
                        ->expected(1)
                        ->allow_extra_args(false)
                        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
                        ->group(group);
    options.tickets = app.add_option("--tickets", headless.ticketsFile,
                                     "One ticket a line of FILE; blank lines and # comments "
                                     "are left out")
                          ->type_name("FILE")
                          ->group(group);
    options.quickPicks = app.add_option("--quick-picks", headless.quickPicks,
                                        "Add N tickets chosen at random from the seed")
                             ->type_name("N")
                             ->group(group);
    // A game does not start a headless run by itself, so --game is listed as needing tickets:
    // given alone it is refused, not silently ignored by the interactive run.
    options.needTickets.push_back(
        app.add_option("--game", headless.game,
                       "The game: K numbers of 1 to N, and E extras of 1 to M (default 6/46)")
            ->type_name("K/N+E/M")
            ->group(group));
}

// Headless options, which a run needs tickets for, shown under `group` in --help.
void needingTickets(Options& options, const char* group, const std::vector<CLI::Option*>& added) {
    // The heading and the ticket rule are set in one place. A headless option registered without
    // passing through here would have to be added to needTickets by hand, or the interactive run
    // would start and ignore it.
    for (CLI::Option* option : added)
        options.needTickets.push_back(option->group(group));
}

void addRun(CLI::App& app, CommandLine& line, Options& options) {
    const char* group = "Headless: the run";
    HeadlessArguments& headless = line.headless;
    // Of these only --threads is range-checked by the parser, and only it goes to `study`; the
    // others go to `headless` without a validator.
    needingTickets(
        options, group,
        {app.add_option("--draws", headless.draws,
                        "Make exactly N draws (3000000000 or 3e9), not stopping at a jackpot")
             ->type_name("N"),
         app.add_option("--runs", headless.runs,
                        "N runs to the jackpot one after another, and the spread of their waits")
             ->type_name("N"),
         app.add_option("--threads", line.study.threads,
                        "Draw on N threads (default: the cores it may run on); the results are "
                        "the same")
             ->type_name("N")
             ->transform(wholeNumber(1, 1024)),
         app.add_option("--generator", headless.generator,
                        "program (the default) or philox, a counter-based generator for large "
                        "studies")
             ->type_name("program|philox"),
         app.add_flag("--cycle", headless.cycle,
                      "Also walk the program generator's whole draw cycle (6/46, one ticket)")});
}

void addMoney(CLI::App& app, CommandLine& line, Options& options) {
    const char* group = "Headless: money";
    HeadlessArguments& headless = line.headless;
    // --prize repeats as --picks does: two tiers are given as --prize 6=1000000 --prize 5=500, one
    // TIER=AMOUNT after each.
    needingTickets(
        options, group,
        {app.add_option("--price", headless.price,
                        "What a ticket costs for one draw, e.g. 2 or 2.50")
             ->type_name("AMOUNT"),
         app.add_option("--prize", headless.prizes,
                        "What a tier pays, e.g. 6=1000000 or 5+1=250; once for each tier")
             ->type_name("TIER=AMOUNT")
             ->expected(1)
             ->allow_extra_args(false)
             ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll),
         app.add_option("--draws-per-week", headless.drawsPerWeek,
                        "Draws a week (default 2; 0.5 for a draw a fortnight), for the years and "
                        "the savings")
             ->type_name("X"),
         app.add_option("--interest", headless.interest,
                        "A savings rate in percent a year (default 0), to compare with")
             ->type_name("PERCENT")});
}

// The report's formats other than text, each from its writer; one of them at most.
std::vector<CLI::Option*> addFormats(CLI::App& app, ReportOptions& report) {
    std::vector<CLI::Option*> formats;
    // The callback holds references to `report` and to the writer, so both must last until the
    // parse is over. It runs only when the switch is given; otherwise report.format keeps the
    // value it started with.
    for (const ReportWriter& writer : reportWriters()) {
        if (writer.option.empty()) continue;
        formats.push_back(app.add_flag_callback(
            std::string(writer.option), [&report, &writer] { report.format = writer.name; },
            std::string(writer.help)));
    }
    // Every format is set against every other one. The test for the same option is needed because
    // CLI11 throws when an option is made to exclude itself.
    for (CLI::Option* format : formats) {
        for (CLI::Option* other : formats) {
            if (other != format) format->excludes(other);
        }
    }
    return formats;
}

void addReport(CLI::App& app, CommandLine& line, Options& options) {
    const char* group = "Headless: the report";
    HeadlessArguments& headless = line.headless;
    // The formats come from the function that merge uses too; only here do they get the heading
    // and the ticket rule. Being registered first, they head the group in --help.
    needingTickets(options, group, addFormats(app, line.report));
    needingTickets(
        options, group,
        {app.add_option("--plot", headless.plot, "Draw the charts into FILE, a .png or .svg")
             ->type_name("FILE"),
         app.add_flag("--no-chart", headless.noChart, "Leave the charts out of the text report"),
         app.add_option("--save-tickets", headless.saveTickets,
                        "Write the tickets, quick picks included, to FILE as --tickets reads them")
             ->type_name("FILE"),
         app.add_option("--csv-tickets", headless.csvTickets,
                        "Write each ticket's odds to FILE as CSV, one row a ticket")
             ->type_name("FILE"),
         app.add_option("--csv-waits", headless.csvWaits,
                        "Write the waits of --runs to FILE as CSV, one row a run")
             ->type_name("FILE"),
         app.add_flag("--no-lists", headless.noLists,
                      "Leave the lists of tickets and of waits out of --json")});
}

void addPieces(CLI::App& app, CommandLine& line, Options& options) {
    const char* group = "Headless: past one machine (philox, --seed and --draws)";
    HeadlessArguments& headless = line.headless;
    // The heading's philox, --seed and --draws are no condition of the parse; what is checked in
    // this file is only that tickets are given.
    needingTickets(
        options, group,
        {app.add_option("--shard", headless.shard,
                        "Make only piece I of N (I from 0 to N-1) of the study's draws")
             ->type_name("I/N"),
         app.add_option("--range", headless.range, "Make only the draws FIRST to END-1")
             ->type_name("FIRST:END"),
         app.add_option("--save", headless.save, "Write the study's piece file, for zelkpick merge")
             ->type_name("FILE"),
         app.add_flag("--waits", headless.waits,
                      "Add the waits between the jackpots of the draws, as --runs gives them")});
}

// zelkpick merge FILE...: the report of a study from its piece files.
CLI::App* addMerge(CLI::App& app, CommandLine& line, MergeArguments& merge) {
    CLI::App* command =
        app.add_subcommand("merge", "Report a whole study from the files its pieces saved");
    // requiredText builds its refusal from this description, with the first letter made small, so
    // it has to read well after "merge needs".
    command->add_option("FILE", merge.files, "The piece files, as --save wrote them")->required();
    command->add_flag("--partial", merge.partial,
                      "Report the draws there are when pieces are missing, marked partial");
    // The format goes into the same line.report as a study's, while the command's other values go
    // into `merge`.
    addFormats(*command, line.report);
    command->add_option("--plot", merge.plot, "Draw the charts into FILE, a .png or .svg")
        ->type_name("FILE");
    command->add_flag("--no-chart", merge.noChart, "Leave the charts out of the text report");
    command->add_flag("--no-lists", merge.noLists,
                      "Leave the lists of tickets and of waits out of --json");
    command->add_option("--save-tickets", merge.saveTickets, "Write the tickets to FILE")
        ->type_name("FILE");
    command->add_option("--csv-tickets", merge.csvTickets, "Write each ticket's odds to FILE")
        ->type_name("FILE");
    command->add_option("--csv-waits", merge.csvWaits, "Write each run's wait to FILE (--waits)")
        ->type_name("FILE");
    return command;
}

// Options that only a headless run takes, given without tickets: the first of them.
const CLI::Option* headlessWithoutTickets(const Options& options) {
    // Goes by the order of registration, not of typing: "--draws 5 --game 6/46" without tickets
    // names --game, because addTickets runs before addRun.
    for (const CLI::Option* option : options.needTickets) {
        if (option->count() > 0) return option;
    }
    return nullptr;
}

// Takes the message without a newline and returns the status, so that a caller can print and set
// exitStatus in one statement.
int refuse(const std::string& message) {
    std::fprintf(stderr, "zelkpick: %s\n", message.c_str());
    return 2;
}

}  // namespace

std::string leftOutText(const HeadlessArguments& arguments) {
    if (arguments.interest && !arguments.price)
        return "--interest is left out: the savings grow what the tickets cost, so give --price "
               "too";
    return {};
}

CommandLine readCommandLine(int argc, char** argv, unsigned defaultThreads) {
    CommandLine line;
    // Has to be set before the parse: --threads is bound to this field and overwrites it only when
    // given.
    line.study.threads = defaultThreads;
    CLI::App app{description, "zelkpick"};
    // The formatter, the help flag and the failure message are set before addMerge, because a
    // CLI11 subcommand copies them from its parent when it is created. Set later, they would not
    // reach "zelkpick merge".
    app.formatter(std::make_shared<HelpFormatter>());
    app.footer(footer);
    // app.exit calls this for mistakes only; --help and --version also arrive as exceptions but
    // print their own text.
    app.failure_message([](const CLI::App* failed, const CLI::Error& error) {
        return "zelkpick: " + refusalText(*failed, error) + "\n";
    });
    Options options;
    addGeneral(app, line, options);
    addWatching(app, line, options);
    addTickets(app, line, options);
    addRun(app, line, options);
    addMoney(app, line, options);
    addReport(app, line, options);
    addPieces(app, line, options);
    MergeArguments merge;
    const CLI::App* mergeCommand = addMerge(app, line, merge);
    excludeWatching(options);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // Help and version end well; every mistake on the command line is status 2, as a bad
        // --picks is.
        const int status = app.exit(error);
        // CLI11 has a code for each kind of mistake, such as 109 for words left over; all of them
        // but 0 become 2.
        line.exitStatus = status == 0 ? 0 : 2;
        return line;
    }
    // CLI11 hands an option that needs a value the next word, whatever it is: "--seed --live"
    // parses, with --live as the seed and the live flag unset. This must come before a mode is
    // chosen, because the option taken as a value is not counted as given.
    if (std::string taken = optionAsValueText(app); !taken.empty()) {
        line.exitStatus = refuse(taken);
        return line;
    }
    if (mergeCommand->parsed()) {
        // The app still refers to `merge` but writes to it only while parsing, so the value can be
        // moved out now. The return leaves line.isStudy false; line.merge alone marks this mode.
        line.merge = std::move(merge);
        return line;
    }
    // The one word of --engine is copied to three places, which have to agree whichever mode runs.
    line.program.engine = options.engine == "literal" ? DrawEngine::literal : DrawEngine::fast;
    line.study.engine = line.program.engine;
    line.headless.literalEngine = line.program.engine == DrawEngine::literal;
    // Being given decides, not the value: "--quick-picks 0" makes a study as well, and its number
    // is left for the study to judge.
    line.isStudy =
        options.picks->count() + options.tickets->count() + options.quickPicks->count() > 0;
    // A study leaves with its seed still in `headless`; the parseSeedOption call below serves the
    // interactive run alone, as does the check for options that need tickets.
    if (line.isStudy) return line;
    if (const CLI::Option* option = headlessWithoutTickets(options)) {
        line.exitStatus = refuse(option->get_name() + " needs --picks, --tickets or --quick-picks");
        return line;
    }
    const OptionValue<double> seed = parseSeedOption(line.headless.seed);
    if (!seed.error.empty()) {
        line.exitStatus = refuse(seed.error);
        return line;
    }
    line.program.seed = seed.value;
    return line;
}

}  // namespace zelkpick
