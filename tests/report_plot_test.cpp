#include "report/report_plot.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

// Fontconfig, under cairo's text, keeps its caches to the end of the process by design.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
#endif

namespace zelkpick {
namespace {

namespace fs = std::filesystem;

PlotData samplePlot() {
    PlotData data;
    data.title = "6/46, one ticket, seed 0: 928,352 draws";
    data.tiers = {{"6", 1, 0.1},          {"5", 21, 24.5},         {"4", 1183, 1189.7},
                  {"3", 19409, 19472.3},  {"2", 135552, 135331.5}, {"1", 391555, 391700.4},
                  {"0", 380631, 380633.5}};
    data.jackpotChance = 1.0 / 9366819;
    data.markedDraws = 928352;
    std::vector<std::uint64_t> waits;
    for (int i = 0; i < 77; ++i)
        waits.push_back(1 + (static_cast<std::uint64_t>(i) * 7919 * 12345) % 40000000);
    data.waits = waitHistogram(waits, data.jackpotChance, 9);
    for (std::uint64_t d = 0; d <= 928352; d += 92835)
        data.money.push_back({d, static_cast<std::int64_t>(d) * 100,
                              static_cast<std::int64_t>(d) * 37 + (d > 500000 ? 2000000 : 0)});
    return data;
}

// A directory of its own for each test, removed after it.
class ReportPlotTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir =
            fs::temp_directory_path() /
            ("zelkpick-plot-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::vector<std::string> filesIn(const fs::path& where) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(where))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path dir;
};

// What a picture shows, in numbers that survive other fonts and antialiasing.
struct PixelStatistics {
    int width = 0;
    int height = 0;
    double ink = 0;  // the share of pixels darker or more coloured than near-white
    double red = 0, green = 0, blue = 0;  // mean channels, 0 to 1
};

PixelStatistics statisticsOf(const fs::path& png) {
    cairo_surface_t* surface = cairo_image_surface_create_from_png(png.c_str());
    PixelStatistics s;
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(surface);
        s.width = cairo_image_surface_get_width(surface);
        s.height = cairo_image_surface_get_height(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        double inked = 0;
        for (int y = 0; y < s.height; ++y) {
            for (int x = 0; x < s.width; ++x) {
                std::uint32_t pixel;
                std::memcpy(&pixel, data + y * stride + 4 * x, 4);
                const double r = (pixel >> 16 & 0xff) / 255.0, g = (pixel >> 8 & 0xff) / 255.0,
                             b = (pixel & 0xff) / 255.0;
                s.red += r;
                s.green += g;
                s.blue += b;
                inked += std::min({r, g, b}) < 0.9;
            }
        }
        const double pixels = static_cast<double>(s.width) * s.height;
        s.ink = inked / pixels;
        s.red /= pixels;
        s.green /= pixels;
        s.blue /= pixels;
    }
    cairo_surface_destroy(surface);
    return s;
}

void expectAlike(const PixelStatistics& a, const PixelStatistics& b) {
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    EXPECT_NEAR(a.ink, b.ink, 0.25 * b.ink);
    EXPECT_NEAR(a.red, b.red, 0.02);
    EXPECT_NEAR(a.green, b.green, 0.02);
    EXPECT_NEAR(a.blue, b.blue, 0.02);
}

TEST_F(ReportPlotTest, PngAndSvgShowTheSamePicture) {
    const PlotData data = samplePlot();
    ASSERT_EQ(writePlot((dir / "run.png").string(), data), std::nullopt);
    ASSERT_EQ(writePlot((dir / "run.SVG").string(), data), std::nullopt);
    EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"run.SVG", "run.png"}));

    const PixelStatistics png = statisticsOf(dir / "run.png");
    EXPECT_EQ(png.width, 1200);
    EXPECT_EQ(png.height, 800);
    EXPECT_GT(png.ink, 0.03);  // four panels of bars, lines and words
    EXPECT_LT(png.ink, 0.5);

    std::ifstream svg(dir / "run.SVG");
    std::stringstream text;
    text << svg.rdbuf();
    EXPECT_EQ(text.str().rfind("<?xml", 0), 0u);
    EXPECT_NE(text.str().find("<svg"), std::string::npos);
    const std::string render =
        "rsvg-convert -o '" + (dir / "svg.png").string() + "' '" + (dir / "run.SVG").string() + "'";
    ASSERT_EQ(std::system(render.c_str()), 0) << render;
    expectAlike(statisticsOf(dir / "svg.png"), png);
}

