/*
 * Advances a water grid by one step on the CPU, each stage taking the state the one before it
 * left. Forces reads ground, depth, viscosity and the last step's fluxes and replaces s.b with the
 * new outgoing fluxes. Transport moves depth and the three carried textures along those fluxes,
 * and Wetness then follows the new depth. The order matters across steps too: Forces recovers the
 * depths before the last Transport from s.b and s.c, so both must still be the pair that Transport
 * left.
 */
#include "water/hydrix/HydrixReference.h"

#include <vector>

namespace HYDRIX::Reference {

using Scheme::Face;

namespace {

// Row-major index, where w is the row stride and not always the grid width: the x-face arrays pass
// w + 1. In a grid 4 wide, face 2 of row 1 is at 1 * 5 + 2 = 7.
size_t At(int x, int z, int w) { return static_cast<size_t>(z) * static_cast<size_t>(w) + static_cast<size_t>(x); }

// The column's outgoing channels, with those out of a closed grid at 0.
Scheme::Outflow Own(const TexelBuffer& b, int x, int z, bool overflow) {
  // The channels are the flows towards +x, -x, +z and -z. Forces stores 0 at a closed border
  // itself, so the tests below matter for texels that came from elsewhere or from a step with an
  // open border.
  const Vector4 v = b.Load(x, z);
  Scheme::Outflow o{v.x, v.y, v.z, v.w};
  if (!overflow) {
    if (x == b.width() - 1) o.r = 0.0f;
    if (x == 0) o.g = 0.0f;
    if (z == b.height() - 1) o.b = 0.0f;
    if (z == 0) o.a = 0.0f;
  }
  return o;
}

}  // namespace

// Works in three passes over the grid: old depths, then the state of each inner face, then one
// signed flux per face. The last loop splits the signed fluxes into four outgoing channels per
// column. Both columns of a face use the same number, so they cannot disagree about what crosses
// it.
void Forces(State& s, const Scheme::StepParams& p) {
  const int w = s.c.width(), h = s.c.height();
  auto g = [&](int x, int z) { return s.a.Load(x, z).x; };
  auto d = [&](int x, int z) { return s.c.Load(x, z).x; };
  auto nu = [&](int x, int z) { return s.e.Load(x, z).w; };
  auto flux = [&](int x, int z) { return s.b.Load(x, z); };

  // Depths before the last transport, which are the ones the stored fluxes were moved with; face
  // velocities must be taken from these. A column now 1.0 deep that sent 0.2 and received 0.1 had
  // 1.1.
  std::vector<float> old(static_cast<size_t>(w) * h);
  for (int z = 0; z < h; ++z)
    for (int x = 0; x < w; ++x) {
      const Scheme::Outflow o = Own(s.b, x, z, p.overflow);
      // A neighbour's channel pointing at this column is its inflow: +x of the left one, -x of the
      // right one. The border tests are needed because Load clamps, and would give the column's
      // own texel as its neighbour.
      old[At(x, z, w)] = Scheme::OldDepth(d(x, z), o.r, o.g, o.b, o.a, x > 0 ? flux(x - 1, z).x : 0.0f,
                                          x < w - 1 ? flux(x + 1, z).y : 0.0f, z > 0 ? flux(x, z - 1).z : 0.0f,
                                          z < h - 1 ? flux(x, z + 1).w : 0.0f);
    }

  // x-face i of row z lies between columns i - 1 and i (0 < i < w).
  std::vector<Face> xf(static_cast<size_t>(w + 1) * h);
  // Borders and positions outside the grid give a zero Face, so the stencils below need no edge
  // cases of their own.
  auto xFace = [&](int i, int z) { return (i > 0 && i < w && z >= 0 && z < h) ? xf[At(i, z, w + 1)] : Face{}; };
  for (int z = 0; z < h; ++z)
    for (int i = 1; i < w; ++i)
      xf[At(i, z, w + 1)] = Scheme::MakeFace(g(i - 1, z), d(i - 1, z), old[At(i - 1, z, w)], g(i, z), d(i, z),
                                             old[At(i, z, w)], flux(i - 1, z).x, flux(i, z).y);
  // z-face r of column x lies between rows r and r + 1 (0 <= r < h - 1).
  std::vector<Face> zf(static_cast<size_t>(w) * (h > 1 ? h - 1 : 0));
  // There is one row of z-faces fewer than rows of columns. With h == 1 the array is empty and the
  // range test keeps it from being read.
  auto zFace = [&](int x, int r) { return (x >= 0 && x < w && r >= 0 && r < h - 1) ? zf[At(x, r, w)] : Face{}; };
  for (int r = 0; r + 1 < h; ++r)
    for (int x = 0; x < w; ++x)
      zf[At(x, r, w)] = Scheme::MakeFace(g(x, r), d(x, r), old[At(x, r, w)], g(x, r + 1), d(x, r + 1),
                                         old[At(x, r + 1, w)], flux(x, r).z, flux(x, r + 1).w);

  auto jitter = [&](int x, int z, int axis, float da, float db) {
    return p.alive ? Scheme::Jitter(x, z, axis, da, db) : 0.0f;
  };
  // New fluxes, positive towards +x: index i as for the faces, borders 0 and w.
  std::vector<float> xFlux(static_cast<size_t>(w + 1) * h, 0.0f);
  for (int z = 0; z < h; ++z) {
    for (int i = 1; i < w; ++i) {
      const int a = i - 1, b = i;
      // The four z-faces touching columns a and b, two on each side. FaceFlux divides this sum by
      // four times the mean depth to get the cross velocity.
      const float across = (zFace(a, z - 1).net + zFace(a, z).net) + (zFace(b, z - 1).net + zFace(b, z).net);
      // The neighbours go in as before and after along x, then back and ahead along z; g + d is
      // the surface height, whose difference drives the flow.
      xFlux[At(i, z, w + 1)] =
          Scheme::FaceFlux(p, xFace(i, z), xFace(i - 1, z), xFace(i + 1, z), xFace(i, z - 1), xFace(i, z + 1), across,
                           d(a, z), d(b, z), g(a, z) + d(a, z), g(b, z) + d(b, z),
                           Scheme::Friction(p, nu(a, z), nu(b, z)), p.cx, jitter(a, z, 0, d(a, z), d(b, z)));
    }
    // Only an open grid gets border fluxes. Otherwise entries 0 and w keep their initial 0, which
    // closes the walls.
    if (p.overflow) {
      // DrainFlux returns an outward amount of at least 0. Outward at the left border is towards
      // -x, hence the minus; the right border needs none.
      xFlux[At(0, z, w + 1)] =
          -Scheme::DrainFlux(p, d(0, z), old[At(0, z, w)], flux(0, z).y, Scheme::Friction(p, nu(0, z), nu(0, z)), p.cx);
      xFlux[At(w, z, w + 1)] = Scheme::DrainFlux(p, d(w - 1, z), old[At(w - 1, z, w)], flux(w - 1, z).x,
                                                 Scheme::Friction(p, nu(w - 1, z), nu(w - 1, z)), p.cx);
    }
  }
  // Positive towards +z: index r + 1 for the face between rows r and r + 1,
  // so 0 and h are the borders.
  std::vector<float> zFlux(static_cast<size_t>(w) * (h + 1), 0.0f);
  for (int r = 0; r + 1 < h; ++r)
    for (int x = 0; x < w; ++x) {
      // The same stencil with the axes swapped: the left and right x-faces of the columns in rows
      // r and r + 1.
      const float across = (xFace(x, r).net + xFace(x + 1, r).net) + (xFace(x, r + 1).net + xFace(x + 1, r + 1).net);
      // zFlux is shifted by one against zf: the face read as r is written at r + 1, which leaves
      // row 0 free for the lower border.
      zFlux[At(x, r + 1, w)] =
          Scheme::FaceFlux(p, zFace(x, r), zFace(x, r - 1), zFace(x, r + 1), zFace(x - 1, r), zFace(x + 1, r), across,
                           d(x, r), d(x, r + 1), g(x, r) + d(x, r), g(x, r + 1) + d(x, r + 1),
                           Scheme::Friction(p, nu(x, r), nu(x, r + 1)), p.cz, jitter(x, r, 1, d(x, r), d(x, r + 1)));
    }
  if (p.overflow)
    for (int x = 0; x < w; ++x) {
      zFlux[At(x, 0, w)] =
          -Scheme::DrainFlux(p, d(x, 0), old[At(x, 0, w)], flux(x, 0).w, Scheme::Friction(p, nu(x, 0), nu(x, 0)), p.cz);
      zFlux[At(x, h, w)] = Scheme::DrainFlux(p, d(x, h - 1), old[At(x, h - 1, w)], flux(x, h - 1).z,
                                             Scheme::Friction(p, nu(x, h - 1), nu(x, h - 1)), p.cz);
    }

  // The result goes to a separate buffer with the layout of s.b, which is replaced only after the
  // last column.
  TexelBuffer out(w, h, s.b.channels(), s.b.type());
  for (int z = 0; z < h; ++z)
    for (int x = 0; x < w; ++x) {
      // Column x has face x + 1 on its right and face x on its left, and likewise in z. Each face
      // may pass up to half its depth, so four can ask for more than the column holds: at depth 1,
      // four outflows of 0.5 are each scaled to 0.25.
      const Scheme::Outflow o = Scheme::SplitAndLimit(d(x, z), xFlux[At(x + 1, z, w + 1)], xFlux[At(x, z, w + 1)],
                                                      zFlux[At(x, z + 1, w)], zFlux[At(x, z, w)]);
      out.Store(x, z, Vector4(o.r, o.g, o.b, o.a));
    }
  s.b = std::move(out);
}

// Computes every column's limit first, because a column's inflow depends on the limits of its
// neighbours. Sender and receiver then use the same product of flux and limit, so what leaves one
// column arrives in the next.
void Transport(State& s, float foamRate, bool overflow) {
  const int w = s.c.width(), h = s.c.height();
  std::vector<float> k(static_cast<size_t>(w) * h);
  for (int z = 0; z < h; ++z)
    for (int x = 0; x < w; ++x) {
      const Scheme::Outflow o = Own(s.b, x, z, overflow);
      // Recomputed from the stored texels, so the outflow stays within the depth even when s.b was
      // not written by Forces for these depths.
      k[At(x, z, w)] = Scheme::Limit(s.c.Load(x, z).x, o.r, o.g, o.b, o.a);
    }
  TexelBuffer c(w, h, s.c.channels(), s.c.type());
  TexelBuffer* carried[3] = {&s.d, &s.e, &s.f};
  TexelBuffer next[3] = {TexelBuffer(w, h, s.d.channels(), s.d.type()), TexelBuffer(w, h, s.e.channels(), s.e.type()),
                         TexelBuffer(w, h, s.f.channels(), s.f.type())};
  for (int z = 0; z < h; ++z)
    for (int x = 0; x < w; ++x) {
      // These read s.b without Own, since a channel pointing into the grid is never one that a
      // closed border zeroes.
      const float fromLeft = x > 0 ? s.b.Load(x - 1, z).x * k[At(x - 1, z, w)] : 0.0f;
      const float fromRight = x < w - 1 ? s.b.Load(x + 1, z).y * k[At(x + 1, z, w)] : 0.0f;
      const float fromBelow = z > 0 ? s.b.Load(x, z - 1).z * k[At(x, z - 1, w)] : 0.0f;
      const float fromAbove = z < h - 1 ? s.b.Load(x, z + 1).w * k[At(x, z + 1, w)] : 0.0f;
      // With an open border, the border channel is taken from the column but is nobody's inflow,
      // so that water leaves the grid.
      const Scheme::Moved m = Scheme::MoveColumn(s.c.Load(x, z).x, Own(s.b, x, z, overflow), k[At(x, z, w)], fromLeft,
                                                 fromRight, fromBelow, fromAbove);
      c.Store(x, z, Vector4(m.depth, 0, 0, 0));
      for (int t = 0; t < 3; ++t) {
        const TexelBuffer& q = *carried[t];
        // Load clamps at the edges; those neighbours send nothing.
        const Vector4 self = q.Load(x, z), l = q.Load(x - 1, z), r = q.Load(x + 1, z), b = q.Load(x, z - 1),
                      a = q.Load(x, z + 1);
        // Mixing goes by volume: 0.6 kept at value 1 plus 0.2 received at value 0 gives 0.6 / 0.8
        // = 0.75. The senders' values are those before the step, as q is not overwritten in this
        // loop.
        Vector4 v(Scheme::Carry(m, self.x, l.x, r.x, b.x, a.x), Scheme::Carry(m, self.y, l.y, r.y, b.y, a.y),
                  Scheme::Carry(m, self.z, l.z, r.z, b.z, a.z), Scheme::Carry(m, self.w, l.w, r.w, b.w, a.w));
        // The foam is the x channel of the third carried texture. It fades by foamRate in every
        // column, also where nothing flowed in, and is clamped to 0 to 1.
        if (t == 2) v.x = Scheme::ClearFoam(v.x, foamRate);
        next[t].Store(x, z, v);
      }
    }
  // Replaced only now, because the loops above still read old depths and old neighbour values.
  s.c = std::move(c);
  s.d = std::move(next[0]);
  s.e = std::move(next[1]);
  s.f = std::move(next[2]);
}

// Can write in place, as a column reads only its own texels. It must follow Transport to see the
// new depth. A dry column at 0.5 with rate 0.1 and delta 0.5 falls to 0.45, and stops at
// -tableDepth.
void Wetness(State& s, float tableDepth, float dryRate, float delta) {
  for (int z = 0; z < s.a.height(); ++z)
    for (int x = 0; x < s.a.width(); ++x) {
      Vector4 v = s.a.Load(x, z);
      v.y = Scheme::Wet(v.y, s.c.Load(x, z).x, dryRate, delta, tableDepth);
      s.a.Store(x, z, v);
    }
}

}  // namespace HYDRIX::Reference
