#pragma once
// What a modifier stamp does to one column, as plain functions shared by
// the modifier kernels and the benchmark's plain loop. `a` is the weight of the
// stamp at the column (strength times the shape mask m), `clip` the mask
// cut at one half (0 or 1); `top` the box top's height over the column
// (+infinity when the box has no height). Depths never go negative.
#include <algorithm>
#include <cmath>

namespace HYDRIX::ModifierScheme {

inline float Clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

// The new depth of an add-fluid pass: 0 adds a, 1 adds s where the mask is
// at least one half, 2 where it is below one half (inside the box), 3
// raises the surface towards the box top and never above it (the fill to
// the water line).
inline float AddFluid(int pass, float d, float s, float m, float clip, bool inside, float g, float top) {
  float next = d;
  switch (pass) {
    case 0: next = d + s * m; break;
    case 1: next = d + s * clip; break;
    case 2: next = inside ? d + s * (1.0f - clip) : d; break;
    default: next = std::max(d, std::min(d + s * m, top - g)); break;
  }
  return std::max(0.0f, next);
}

// The new depth of a remove-fluid pass: 0 and 1 take a (or s where
// clipped); 2 and 3 lower the surface towards the box top, never below it.
inline float RemoveFluid(int pass, float d, float s, float m, float clip, float g, float top) {
  const float taken = (pass == 1 || pass == 3) ? s * clip : s * m;
  float next;
  if (pass <= 1)
    next = d - taken;
  else
    next = std::max(d - taken, std::min(d, std::max(0.0f, top - g)));
  return std::max(0.0f, next);
}

// A carried value after `added` water of value `fresh` came into a column
// of depth d (now `next`): mixed by volume, as the transport mixes.
inline float Mix(float d, float q, float added, float fresh, float next) {
  if (!(added > 0.0f) || !(next > 0.0f)) return q;
  return (d * q + added * fresh) / next;
}

// Outgoing fluxes (+x, -x, +z, -z) pushed along a grid direction (dx, dz).
struct Flux {
  float r, g, b, a;
};
inline Flux Push(const Flux& f, float a, float d, float dx, float dz) {
  const float w = a * d;
  return {std::max(0.0f, f.r + w * std::max(0.0f, dx)), std::max(0.0f, f.g + w * std::max(0.0f, -dx)),
          std::max(0.0f, f.b + w * std::max(0.0f, dz)), std::max(0.0f, f.a + w * std::max(0.0f, -dz))};
}
inline Flux Dampen(const Flux& f, float a) {
  const float k = 1.0f - Clamp01(a);
  return {f.r * k, f.g * k, f.b * k, f.a * k};
}

// Foam passes: 0 adds, 1 raises to at least the weight, 2 removes.
inline float Foam(int kind, float foam, float a) {
  switch (kind) {
    case 0: return Clamp01(foam + a);
    case 1: return std::max(foam, Clamp01(a));
    default: return Clamp01(foam - a);
  }
}

// A flagged channel moved towards its target by the clamped weight.
inline float Towards(float q, float target, float a, bool flagged) {
  return flagged ? q + (target - q) * Clamp01(a) : q;
}

}  // namespace HYDRIX::ModifierScheme
