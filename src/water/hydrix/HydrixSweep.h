#pragma once
// The simulation passes over rows of texels: the forces, transport and
// wetness of the water scheme (HydrixScheme.h) for the rows y0 <= z < y1 of
// a grid, reading whole textures and writing only those rows. The kernels
// run them per tile; every row is a function of the inputs alone, so any
// split into tiles writes the same bits.
#include <cstddef>

#include "engine/render/TexelBuffer.h"
#include "water/hydrix/HydrixScheme.h"

namespace HYDRIX::Sweep {

// A texture's floats as the passes read them: texel (x, z) channel c.
struct Grid {
  const float* data = nullptr;
  int width = 0, height = 0, stride = 1;

  Grid() = default;
  explicit Grid(const TexelBuffer& t)
      : data(t.data().data()), width(t.width()), height(t.height()), stride(t.channels()) {}
  const float* Row(int z) const { return data + static_cast<std::ptrdiff_t>(z) * width * stride; }
  float At(int x, int z, int c) const { return Row(z)[static_cast<std::ptrdiff_t>(x) * stride + c]; }
};

// Rows written with the target's channels and precision.
struct Target {
  float* data = nullptr;
  int width = 0, stride = 1;
  TexelType type = TexelType::Float;

  Target() = default;
  explicit Target(TexelBuffer& t) : data(t.data().data()), width(t.width()), stride(t.channels()), type(t.type()) {}
  float* Row(int z) const { return data + static_cast<std::ptrdiff_t>(z) * width * stride; }
  float Store(float v) const { return type == TexelType::Float ? v : TexelBuffer::QuantizeTo(v, type); }
};

// A column's own outgoing channels; without an open border the channels
// that point out of the grid count as 0 whatever was written into them.
inline Scheme::Outflow OwnFlux(const Grid& b, int x, int z, bool overflow) {
  const float* p = b.Row(z) + static_cast<std::ptrdiff_t>(x) * 4;
  Scheme::Outflow o{p[0], p[1], p[2], p[3]};
  if (!overflow) {
    if (x == b.width - 1) o.r = 0.0f;
    if (x == 0) o.g = 0.0f;
    if (z == b.height - 1) o.b = 0.0f;
    if (z == 0) o.a = 0.0f;
  }
  return o;
}

// `rows` (one value per row, or null for all rows): a row whose value is 0
// is not computed but copied from the texture it replaces (B, C to F, A),
// which holds what computing it would give when nothing it reads changed.
struct ForcesInput {
  Grid a, b, c, e;  // ground, flux, depth, ESMV (viscosity in alpha)
  Scheme::StepParams params;
  const float* rows = nullptr;
};
void ForcesRows(const ForcesInput& in, int y0, int y1, const Target& out);

struct TransportInput {
  Grid b, c;
  Grid carried[3];  // D, E, F
  float foamRate = 0.0f;
  bool overflow = false;
  const float* rows = nullptr;
};
// out[0] depth, out[1..3] D, E, F.
void TransportRows(const TransportInput& in, int y0, int y1, const Target out[4]);

struct WetnessInput {
  Grid a, c;
  float tableDepth = 1.0f, dryRate = 1.0f, delta = 0.0f;
  const float* rows = nullptr;
};
// Whether row z is computed (see ForcesInput).
inline bool Computes(const float* rows, int z) { return !rows || rows[z] != 0.0f; }
// Copies row z of `from` into the target (same layout).
void CopyRow(const Grid& from, int z, const Target& to);
void WetnessRows(const WetnessInput& in, int y0, int y1, const Target& out);

}  // namespace HYDRIX::Sweep
