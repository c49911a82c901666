#pragma once

#include "Recipe.h"

#include <vector>

namespace assetgen::sound {

// Renders a recipe to mono samples at kRate (Dsp.h), before any level setting.
//
// A one-shot is rendered from silence and ends in its fades. A loop is rendered so that it
// repeats without a seam: notes and drops that ring past the end are wrapped onto the start
// (what the previous pass of the loop would leave sounding), oscillator and tremolo rates are
// rounded to whole cycles per loop, noise is cross-faded over its wrap at equal power, and the
// room and the filters run over the loop until they have settled into its steady state.
// A loop made of layers only (no parts) is then turned to begin at its quietest zero crossing.
std::vector<double> render(const Recipe& recipe);

} // namespace assetgen::sound
