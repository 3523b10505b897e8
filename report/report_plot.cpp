/*
 * Draws one page of charts with Cairo and writes it as a PNG or SVG picture. writePlot picks the
 * format from the name, has render draw into a temporary file beside the target, and gives that
 * file its final name once render reports success. drawCharts paints and scales the page, then
 * hands rectangles to two to four panels. A panel gets its plot area from framePanel, maps values
 * into it with its own toY, and adds ticks, data and a legend. The Cairo context carries colour,
 * line width, dash and font from one helper to the next.
 */
#include "report/report_plot.h"

#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <numbers>
#include <random>
#include <system_error>

#include "console/pending_file.h"
#include "report/report_format.h"

namespace zelkpick {

namespace {

struct Rgb {
    double r, g, b;
};
constexpr Rgb ink{0.1, 0.1, 0.1};
constexpr Rgb grid{0.85, 0.85, 0.85};
constexpr Rgb observedFill{0.18, 0.55, 0.34};
constexpr Rgb expectedLine{0.85, 0.55, 0.05};
constexpr Rgb drawsMark{0.80, 0.10, 0.10};
constexpr Rgb spentLine{0.80, 0.10, 0.10};
constexpr Rgb wonLine{0.18, 0.55, 0.34};

// A rectangle in page units. Cairo's y grows downwards, so the floor of a chart is y + h and
// larger values get smaller y.
struct Box {
    double x, y, w, h;
};

void colour(cairo_t* cr, Rgb c) {
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
}

enum class Align { left, centre, right };

// The width of a text in the plots' face, which it leaves selected.
double textWidth(cairo_t* cr, const std::string& s, double size, bool bold = false) {
    // The font must be selected before measuring, since Cairo measures with the context's current
    // face and size.
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, s.c_str(), &extents);
    return extents.x_advance;
}

// Writes s with its baseline at (x, y). The origin moves to that point before the rotation, so the
// alignment shift runs along the turned baseline and a rotated axis name stays centred. The font
// is selected before cairo_save, so it is still selected after the restore; legend measures its
// names with it.
void text(cairo_t* cr, double x, double y, const std::string& s, double size, Align align,
          bool bold = false, double angle = 0) {
    const double width = textWidth(cr, s, size, bold);
    const double shift = align == Align::left ? 0 : align == Align::centre ? width / 2 : width;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    cairo_move_to(cr, -shift, 0);
    cairo_show_text(cr, s.c_str());
    cairo_restore(cr);
}

// The labels of one axis in one style: grouped digits while its largest value has fewer than
// eight, else every label in millions (or billions, or trillions), which the axis's name says.
struct AxisStyle {
    double unit = 1;
    std::string in;  // ", in millions", for the axis's name
    explicit AxisStyle(double largest) {
        constexpr std::pair<double, const char*> units[] = {
            {1e12, ", in trillions"}, {1e9, ", in billions"}, {1e6, ", in millions"}};
        // Below ten million the unit stays 1 and the axis's name gets no addition.
        if (std::fabs(largest) < 1e7) return;
        for (const auto& [size, words] : units) {
            // The largest unit is tried first, and the axis must reach ten of it: 25,000,000 is
            // shown as 25 in millions, while 5,000,000,000 falls short of ten billions and is
            // shown as 5,000 in millions.
            if (std::fabs(largest) >= 10 * size) {
                unit = size;
                in = words;
                return;
            }
        }
    }

