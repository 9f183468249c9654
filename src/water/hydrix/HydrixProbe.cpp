/*
 * Reads the water's textures on the CPU and reduces them to one four-component value per call,
 * either around a point or along one grid column. Checked has to run first: Point and Column
 * dereference A, B and C and take the grid size from it without testing again. D, E and F are
 * tested only by the pass of Point that reads them. Nothing is kept between calls, so each result
 * depends on its inputs alone.
 */
#include "water/hydrix/HydrixProbe.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/math/Vector3.h"
#include "engine/render/Shader.h"
#include "engine/render/TexelBuffer.h"
#include "water/hydrix/HydrixScheme.h"
#include "water/hydrix/HydrixShader.h"

namespace HYDRIX::Probe {

namespace {

// The four columns around a pixel-space point (clamped to the grid) and
// the weights of the upper ones.
struct ProbeBilinear {
  int x0, z0, x1, z1;
  float fx, fz;
  // Clamps the point to the grid and keeps x0 at most w - 2, so the last column is reached with a
  // full weight instead of a neighbour outside: w = 4 and px = 3 give x0 = 2, x1 = 3, fx = 1. A
  // grid one column wide gives x0 = x1 = 0. A coordinate that is not finite counts as 0.
  ProbeBilinear(float px, float pz, int w, int h) {
    px = std::isfinite(px) ? std::clamp(px, 0.0f, static_cast<float>(w - 1)) : 0.0f;
    pz = std::isfinite(pz) ? std::clamp(pz, 0.0f, static_cast<float>(h - 1)) : 0.0f;
    x0 = std::min(static_cast<int>(std::floor(px)), std::max(w - 2, 0));
    z0 = std::min(static_cast<int>(std::floor(pz)), std::max(h - 2, 0));
    x1 = std::min(x0 + 1, w - 1);
    z1 = std::min(z0 + 1, h - 1);
    fx = px - static_cast<float>(x0);
    fz = pz - static_cast<float>(z0);
  }
  template <class F>
  Vector4 Of(F value) const {
    const Vector4 a = value(x0, z0), b = value(x1, z0), c = value(x0, z1), d = value(x1, z1);
    const Vector4 bottom = a + (b - a) * fx, top = c + (d - c) * fx;
    return bottom + (top - bottom) * fz;
  }
};

// Column velocity in world units per second along local X and Z.
Vector4 ProbeColumnFlow(const Grids& g, int x, int z, float tau, float lx, float lz) {
  // The net flux through a face is what this column sends out minus what the neighbour sends back,
  // and a neighbour beyond the border sends nothing. Each axis averages its two faces, hence the 2
  // in the divisor: net fluxes of 3 and 1 act as 2. Columns no deeper than kVelocityDepth report
  // no flow, which avoids dividing by a tiny depth.
  const float d = g.c->Load(x, z).x;
  const Vector4 own = g.b->Load(x, z);
  float ux = 0.0f, uz = 0.0f;
  if (d > Scheme::kVelocityDepth) {
    const float right = own.x - (x + 1 < g.w ? g.b->Load(x + 1, z).y : 0.0f);
    const float left = (x > 0 ? g.b->Load(x - 1, z).x : 0.0f) - own.y;
    const float up = own.z - (z + 1 < g.h ? g.b->Load(x, z + 1).w : 0.0f);
    const float down = (z > 0 ? g.b->Load(x, z - 1).z : 0.0f) - own.w;
    ux = (left + right) * lx / (2.0f * tau * d);
    uz = (down + up) * lz / (2.0f * tau * d);
  }
  return {ux, uz, 0.0f, 0.0f};
}

float ProbeEta(const Grids& g, int x, int z) { return g.a->Load(x, z).x + g.c->Load(x, z).x; }

}  // namespace

const TexelBuffer& Bound(const TexelBuffer* t, int id, int channels) {
  if (!t) throw std::invalid_argument("A water pass needs " + Shader::PropertyName(id) + " bound.");
  if (channels > 0 && t->channels() != channels)
    throw std::invalid_argument("A water pass reads " + Shader::PropertyName(id) + " with " + std::to_string(channels) +
                                " channels.");
  return *t;
}

Grids Checked(Grids g) {
  // A may have any channel count, while B and C must match theirs, since the flow needs four
  // fluxes per texel.
  g.a = &Bound(g.a, HydrixShader::HydrixDataA);
  g.b = &Bound(g.b, HydrixShader::HydrixDataB, 4);
  g.c = &Bound(g.c, HydrixShader::HydrixDataC, 1);
  g.w = g.c->width();
  g.h = g.c->height();
  return g;
}

Vector4 Point(const PointInputs& in, int pass) {
  const Grids& g = in.grids;
  const ProbeBilinear at(in.pixel.x, in.pixel.y, g.w, g.h);
  const float tau = in.speed / 500.0f;
  switch (pass) {
    // The flow is worked out for each of the four columns and then blended, so each flux is
    // divided by its own column's depth.
    case 0:
      return at.Of([&](int x, int z) {
        const Vector4 flow = ProbeColumnFlow(g, x, z, tau, in.separation.x, in.separation.y);
        const Vector4 a = g.a->Load(x, z);
        return Vector4(flow.x, flow.y, a.x, a.y);
      });
    case 1: {
      // x0 + fx restores the clamped coordinate, so the normal comes from the nearest column while
      // the depth below is blended.
      const int x = std::clamp(static_cast<int>(std::nearbyint(at.x0 + at.fx)), 0, g.w - 1);
      const int z = std::clamp(static_cast<int>(std::nearbyint(at.z0 + at.fz)), 0, g.h - 1);
      // Central difference inside the grid, one-sided at a border, flat when the axis has a single
      // column. Surfaces of 3 and 5 two steps apart at spacing 0.5 give 2 / (0.5 * 2) = 2.
      auto slope = [&](int xl, int xr, int zl, int zr, float spacing) {
        const int steps = (xr - xl) + (zr - zl);
        return steps > 0 ? (ProbeEta(g, xr, zr) - ProbeEta(g, xl, zl)) / (spacing * static_cast<float>(steps)) : 0.0f;
      };
      const float dx = slope(std::max(x - 1, 0), std::min(x + 1, g.w - 1), z, z, in.separation.x);
      const float dz = slope(x, x, std::max(z - 1, 0), std::min(z + 1, g.h - 1), in.separation.y);
      const Vector3 n = Vector3(-dx, 1.0f, -dz).normalized();
      const float depth = at.Of([&](int cx, int cz) { return g.c->Load(cx, cz); }).x;
      return Vector4(n.x, n.y, n.z, depth);
    }
    default: {
      const TexelBuffer& t =
          pass == 2 ? Bound(g.d, HydrixShader::HydrixDataD)
                    : (pass == 3 ? Bound(g.e, HydrixShader::HydrixDataE) : Bound(g.f, HydrixShader::HydrixDataF));
      return at.Of([&](int x, int z) { return t.Load(x, z); });
    }
  }
}

Vector4 Column(const ColumnInputs& in, int pass) {
  const Grids& g = in.grids;
  const int x = std::clamp(static_cast<int>(in.pixel.x), 0, g.w - 1);
  // Rows outside the grid are cut off; an empty range leaves the sums at 0.
  const int yMin = std::max(static_cast<int>(in.range.x), 0), yMax = std::min(static_cast<int>(in.range.y), g.h);
  // Summed in double so that shallow cells still count against a large running total.
  if (pass == 0) {
    double sum = 0.0;
    for (int z = yMin; z < yMax; ++z) sum += g.c->Load(x, z).x;
    return Vector4(0.0f, 0.0f, static_cast<float>(sum), 0.0f);
  }
  const float u = g.w > 1 ? static_cast<float>(x) / static_cast<float>(g.w - 1) : 0.0f;
  double total = 0.0;
  float deepest = 0.0f, row = static_cast<float>(in.range.x), ground = 0.0f;
  for (int z = yMin; z < yMax; ++z) {
    const float v = g.h > 1 ? static_cast<float>(z) / static_cast<float>(g.h - 1) : 0.0f;
    Vector3 world = in.toWorld.MultiplyPoint3x4(Vector3(u, v, 0.0f));
    // Moves the point vertically onto the plane by solving its equation for y: plane (0, 1, 0, -3)
    // gives y = 3. A nearly vertical plane has no such height, so the matrix's y stays.
    if (std::fabs(in.plane.y) > 1e-6f)
      world.y = -(in.plane.x * world.x + in.plane.z * world.z + in.plane.w) / in.plane.y;
    const Vector3 s = in.toShape.MultiplyPoint3x4(world);
    // Written as a negated test so that NaN coordinates are skipped too; the height s.y plays no
    // part.
    if (!(s.x >= 0.0f && s.x <= 1.0f && s.z >= 0.0f && s.z <= 1.0f)) continue;
    const Vector4 texel = in.shape.Sample(s.x, s.z);
    const float weight =
        texel.x * in.channel.x + texel.y * in.channel.y + texel.z * in.channel.z + texel.w * in.channel.w;
    if (!(weight > 0.0f)) continue;
    const float d = g.c->Load(x, z).x;
    total += static_cast<double>(weight) * d;
    // The weight scales the total but only admits a cell here: depths 2 and 4 with weights 0.5 and
    // 0.25 give total 2 and deepest 4. On a tie the lower row stays, and with no wet cell the row
    // remains the start of the range.
    if (d > deepest) {
      deepest = d;
      row = static_cast<float>(z);
      ground = g.a->Load(x, z).x;
    }
  }
  return Vector4(static_cast<float>(total), deepest, row, ground);
}

}  // namespace HYDRIX::Probe
