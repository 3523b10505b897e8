#pragma once

#include "engines/program/draw_engine_kernel.h"

namespace zelkpick {

// The gathered-window kernel: every stream position gets one repeat byte (bit j set when the
// number there is new among the j before it), a draw's new positions are gathered from the
// eight repeat bytes where it starts, and five chains walk rounds of about 9600 draws in step
// while the next round's numbers are drawn between their steps.
//
// The pext form gathers with one pext; the multiply form with a multiply, for processors whose
// pext is slow microcode (AMD before family 19h). Null where the processor lacks the
// instructions (AVX2, BMI1 and popcount; BMI2 too for the pext form).
DrawKernel pextDrawKernel();
// The pext form with the rounds drawn with AVX-512's F, VL, BW and VBMI (the numbers sixteen
// lanes to a vector): null without them.
DrawKernel avx512DrawKernel();
DrawKernel multiplyDrawKernel();

}  // namespace zelkpick
