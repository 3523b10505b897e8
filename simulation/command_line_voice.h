#pragma once

#include <CLI/CLI.hpp>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zelkpick {

// The option among `names` ("--picks") nearest to what was typed ("--pick", "-picks",
// "--pick=1,2"): a prefix of it, or a few letters away; "" when none is near.
std::string nearestOption(std::string_view typed, std::span<const std::string> names);

// An option that took the next option as its value ("--seed --picks 1,2,3"): what it needs,
// in the words of refusalText; "" when none did.
std::string optionAsValueText(const CLI::App& app);

// What the parser's error means, in one line in the program's words with the fix, without the
// "zelkpick: " in front.
std::string refusalText(const CLI::App& app, const CLI::Error& error);

// --help within 80 columns: the descriptions wrapped under their column, the value names alone
// (N, FILE, K/N+E/M) and the footer's examples.
class HelpFormatter : public CLI::Formatter {
  public:
    HelpFormatter();
    std::string make_description(const CLI::App* app) const override;
    std::string make_usage(const CLI::App* app, std::string name) const override;
    std::string make_group(std::string group, bool positional,
                           std::vector<const CLI::Option*> options) const override;
    std::string make_option_opts(const CLI::Option* option) const override;
    std::string make_option_desc(const CLI::Option* option) const override;
    std::string make_footer(const CLI::App* app) const override;
};

// The text broken into lines of at most `width` columns at blanks, joined by newlines; the
// newlines already in it are kept.
std::string wrapped(std::string_view text, std::size_t width);

}  // namespace zelkpick