// The pixels of a colour, within a tolerance, in a strip of the picture.
int pixelsOf(const fs::path& png, double r, double g, double b, int x0, int x1, int y0, int y1) {
    cairo_surface_t* surface = cairo_image_surface_create_from_png(png.c_str());
    int count = 0;
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                std::uint32_t pixel;
                std::memcpy(&pixel, data + y * stride + 4 * x, 4);
                count += std::fabs((pixel >> 16 & 0xff) / 255.0 - r) < 0.05 &&
                         std::fabs((pixel >> 8 & 0xff) / 255.0 - g) < 0.05 &&
                         std::fabs((pixel & 0xff) / 255.0 - b) < 0.05;
            }
        }
    }
    cairo_surface_destroy(surface);
    return count;
}

// Each panel names its marks in a row under its title: the observed bars (green) and the
// expected marks (orange) of the tiers and the waits, the odds' curve and the run's dot (red)
// of the chance, the money spent (red) and won (green).
// The PNG as drawn, and the SVG as rsvg-convert renders it.
TEST_F(ReportPlotTest, EveryMarkHasItsLegend) {
    PlotData data = samplePlot();
    data.expectedWonCentsPerDraw = 37;
    ASSERT_EQ(writePlot((dir / "page.png").string(), data), std::nullopt);
    ASSERT_EQ(writePlot((dir / "page.svg").string(), data), std::nullopt);
    const std::string render = "rsvg-convert -o '" + (dir / "svg.png").string() + "' '" +
                               (dir / "page.svg").string() + "'";
    ASSERT_EQ(std::system(render.c_str()), 0) << render;
    struct Legend {
        int x0, y0;  // the panel's corner on the page
        bool green, orange, red;
    };
    const Legend legends[] = {
        {0, 50, true, true, false},     // the tiers
        {600, 50, true, false, true},   // the chance
        {0, 425, true, true, false},    // the waits
        {600, 425, true, false, true},  // the money
    };
    for (const fs::path& made : {dir / "page.png", dir / "svg.png"}) {
        for (const Legend& l : legends) {
            // The legend's row: under the title, over the plot area.
            const int x0 = l.x0 + 80, x1 = l.x0 + 590, y0 = l.y0 + 44, y1 = l.y0 + 60;
            const auto shows = [&](double r, double g, double b) {
                return pixelsOf(made, r, g, b, x0, x1, y0, y1) > 20;
            };
            const std::string where =
                made.filename().string() + " " + std::to_string(l.x0) + "," + std::to_string(l.y0);
            EXPECT_EQ(shows(0.18, 0.55, 0.34), l.green) << where;
            EXPECT_EQ(shows(0.85, 0.55, 0.05), l.orange) << where;
            EXPECT_EQ(shows(0.80, 0.10, 0.10), l.red) << where;
        }
    }
}

// tests/data/plot_reference.png: the sample drawn at 600 x 400 when the charts were made.
TEST_F(ReportPlotTest, LooksLikeTheReferencePicture) {
    const fs::path made = dir / "small.png";
    ASSERT_EQ(writePlot(made.string(), samplePlot(), {600, 400}), std::nullopt);
    const fs::path reference = fs::path(ZELKPICK_SOURCE_DIR) / "tests/data/plot_reference.png";
    expectAlike(statisticsOf(made), statisticsOf(reference));
}

TEST_F(ReportPlotTest, AFileThatCannotBeWrittenLeavesNothing) {
    fs::create_directory(dir / "taken.png");
    fs::create_directory(dir / "taken.png" / "inside");  // a full directory is never replaced
    const std::string cases[] = {
        (dir / "missing" / "run.png").string(),
        (dir / "missing" / "run.svg").string(),
        (dir / "taken.png").string(),
        (dir / "run.jpg").string(),
    };
    for (const std::string& path : cases) {
        const auto error = writePlot(path, samplePlot());
        ASSERT_TRUE(error) << path;
        EXPECT_EQ(error->rfind("--plot: " + path + ": ", 0), 0u) << *error;
    }
    EXPECT_EQ(filesIn(dir), std::vector<std::string>{"taken.png"});
}

}  // namespace
}  // namespace zelkpick
