#pragma once
// The water step as plain loops over whole grids, one stage after another,
// calling the same per-face and per-column functions as the kernels. Tests
// hold the passes to it bit for bit, and benchmarks time the passes
// against it.
#include "engine/render/TexelBuffer.h"
#include "water/hydrix/HydrixScheme.h"

namespace HYDRIX::Reference {

// The six data textures' texels, with the textures' layouts.
struct State {
  TexelBuffer a, b, c, d, e, f;
};

void Forces(State& s, const Scheme::StepParams& params);
void Transport(State& s, float foamRate, bool overflow);
void Wetness(State& s, float tableDepth, float dryRate, float delta);

}  // namespace HYDRIX::Reference
