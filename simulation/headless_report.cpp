#include "simulation/headless_report.h"

#include <cstdio>

namespace zelkpick {

namespace {

double runsPerSecond(const HeadlessResult& result) {
    return result.seconds > 0 ? result.runs / result.seconds : 0.0;
}

const char* stopName(DrawStop stop) {
    return stop == DrawStop::six ? "six" : "draws";
}

}  // namespace

std::string headlessText(const HeadlessResult& result) {
    std::string out;
    char line[256];
    std::snprintf(line, sizeof line, "%-18s %.17g\n%-18s %08X\n", "seed", result.seed,
                  "generator state", result.state);
    out += line;
    for (int k = 1; k <= 6; ++k) {
        std::snprintf(line, sizeof line, "%-18s %d\n",
                      (std::to_string(k) + (k == 1 ? " match" : " matches")).c_str(),
                      result.tally[k]);
        out += line;
    }
    std::snprintf(line, sizeof line, "%-18s %d\n%-18s %.0f\n%-18s %.6f\n%-18s %s\n", "draws",
                  result.runs, "draws per second", runsPerSecond(result), "seconds", result.seconds,
                  "stopped by", stopName(result.stop));
    out += line;
    return out;
}

std::string headlessJson(const HeadlessResult& result) {
    std::string out = "{\"picks\":[";
    for (std::size_t i = 0; i < result.picks.size(); ++i) {
        out += (i ? "," : "") + std::to_string(result.picks[i]);
    }
    char number[64];
    std::snprintf(number, sizeof number, "%.17g", result.seed);
    out += "],\"seed\":" + std::string(number) + ",\"state\":" + std::to_string(result.state) +
           ",\"runs\":" + std::to_string(result.runs) + ",\"tally\":[";
    for (int k = 1; k <= 6; ++k)
        out += (k > 1 ? "," : "") + std::to_string(result.tally[k]);
    std::snprintf(number, sizeof number, "%.6g", result.seconds);
    out += "],\"seconds\":" + std::string(number);
    std::snprintf(number, sizeof number, "%.0f", runsPerSecond(result));
    out += ",\"runsPerSecond\":" + std::string(number) + ",\"stop\":\"" + stopName(result.stop) +
           "\"}";
    return out;
}

std::string headlessReport(const HeadlessResult& result, const ReportOptions& options) {
    return options.json ? headlessJson(result) + "\n" : headlessText(result);
}

}  // namespace zelkpick