    std::string operator()(double value) const {
        const double shown = value / unit;
        // Whole values go without a decimal, so one axis may read 10, 12.5, 15.
        return groupedDecimal(shown, shown == std::floor(shown) ? 0 : 1);
    }
};

// A legend in the panel's top-left corner: each mark drawn as it stands in the chart, then its
// name.
enum class Mark { bar, line, dashed, dot };
struct LegendEntry {
    Mark mark;
    Rgb colour;
    std::string name;
};

// The legend in a row over the plot area, under the panel's title, where it hides no data.
void legend(cairo_t* cr, const Box& area, const std::vector<LegendEntry>& entries) {
    double x = area.x;
    // The row's centre line, 14 units above the plot area, in the space framePanel leaves under
    // the title.
    const double middle = area.y - 14;
    for (const LegendEntry& entry : entries) {
        colour(cr, entry.colour);
        switch (entry.mark) {
            case Mark::bar:
                cairo_rectangle(cr, x, middle - 6, 20, 12);
                cairo_fill(cr);
                break;
            case Mark::dot:
                cairo_arc(cr, x + 10, middle, 6, 0, 2 * std::numbers::pi);
                cairo_fill(cr);
                break;
            case Mark::line:
            case Mark::dashed: {
                const double dash[] = {6, 4};
                // A dash count of 0 means a solid line, so one path serves both kinds of mark.
                cairo_set_dash(cr, dash, entry.mark == Mark::dashed ? 2 : 0, 0);
                cairo_set_line_width(cr, 3);
                cairo_move_to(cr, x, middle);
                cairo_line_to(cr, x + 20, middle);
                cairo_stroke(cr);
                // The dash pattern stays in the context, so it is cleared here or the next strokes
                // would be dashed too.
                cairo_set_dash(cr, nullptr, 0, 0);
                break;
            }
        }
        colour(cr, ink);
        text(cr, x + 26, middle + 4, entry.name, 12, Align::left);
        cairo_text_extents_t extents;
        // Measured in the font that text has just left selected: 12 points, not bold.
        cairo_text_extents(cr, entry.name.c_str(), &extents);
        // Past the mark and its gap (26), the name itself, and 22 units of space before the next
        // entry.
        x += 26 + extents.x_advance + 22;
    }
}

// Evenly spaced round values over [0, top]: steps of 1, 2 or 5 times a power of ten.
double tickStep(double top) {
    // Aims at no more than five steps up to top. For 730 the rough step is 146 and the power 100;
    // 100 is too small, so the step is 200. The floor of 1e-9 keeps the logarithm finite when top
    // is 0.
    const double rough = std::max(top, 1e-9) / 5;
    const double power = std::pow(10, std::floor(std::log10(rough)));
    for (const double m : {1.0, 2.0, 5.0})
        if (m * power >= rough) return m * power;
    return 10 * power;
}

// The panel's plot area inside its frame, its title and axis names drawn.
Box framePanel(cairo_t* cr, const Box& panel, const std::string& title, const std::string& xName,
               const std::string& yName) {
    // Room under the title for the legend's row.
    const Box area{panel.x + 80, panel.y + 66, panel.w - 100, panel.h - 136};
    colour(cr, ink);
    text(cr, panel.x + panel.w / 2, panel.y + 22, title, 16, Align::centre, true);
    text(cr, area.x + area.w / 2, panel.y + panel.h - 12, xName, 13, Align::centre);
    // The negative quarter turn makes the name read from bottom to top.
    text(cr, panel.x + 16, area.y + area.h / 2, yName, 13, Align::centre, false,
         -std::numbers::pi / 2);
    cairo_set_line_width(cr, 1.5);
    cairo_move_to(cr, area.x, area.y);
    cairo_line_to(cr, area.x, area.y + area.h);
    cairo_line_to(cr, area.x + area.w, area.y + area.h);
    cairo_stroke(cr);
    return area;
}

// Horizontal grid lines and labels for the values `at` over the area's height.
void yTicks(cairo_t* cr, const Box& area, const std::vector<double>& at,
            const std::function<double(double)>& toY,
            const std::function<std::string(double)>& label) {
    // Called before the data is drawn, so that bars and curves cover the grid lines. The lines
    // start one unit right of the axis to leave it unbroken.
    cairo_set_line_width(cr, 1);
    for (const double v : at) {
        const double y = toY(v);
        colour(cr, grid);
        cairo_move_to(cr, area.x + 1, y);
        cairo_line_to(cr, area.x + area.w, y);
        cairo_stroke(cr);
        colour(cr, ink);
        text(cr, area.x - 6, y + 4, label(v), 11, Align::right);
    }
}

// Draws a bar for the observed count of each tier and a line across it for the expected one, on a
// log axis whose range follows the counts.
void tierPanel(cairo_t* cr, const Box& panel, const PlotData& data) {
    const Box area = framePanel(cr, panel, "Draws by tier: observed against expected",
                                "tier (main matches + extra matches)", "draws (log scale)");
    // The axis runs from the power of ten under the smallest count that is not 0 (a log axis
    // has no 0) to the one over the largest.
    double largest = 1, smallest = 1;
    for (const TierBar& t : data.tiers) {
        largest = std::max({largest, t.observed, t.expected});
        for (const double count : {t.observed, t.expected})
            if (count > 0) smallest = std::min(smallest, count);
    }
    // With a smallest count of 0.03 and a largest of 250,000 the axis runs from 10^-2 to 10^6. As
    // smallest starts at 1, low is never above 0, and high stays at least one power over it so
    // that toY does not divide by 0.
    const double low = std::floor(std::log10(smallest));
    const double high = std::max(low + 1, std::ceil(std::log10(largest)));
    // Takes counts above 0, whose logarithm is finite; the bar and the line below are tested for
    // this first. On an axis from 1 to 10,000 a count of 100 lies halfway up.
    const auto toY = [&](double count) {
        return area.y + area.h - (std::log10(count) - low) / (high - low) * area.h;
    };
    std::vector<double> powers;
    for (double d = low; d <= high; ++d)
        powers.push_back(std::pow(10, d));
    // Digits while they are short, else every label a power of ten with its exponent raised.
    const bool powersOfTen = std::pow(10, high) >= 1e7 || low < 0;
    // With powers of ten the labels are passed as empty text, so yTicks draws just the grid lines
    // and the loop below writes the labels.
    yTicks(cr, area, powers, toY,
           [&](double v) { return powersOfTen ? std::string() : groupedDecimal(v, 0); });
    if (powersOfTen) {
        colour(cr, ink);
        for (const double v : powers) {
            const std::string exponent = std::to_string(std::lround(std::log10(v)));
            text(cr, area.x - 8, toY(v) - 2, exponent, 9, Align::right);
            // The 10 ends where the exponent begins, at 6 units for each of its characters: an
            // exponent of -2 moves it 12 units to the left.
            text(cr, area.x - 8 - 6.0 * static_cast<double>(exponent.size()), toY(v) + 4, "10", 11,
                 Align::right);
        }
    }
    // Counting at least one slot avoids a division by 0 when there are no tiers.
    const double slot = area.w / std::max<std::size_t>(1, data.tiers.size());
    for (std::size_t i = 0; i < data.tiers.size(); ++i) {
        const TierBar& t = data.tiers[i];
        const double x = area.x + slot * static_cast<double>(i);
        if (t.observed > 0) {
            colour(cr, observedFill);
            cairo_rectangle(cr, x + slot * 0.2, toY(t.observed), slot * 0.6,
                            area.y + area.h - toY(t.observed));
            cairo_fill(cr);
        } else {
            // A count of 0 has no place on a log axis, so a word stands where the bar would be.
            colour(cr, ink);
            text(cr, x + slot / 2, area.y + area.h - 6, "none", 10, Align::centre);
        }
        if (t.expected > 0) {
            colour(cr, expectedLine);
            cairo_set_line_width(cr, 3);
            cairo_move_to(cr, x + slot * 0.1, toY(t.expected));
            cairo_line_to(cr, x + slot * 0.9, toY(t.expected));
            cairo_stroke(cr);
        }
        colour(cr, ink);
        text(cr, x + slot / 2, area.y + area.h + 16, t.label, 12, Align::centre);
    }
    legend(cr, area,
           {{Mark::bar, observedFill, "observed"},
            {Mark::line, expectedLine, "expected by the odds"}});
}

// Plots the chance that the wait is at most N draws, with a dot at the marked draws and the N axis
// labelled both in draws and in years.
void chancePanel(cairo_t* cr, const Box& panel, const PlotData& data) {
    const double p = data.jackpotChance;
    // With p at 0 there is no mean wait, and 1 stands in to keep the axis finite.
    const double mean = p > 0 ? 1 / p : 1;
    // The axis covers five mean waits, or more if the mark lies beyond them: with a mean of
    // 1,000,000 and a mark at 7,000,000 it ends at 7,700,000, which keeps the dot inside the area.
    const double right = std::max(5 * mean, 1.1 * static_cast<double>(data.markedDraws));
    const AxisStyle draws(right);
    // Years get their own unit, as their numbers are smaller than those in draws and may need no
    // shortening.
    const AxisStyle years(right / data.drawsPerYear);
    const Box area =
        framePanel(cr, panel, "Chance of a jackpot within N draws",
                   "N: draws" + draws.in + " (years of play below" + years.in + ")", "chance (%)");
    const auto toX = [&](double draws) { return area.x + draws / right * area.w; };
    const auto toY = [&](double chance) { return area.y + area.h - chance * area.h; };
    yTicks(cr, area, {0, 0.25, 0.5, 0.75, 1}, toY,
           [](double v) { return groupedDecimal(100 * v, 0); });
    const double step = tickStep(right);
    colour(cr, ink);
    // The small allowance keeps the last tick when repeated adding of the step lands slightly past
    // the end.
    for (double v = 0; v <= right * 1.0001; v += step) {
        text(cr, toX(v), area.y + area.h + 16, draws(v), 11, Align::centre);
        // The ticks are round in draws, so the years under them are rounded: at 104 draws a year,
        // 10,000 draws read 96 yr.
        text(cr, toX(v), area.y + area.h + 30, years(std::round(v / data.drawsPerYear)) + " yr", 10,
             Align::centre);
    }
    colour(cr, observedFill);
    cairo_set_line_width(cr, 2.5);
    constexpr int points = 200;
    for (int i = 0; i <= points; ++i) {
        // The curve is made of 200 straight pieces at equal distances in N, and n need not be a
        // whole number.
        const double n = right * i / points;
        const double y = toY(waitAtMost(p, n));
        i == 0 ? cairo_move_to(cr, toX(n), y) : cairo_line_to(cr, toX(n), y);
    }
    cairo_stroke(cr);
    const double markX = toX(static_cast<double>(data.markedDraws));
    // The dot's height comes from the same function as the curve, so it lies on the curve.
    const double markY = toY(waitAtMost(p, static_cast<double>(data.markedDraws)));
    colour(cr, drawsMark);
    cairo_arc(cr, markX, markY, 7, 0, 2 * std::numbers::pi);
    cairo_fill(cr);
    // The label and the legend share this name, so both say whose draws the dot stands for.
    const std::string who = data.markedIsMedian ? "the median run" : "this run";
    char label[128];
    std::snprintf(label, sizeof label, "%s: %s draws, %s", who.c_str(),
                  groupedNumber(static_cast<std::int64_t>(data.markedDraws)).c_str(),
                  shareText(waitAtMost(p, static_cast<double>(data.markedDraws))).c_str());
    // Right of the dot where it fits, else ending at the panel's edge.
    const double labelX = std::min(markX + 12, area.x + area.w - textWidth(cr, label, 12, true));
    // The text sits 10 units above the dot, or 24 below it when the dot is within 40 units of the
    // area's top. It never starts left of the plot area.
    text(cr, std::max(area.x, labelX), markY + (markY > area.y + 40 ? -10 : 24), label, 12,
         Align::left, true);
    legend(cr, area,
           {{Mark::line, observedFill, "the odds: a jackpot within N draws"},
            {Mark::dot, drawsMark, who + "'s draws"}});
}

// Draws the histogram as bars with an expected line across each bin, on a linear axis. It needs at
// least one bin, as the last one sets the style of the axis labels.
void waitPanel(cairo_t* cr, const Box& panel, const WaitHistogram& waits) {
    const AxisStyle waitsStyle(static_cast<double>(waits.bins.back().from));
    const Box area = framePanel(cr, panel, "Waits to the jackpot over the runs",
                                "wait (draws" + waitsStyle.in + ")", "runs");
    double largest = 1;
    for (const WaitBin& bin : waits.bins)
        largest = std::max({largest, static_cast<double>(bin.observed), bin.expected});
    const double step = tickStep(largest);
    // Rounds the axis up to a whole step: a largest count of 730 has a step of 200 and a top of
    // 800, so the highest grid line closes the area.
    const double top = std::ceil(largest / step) * step;
    const auto toY = [&](double runs) { return area.y + area.h - runs / top * area.h; };
    std::vector<double> at;
    for (double v = 0; v <= top * 1.0001; v += step)
        at.push_back(v);
    yTicks(cr, area, at, toY, AxisStyle(top));
    // The bins share the width equally, whatever range of waits they span.
    const double slot = area.w / std::max<std::size_t>(1, waits.bins.size());
    for (std::size_t i = 0; i < waits.bins.size(); ++i) {
        const WaitBin& bin = waits.bins[i];
        const double x = area.x + slot * static_cast<double>(i);
        colour(cr, observedFill);
        // One unit is left free on either side, so neighbouring bars stay two units apart.
        cairo_rectangle(cr, x + 1, toY(static_cast<double>(bin.observed)), slot - 2,
                        area.y + area.h - toY(static_cast<double>(bin.observed)));
        cairo_fill(cr);
        colour(cr, expectedLine);
        cairo_set_line_width(cr, 3);
        cairo_move_to(cr, x + 1, toY(bin.expected));
        cairo_line_to(cr, x + slot - 1, toY(bin.expected));
        cairo_stroke(cr);
        // About five labels, each at a bin's left edge: the waits past it.
        if (i % ((waits.bins.size() + 4) / 5) == 0) {
            colour(cr, ink);
            // The label is the last wait before the bin: a bin that starts at wait 1 is labelled
            // 0.
            text(cr, x, area.y + area.h + 16, waitsStyle(static_cast<double>(bin.from - 1)), 11,
                 Align::left);
        }
    }
    legend(cr, area,
           {{Mark::bar, observedFill, "observed runs"},
            {Mark::line, expectedLine, "expected by the odds"}});
}

// Plots the money spent and won against the draws made, together with the straight line of
// expected winnings. Amounts arrive in cents and are shown in whole currency units.
void moneyPanel(cairo_t* cr, const Box& panel, const std::vector<MoneyPoint>& money,
                double expectedWonCentsPerDraw) {
    // Both start at 1, so toX and toY never divide by 0, even if the points hold nothing but
    // zeros.
    double right = 1, largest = 1;
    for (const MoneyPoint& point : money) {
        right = std::max(right, static_cast<double>(point.draws));
        largest = std::max({largest, point.spentCents / 100.0, point.wonCents / 100.0});
    }
    // The expected line may end above both curves, so it counts towards the axis too: 50 cents a
    // draw over 1,000 draws reach 500 units.
    largest = std::max(largest, expectedWonCentsPerDraw * right / 100);
    const double yStep = tickStep(largest);
    const double top = std::ceil(largest / yStep) * yStep;
    const AxisStyle draws(right);
    const AxisStyle amounts(top);
    const Box area = framePanel(cr, panel, "Spent against won over the run", "draws" + draws.in,
                                "money (currency units" + amounts.in + ")");
    const auto toX = [&](double draws) { return area.x + draws / right * area.w; };
    const auto toY = [&](double units) { return area.y + area.h - units / top * area.h; };
    std::vector<double> at;
    for (double v = 0; v <= top * 1.0001; v += yStep)
        at.push_back(v);
    yTicks(cr, area, at, toY, amounts);
    colour(cr, ink);
    const double xStep = tickStep(right);
    for (double v = 0; v <= right * 1.0001; v += xStep)
        text(cr, toX(v), area.y + area.h + 16, draws(v), 11, Align::centre);
    // Strokes one curve through the points in the order they are stored, so they must come sorted
    // by draws. The second argument picks which amount of a point is plotted.
    const auto line = [&](Rgb c, auto cents) {
        colour(cr, c);
        cairo_set_line_width(cr, 2.5);
        for (std::size_t i = 0; i < money.size(); ++i) {
            const double x = toX(static_cast<double>(money[i].draws));
            const double y = toY(cents(money[i]) / 100.0);
            i == 0 ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
        }
        cairo_stroke(cr);
    };
    line(spentLine, [](const MoneyPoint& m) { return static_cast<double>(m.spentCents); });
    line(wonLine, [](const MoneyPoint& m) { return static_cast<double>(m.wonCents); });
    // What the odds say is won, on average, after so many draws: a straight line.
    colour(cr, wonLine);
    const double dash[] = {6, 4};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, toX(0), toY(0));
    cairo_line_to(cr, toX(right), toY(expectedWonCentsPerDraw * right / 100));
    cairo_stroke(cr);
    // Back to solid strokes: the context keeps its dash pattern until it is changed.
    cairo_set_dash(cr, nullptr, 0, 0);
    legend(cr, area,
           {{Mark::line, spentLine, "spent"},
            {Mark::line, wonLine, "won"},
            {Mark::dashed, wonLine, "won, expected by the odds"}});
}

