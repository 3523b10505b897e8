#pragma once

namespace zelkpick {

// How the headless report is laid out on standard output: the columns its lines keep within,
// and whether its charts may draw UTF-8 blocks and colours.
struct ReportLook {
    int columns = 80;
    bool unicode = true;
    bool colour = true;
};

// The look for these facts of the environment: a terminal's own width when standard output is
// one, else COLUMNS when it holds a width, else 80; blocks and colours only where the locale
// writes UTF-8 and TERM is set and not "dumb", as the interactive screen falls back; no colour with
// a NO_COLOR that is set and not empty. Null stands for a variable that is not set.
ReportLook reportLookFor(bool terminal, int terminalColumns, const char* columnsVariable,
                         const char* term, bool utf8, const char* noColour);

// The look for the process's standard output and environment.
ReportLook stdoutReportLook();

}  // namespace zelkpick
