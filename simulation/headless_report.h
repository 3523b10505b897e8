#pragma once

#include <string>

#include "simulation/headless.h"

namespace zelkpick {

struct ReportOptions {
    bool json = false;
    bool cycle = false;  // also walk the generator's draw cycle for the picks
};

// What the headless run prints: plain lines, or one JSON line.
std::string headlessReport(const HeadlessResult& result, const ReportOptions& options);

std::string headlessText(const HeadlessResult& result);
std::string headlessJson(const HeadlessResult& result);

}  // namespace zelkpick
