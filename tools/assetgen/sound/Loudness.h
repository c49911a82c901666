#pragma once

// Level measures shared by the synthesiser (to set every file to its target) and the asset
// tests (to check the files as the game decodes them).

#include <span>

namespace assetgen::sound {

// Loudness of the loudest 400 ms of a sound, K-weighted as broadcast loudness meters do, in
// LUFS-like decibels (a full-scale 1 kHz sine reads about -3). Windows step by 100 ms. A sound
// shorter than a window is measured as if padded with silence, so a short tap reads quieter
// than a held tone of the same amplitude, much as the ear hears it. With `circular` the sound
// is taken as a loop: windows wrap around the end and the filters settle on a first pass.
double momentaryLoudness(std::span<const float> samples, int rate, bool circular);

// Loudness of the whole sound, K-weighted the same way: the mean over all of it rather than
// its loudest moment (no gating; a loop is meant to have no silence). With `circular` the
// filters settle on a first pass, as above.
double averageLoudness(std::span<const float> samples, int rate, bool circular);

// Largest absolute sample in dBFS (-inf for silence).
double peakDb(std::span<const float> samples);

} // namespace assetgen::sound
