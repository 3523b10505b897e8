#pragma once

#include <optional>

#include "simulation/program.h"
#include "study/headless_options.h"
#include "study/merge.h"
#include "study/report_options.h"

namespace zelkpick {

// What the command line asks for: the interactive program, or a study with its options.
struct CommandLine {
    ProgramOptions program;
    HeadlessArguments headless;
    StudyOptions study;
    ReportOptions report;
    bool isStudy = false;                 // tickets given: a study, not the interactive program
    std::optional<MergeArguments> merge;  // zelkpick merge FILE...
    // Set when the program ends here: 0 after --help or --version, 2 after a refusal, which
    // has been written to stderr.
    std::optional<int> exitStatus;
};

// Reads the options; every refusal is one line on stderr in the program's words. The draw
// threads are `defaultThreads` unless --threads says otherwise.
CommandLine readCommandLine(int argc, char** argv, unsigned defaultThreads);

// An option given that does nothing with the others, said on stderr before a study that still
// goes ahead; "" when there is none.
std::string leftOutText(const HeadlessArguments& arguments);

}  // namespace zelkpick