// The charts are laid out on a page of 1200 x 800 units, scaled to the size asked for, so that a
// smaller or larger picture keeps the same proportions.
constexpr PlotSize page{1200, 800};

void drawCharts(cairo_t* cr, const PlotData& data, const PlotSize& asked) {
    // The white background is painted first, since a new RGB24 surface starts out black and
    // painting later would cover the charts.
    colour(cr, {1, 1, 1});
    cairo_paint(cr);
    cairo_scale(cr, static_cast<double>(asked.width) / page.width,
                static_cast<double>(asked.height) / page.height);
    const PlotSize size = page;
    colour(cr, ink);
    text(cr, size.width / 2.0, 32, data.title, 20, Align::centre, true);

    // The order in this list is the order on the page, left to right and then down. The closures
    // hold references to cr and data, which is sound because they are called before this function
    // returns.
    std::vector<std::function<void(const Box&)>> panels = {
        [&](const Box& b) { tierPanel(cr, b, data); },
        [&](const Box& b) { chancePanel(cr, b, data); },
    };
    if (data.waits) panels.emplace_back([&](const Box& b) { waitPanel(cr, b, *data.waits); });
    if (!data.money.empty())
        panels.emplace_back(
            [&](const Box& b) { moneyPanel(cr, b, data.money, data.expectedWonCentsPerDraw); });
    // Two panels share one row of height 750 under the title; three or four make two rows of 375.
    const int rows = panels.size() > 2 ? 2 : 1;
    const double top = 50;
    const double w = size.width / 2.0;
    const double h = (size.height - top) / rows;
    for (std::size_t i = 0; i < panels.size(); ++i) {
        // A last panel alone in its row takes the whole row: no quarter of the page stays empty.
        const bool alone = i + 1 == panels.size() && i % 2 == 0 && i > 0;
        // The column is i % 2 and the row i / 2. With three panels the last has i = 2, so it
        // starts at (0, 425) and is 1200 wide.
        panels[i]({(i % 2) * w, top + static_cast<double>(i / 2) * h, alone ? 2 * w : w, h});
    }
}

