/*
 * Joins the names of the chosen kernels into one line, the philox one as picked for a default
 * Game.
 */
#include "engines/kernels_chosen.h"

#include "engines/game/game_engine.h"
#include "engines/philox/philox_tally.h"
#include "engines/program/draw_kernels.h"

namespace zelkpick {

std::string kernelsChosen() {
    return std::string("kernels: 6/46 ") + chosenKernel().name + ", games " + gameKernelsHere() +
           ", philox " + philoxKernelName(bestPhiloxKernel(Game{}));
}

}  // namespace zelkpick
