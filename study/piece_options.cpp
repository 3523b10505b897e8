// The options that cut a study into pieces, keep each piece's figures, and count the waits
// between the jackpots of fixed draws.
#include <filesystem>
#include <system_error>

#include "game/input_text.h"
#include "study/headless_options.h"
#include "study/stretch.h"

namespace zelkpick {

namespace {

// The generator whose draws can be cut into pieces.
const GeneratorEntry& piecesGenerator() {
    for (const GeneratorEntry& entry : generators()) {
        if (entry.pieces) return entry;
    }
    return generators().front();
}

// What `option` needs, a study of fixed draws with a generator of pieces, or "".
std::string needsPieces(const HeadlessPlan& plan, const std::string& option) {
    const GeneratorEntry& generator = *plan.study.generator;
    if (!generator.pieces) {
        const GeneratorEntry& pieces = piecesGenerator();
        return option + ": " + std::string(generator.called) +
               "'s draws each depend on every draw before them; give --generator " +
               std::string(pieces.name) + ", whose draws are each made from the seed and its index";
    }
    if (!plan.study.draws) return option + ": a study of fixed draws is needed: give --draws";
    return {};
}

std::string readStretch(const HeadlessArguments& arguments, HeadlessPlan& plan) {
    if (!arguments.shard && !arguments.range) return {};
    const std::string option = arguments.shard ? "--shard" : "--range";
    if (arguments.shard && arguments.range)
        return "--range: --shard already gives the draws to make; give one of them";
    if (auto error = needsPieces(plan, option); !error.empty()) return error;
    if (!arguments.seed)
        return option + ": give --seed: every piece of a study takes the same seed";
    const auto draws = static_cast<std::uint64_t>(*plan.study.draws);
    const OptionValue<Stretch> stretch =
        arguments.shard ? parseShard(*arguments.shard, draws) : parseRange(*arguments.range, draws);
    if (!stretch.value) return option + ": " + stretch.error;
    plan.study.firstDraw = stretch.value->first;
    plan.study.draws = static_cast<std::int64_t>(stretch.value->draws());
    return {};
}

// --save FILE: a file name in a folder that is there.
std::string readSave(const std::string& path) {
    std::error_code error;
    if (path.empty() || path.back() == '/' || std::filesystem::is_directory(path, error))
        return quotedInput(path) + " is not a file name";
    return readOutputFile(path);
}

}  // namespace

std::string readPieceOptions(const HeadlessArguments& arguments, HeadlessPlan& plan) {
    plan.studyDraws = plan.study.draws.value_or(0);
    if (arguments.waits) {
        if (auto error = needsPieces(plan, "--waits"); !error.empty()) return error;
        plan.study.jackpotDraws = true;
        plan.report.waitsOfDraws = true;
    }
    if (auto error = readStretch(arguments, plan); !error.empty()) return error;
    if (arguments.save) {
        if (auto error = needsPieces(plan, "--save"); !error.empty()) return error;
        if (auto error = readSave(*arguments.save); !error.empty()) return "--save: " + error;
        plan.save = arguments.save;
    }
    return {};
}

}  // namespace zelkpick