// The temporary file beside `path`: the same directory, so that the rename never copies.
std::filesystem::path partialPath(const std::filesystem::path& path) {
    // The random part keeps two programs writing the same picture from sharing a temporary file,
    // barring an equal draw.
    std::random_device random;
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".partial-%08x", random());
    std::filesystem::path partial = path;
    // The suffix comes after the extension, as in chart.svg.partial-0012ab34, so the format can't
    // be read from this name and render is told it.
    partial += suffix;
    return partial;
}

// Cairo's status for the surface after drawing, or the file's failure.
std::optional<std::string> render(const std::string& path, bool svg, const PlotData& data,
                                  const PlotSize& size) {
    // An SVG surface is tied to the file from the start, while the image surface lives in memory
    // until it is written as a PNG. On failure Cairo returns a surface in an error state rather
    // than null, and drawing on it does nothing, so the status can wait until after the drawing.
    cairo_surface_t* surface =
        svg ? cairo_svg_surface_create(path.c_str(), size.width, size.height)
            : cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.width, size.height);
    // Pixels as the document's unit, so that a viewer shows it at the size asked for.
    if (svg) cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PX);
    cairo_t* cr = cairo_create(surface);
    drawCharts(cr, data, size);
    cairo_destroy(cr);
    cairo_status_t status = cairo_surface_status(surface);
    if (status == CAIRO_STATUS_SUCCESS && !svg)
        status = cairo_surface_write_to_png(surface, path.c_str());
    // Finishing writes out what is left of an SVG, which can fail by itself, so the status is read
    // once more. An earlier failure is kept, and the surface is released after the last look at
    // it.
    cairo_surface_finish(surface);
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) return std::string(cairo_status_to_string(status));
    return std::nullopt;
}

}  // namespace

std::optional<std::string> writePlot(const std::string& path, const PlotData& data,
                                     const PlotSize& size) {
    // The name is checked before any file is created, so a wrong ending leaves nothing on disk.
    const std::optional<PlotFormat> format = plotFormat(path);
    if (!format) return "--plot: " + path + ": the file's name must end in .png or .svg";
    const bool svg = format == PlotFormat::svg;
    const std::filesystem::path target(path);
    // Removed if the picture fails, or if a signal ends the program while it is written.
    PendingFile partial(partialPath(target).string());
    // When render returns, the surface has been finished and the picture is complete, which must
    // come before it gets its final name.
    if (const auto failure = render(partial.path(), svg, data, size))
        return "--plot: " + path + ": cannot write the file (" + *failure + ")";
    // Reached after a successful render, so a failed drawing does not replace an earlier picture
    // at path.
    if (const auto failure = partial.keepAs(path))
        return "--plot: " + path + ": cannot write the file (" + *failure + ")";
    return std::nullopt;
}

}  // namespace zelkpick
