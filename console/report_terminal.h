#pragma once

// What the headless report needs of a terminal: its look (columns, blocks, colours), the charts'
// colours, the progress line's redraw
// and erase, and whether the standard streams are terminals. The sequences themselves live with
// every other one the program sends, in the platform layer.
#include "console/platform/chart_colour.h"
#include "console/platform/progress_terminal.h"
#include "console/platform/report_look.h"
