/*
 * Computes one step of the water for a run of rows. The forces pass turns ground, depth and the
 * last fluxes into new face fluxes and splits them into four outgoing channels per column; the
 * transport pass moves depth and three carried textures along such fluxes; the wetness pass
 * updates one channel of the ground texture. Intermediate rows live in rings built for each call,
 * so calls share no state of their own. Forces and transport read neighbouring rows while they
 * write, so a target must not be a texture the same pass reads.
 */
#include "water/hydrix/HydrixSweep.h"

#include <array>
#include <cstring>
#include <stdexcept>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace HYDRIX::Sweep {

using Scheme::Face;

namespace {

// Rows of one stage kept for the few rows around the one being written;
// each row is computed once per tile (the rows just below a tile again by
// the tile below it, which gives the same values).
template <class T>
class RowRing {
 public:
  // Rows fewer than 8 apart lie in different slots. Forces has the widest reach: row 10 uses the
  // old depths of rows 8 to 12, five slots at once.
  static constexpr int kSlots = 8;
  explicit RowRing(int width) {
    for (auto& s : slots_) s.assign(static_cast<size_t>(width), T{});
    rows_.fill(kNone);
  }
  // Row r, or null when it has not been computed into its slot.
  T* Find(int r) { return rows_[Slot(r)] == r ? slots_[Slot(r)].data() : nullptr; }
  // Marks the slot as row r before it is filled, so the caller must write the whole row before the
  // next Find. Pointers to the row that was in the slot now show the new one.
  T* Take(int r) {
    rows_[Slot(r)] = r;
    return slots_[Slot(r)].data();
  }

 private:
  // The second modulo is for negative rows, as C++ keeps the sign: row -1, which ZFlux does use,
  // gives (-1 + 8) % 8 = 7.
  static size_t Slot(int r) { return static_cast<size_t>(((r % kSlots) + kSlots) % kSlots); }
  static constexpr int kNone = -1000000;
  std::array<std::vector<T>, kSlots> slots_;
  std::array<int, kSlots> rows_;
};

#if defined(__SSE2__)
// Scheme::Carry and the target's Store of a whole four-channel texel at
// once: each lane takes the scalar form's steps in its order (IEEE single
// steps, no fused ones), so the bits are the same, but the texel's four
// divisions (and an eight-bit target's four) run side by side instead of
// one after another. Only float and eight-bit targets; `foam` clears the
// first channel (the foam) between the two, as the scalar form does.
bool TransportCarryTexel4(const Scheme::Moved& m, const float* self, const float* left, const float* right,
                          const float* below, const float* above, const Target& o, float* dst, bool foam,
                          float foamRate) {
  if (o.type != TexelType::Float && o.type != TexelType::UNorm8) return false;
  __m128 v = _mm_loadu_ps(self);
  // With no inflow or no depth left the column keeps its own values, and the division by depth is
  // skipped.
  if (m.inflow && m.depth > 0.0f) {
    const __m128 sides = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(m.fromLeft), _mm_loadu_ps(left)),
                                    _mm_mul_ps(_mm_set1_ps(m.fromRight), _mm_loadu_ps(right)));
    const __m128 rows = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(m.fromBelow), _mm_loadu_ps(below)),
                                   _mm_mul_ps(_mm_set1_ps(m.fromAbove), _mm_loadu_ps(above)));
    // The grouping of the sums is part of the result: another order could round differently and
    // break the match with the scalar form.
    v = _mm_div_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(m.keep), v), _mm_add_ps(sides, rows)), _mm_set1_ps(m.depth));
  }
  if (foam) v = _mm_move_ss(v, _mm_set_ss(Scheme::ClearFoam(_mm_cvtss_f32(v), foamRate)));
  if (o.type == TexelType::UNorm8) {
    // TexelBuffer::QuantizeUNorm8 lane by lane: NaN and what is not above
    // 0 to 0, from 1 on 1, else whole 1/255 steps.
    const __m128 whole = _mm_set1_ps(8388608.0f), steps = _mm_set1_ps(255.0f), one = _mm_set1_ps(1.0f);
    // At 2^23 a single float has no fraction bits left, so adding and subtracting it rounds to the
    // nearest whole, ties to even: v = 0.5 gives 127.5, then 128, then 128 / 255. Relaxed float
    // math must not fold the two steps.
    const __m128 rounded = _mm_div_ps(_mm_sub_ps(_mm_add_ps(_mm_mul_ps(v, steps), whole), whole), steps);
    const __m128 atLeastOne = _mm_cmpge_ps(v, one);
    const __m128 inRange = _mm_or_ps(_mm_and_ps(atLeastOne, one), _mm_andnot_ps(atLeastOne, rounded));
    v = _mm_and_ps(_mm_cmpgt_ps(v, _mm_setzero_ps()), inRange);
  }
  _mm_storeu_ps(dst, v);
  return true;
}
#endif

// Works on demand: Rows asks for face fluxes, these ask for faces, and faces ask for old depths,
// each kept in its ring. The input is held by reference and must outlive the object, and two
// threads must not share one object.
class Forces {
 public:
  explicit Forces(const ForcesInput& in)
      : in_(in),
        p_(in.params),
        w_(in.c.width),
        h_(in.c.height),
        old_(w_),
        xFaces_(w_ + 1),
        zFaces_(w_),
        zFlux_(w_),
        xFlux_(static_cast<size_t>(w_ + 1)) {}

  void Rows(int y0, int y1, const Target& out) {
    for (int z = y0; z < y1; ++z) {
      if (!Computes(in_.rows, z)) {
        CopyRow(in_.b, z, out);
        continue;
      }
      const float* below = ZFlux(z - 1);
      const float* above = ZFlux(z);
      XFlux(z);
      float* o = out.Row(z);
      const float* d = in_.c.Row(z);
      for (int x = 0; x < w_; ++x) {
        // Face x is the column's left side and face x + 1 its right, and a positive flux runs
        // towards growing x or z. Column 3 therefore takes x-faces 4 and 3, then the z-faces after
        // and before its row.
        const Scheme::Outflow f = Scheme::SplitAndLimit(d[x], xFlux_[static_cast<size_t>(x + 1)],
                                                        xFlux_[static_cast<size_t>(x)], above[x], below[x]);
        float* t = o + static_cast<std::ptrdiff_t>(x) * out.stride;
        t[0] = out.Store(f.r);
        t[1] = out.Store(f.g);
        t[2] = out.Store(f.b);
        t[3] = out.Store(f.a);
      }
    }
  }

 private:
  float G(int x, int z) const { return in_.a.At(x, z, 0); }
  float D(int x, int z) const { return in_.c.Row(z)[x]; }
  float Nu(int x, int z) const { return in_.e.At(x, z, 3); }
  float Flux(int x, int z, int c) const { return in_.b.Row(z)[static_cast<std::ptrdiff_t>(x) * 4 + c]; }

  // Depths before the last transport, row r.
  const float* Old(int r) {
    if (float* row = old_.Find(r)) return row;
    float* row = old_.Take(r);
    for (int x = 0; x < w_; ++x) {
      const Scheme::Outflow own = OwnFlux(in_.b, x, r, p_.overflow);
      // Takes the column's own outflow and what its neighbours sent to it: channel 0 of the left
      // one, 1 of the right one, 2 of the row before and 3 of the row after. A side without a
      // neighbour counts as 0.
      row[x] = Scheme::OldDepth(D(x, r), own.r, own.g, own.b, own.a, x > 0 ? Flux(x - 1, r, 0) : 0.0f,
                                x < w_ - 1 ? Flux(x + 1, r, 1) : 0.0f, r > 0 ? Flux(x, r - 1, 2) : 0.0f,
                                r < h_ - 1 ? Flux(x, r + 1, 3) : 0.0f);
    }
    return row;
  }

  // x-faces of row r: face i lies between columns i - 1 and i; the border
  // faces 0 and w are not faces to their neighbours.
  const Face* XFaces(int r) {
    // Null stands for a row outside the grid; Net and At turn it into a zero net flux or an empty
    // face.
    if (r < 0 || r >= h_) return nullptr;
    if (Face* row = xFaces_.Find(r)) return row;
    const float* old = Old(r);
    Face* row = xFaces_.Take(r);
    // A row has w + 1 faces: with w = 4, faces 1 to 3 are made and faces 0 and 4 stay empty.
    row[0] = row[w_] = Face{};
    for (int i = 1; i < w_; ++i)
      row[i] = Scheme::MakeFace(G(i - 1, r), D(i - 1, r), old[i - 1], G(i, r), D(i, r), old[i], Flux(i - 1, r, 0),
                                Flux(i, r, 1));
    return row;
  }

  // z-faces between rows r and r + 1.
  const Face* ZFaces(int r) {
    if (r < 0 || r >= h_ - 1) return nullptr;
    if (Face* row = zFaces_.Find(r)) return row;
    const float* oldA = Old(r);
    const float* oldB = Old(r + 1);
    // Old(r + 1) may share no slot with Old(r): the ring holds 8 rows.
    Face* row = zFaces_.Take(r);
    for (int x = 0; x < w_; ++x)
      row[x] = Scheme::MakeFace(G(x, r), D(x, r), oldA[x], G(x, r + 1), D(x, r + 1), oldB[x], Flux(x, r, 2),
                                Flux(x, r + 1, 3));
    return row;
  }

  static float Net(const Face* row, int i) { return row ? row[i].net : 0.0f; }
  static Face At(const Face* row, int i) { return row ? row[i] : Face{}; }

  // New fluxes of the x-faces of row z, borders included.
  void XFlux(int z) {
    const Face* row = XFaces(z);
    const Face* back = XFaces(z - 1);
    const Face* ahead = XFaces(z + 1);
    const Face* zBelow = ZFaces(z - 1);
    const Face* zAbove = ZFaces(z);
    const float* d = in_.c.Row(z);
    for (int i = 1; i < w_; ++i) {
      const int a = i - 1, b = i;
      const float etaA = G(a, z) + d[a], etaB = G(b, z) + d[b];
      // Sums the net flux through the four z-faces that touch the two columns beside this face.
      const float across = (Net(zBelow, a) + Net(zAbove, a)) + (Net(zBelow, b) + Net(zAbove, b));
      const float jitter = p_.alive ? Scheme::Jitter(a, z, 0, d[a], d[b]) : 0.0f;
      xFlux_[static_cast<size_t>(i)] = Scheme::FaceFlux(
          p_, row[i], i > 1 ? row[i - 1] : Face{}, i < w_ - 1 ? row[i + 1] : Face{}, At(back, i), At(ahead, i), across,
          d[a], d[b], etaA, etaB, Scheme::Friction(p_, Nu(a, z), Nu(b, z)), p_.cx, jitter);
    }
    // A closed border passes nothing. An open one drains outwards, so the left flux is negated: a
    // drain of 0.2 is stored as -0.2 on face 0 and as 0.2 on face w.
    xFlux_[0] = xFlux_[static_cast<size_t>(w_)] = 0.0f;
    if (p_.overflow) {
      const float* old = Old(z);
      xFlux_[0] = -Scheme::DrainFlux(p_, d[0], old[0], Flux(0, z, 1), Scheme::Friction(p_, Nu(0, z), Nu(0, z)), p_.cx);
      xFlux_[static_cast<size_t>(w_)] = Scheme::DrainFlux(p_, d[w_ - 1], old[w_ - 1], Flux(w_ - 1, z, 0),
                                                          Scheme::Friction(p_, Nu(w_ - 1, z), Nu(w_ - 1, z)), p_.cx);
    }
  }

  // New fluxes of the z-faces between rows r and r + 1 (r = -1 and h - 1
  // are the borders).
  const float* ZFlux(int r) {
    if (float* row = zFlux_.Find(r)) return row;
    float* out = zFlux_.Take(r);
    if (r < 0 || r >= h_ - 1) {
      // In a grid one row high both borders belong to row 0: r = -1 uses its channel 3 and r = 0
      // its channel 2.
      const int z = r < 0 ? 0 : h_ - 1;
      for (int x = 0; x < w_; ++x) out[x] = 0.0f;
      if (p_.overflow) {
        const float* old = Old(z);
        const float* d = in_.c.Row(z);
        for (int x = 0; x < w_; ++x) {
          const float drain = Scheme::DrainFlux(p_, d[x], old[x], Flux(x, z, r < 0 ? 3 : 2),
                                                Scheme::Friction(p_, Nu(x, z), Nu(x, z)), p_.cz);
          out[x] = r < 0 ? -drain : drain;
        }
      }
      return out;
    }
    // Here r and r + 1 are both inside the grid, so row, xa and xb are not null. Next to a border
    // before or after is null, which is why they go through At.
    const Face* row = ZFaces(r);
    const Face* before = ZFaces(r - 1);
    const Face* after = ZFaces(r + 1);
    const Face* xa = XFaces(r);
    const Face* xb = XFaces(r + 1);
    const float* da = in_.c.Row(r);
    const float* db = in_.c.Row(r + 1);
    for (int x = 0; x < w_; ++x) {
      const float etaA = G(x, r) + da[x], etaB = G(x, r + 1) + db[x];
      const float across = (xa[x].net + xa[x + 1].net) + (xb[x].net + xb[x + 1].net);
      const float jitter = p_.alive ? Scheme::Jitter(x, r, 1, da[x], db[x]) : 0.0f;
      out[x] = Scheme::FaceFlux(p_, row[x], At(before, x), At(after, x), x > 0 ? row[x - 1] : Face{},
                                x < w_ - 1 ? row[x + 1] : Face{}, across, da[x], db[x], etaA, etaB,
                                Scheme::Friction(p_, Nu(x, r), Nu(x, r + 1)), p_.cz, jitter);
    }
    return out;
  }

  const ForcesInput& in_;
  const Scheme::StepParams p_;
  const int w_, h_;
  RowRing<float> old_;
  RowRing<Face> xFaces_;
  RowRing<Face> zFaces_;
  RowRing<float> zFlux_;
  // Only the row being written needs its x-fluxes, so a single row, overwritten by each XFlux
  // call, does instead of a ring.
  std::vector<float> xFlux_;
};

}  // namespace

void CopyRow(const Grid& from, int z, const Target& to) {
  // The floats go over as they are, without Store, and memcpy needs the two rows not to overlap.
  if (from.stride != to.stride || from.width != to.width)
    throw std::invalid_argument("A water pass copies a row into a target of another layout.");
  std::memcpy(to.Row(z), from.Row(z),
              static_cast<size_t>(from.width) * static_cast<size_t>(from.stride) * sizeof(float));
}

void ForcesRows(const ForcesInput& in, int y0, int y1, const Target& out) {
  // This check comes before the rings are built, as the width sets their size.
  if (in.c.width <= 0 || y0 >= y1) return;
  Forces(in).Rows(y0, y1, out);
}

void TransportRows(const TransportInput& in, int y0, int y1, const Target out[4]) {
  const int w = in.c.width, h = in.c.height;
  if (w <= 0 || y0 >= y1) return;
  // The limit of each column, for the rows around the one written.
  RowRing<float> limits(w);
  auto kRow = [&](int r) -> const float* {
    if (float* row = limits.Find(r)) return row;
    float* row = limits.Take(r);
    const float* d = in.c.Row(r);
    for (int x = 0; x < w; ++x) {
      const Scheme::Outflow o = OwnFlux(in.b, x, r, in.overflow);
      row[x] = Scheme::Limit(d[x], o.r, o.g, o.b, o.a);
    }
    return row;
  };
  for (int z = y0; z < y1; ++z) {
    if (!Computes(in.rows, z)) {
      CopyRow(in.c, z, out[0]);
      for (int t = 0; t < 3; ++t) CopyRow(in.carried[t], z, out[t + 1]);
      continue;
    }
    const float* kb = z > 0 ? kRow(z - 1) : nullptr;
    const float* ka = z < h - 1 ? kRow(z + 1) : nullptr;
    const float* k = kRow(z);
    const float* d = in.c.Row(z);
    const float* flux = in.b.Row(z);
    const float* fluxBelow = z > 0 ? in.b.Row(z - 1) : nullptr;
    const float* fluxAbove = z < h - 1 ? in.b.Row(z + 1) : nullptr;
    float* depthOut = out[0].Row(z);
    for (int x = 0; x < w; ++x) {
      const Scheme::Outflow own = OwnFlux(in.b, x, z, in.overflow);
      // Inflow is the neighbour's flux times the neighbour's own limit, not this column's: a flux
      // of 0.4 with a limit of 0.5 brings 0.2. The raw channels can be read without OwnFlux, since
      // a channel that points at this column does not point out of the grid.
      const float fromLeft = x > 0 ? flux[(x - 1) * 4 + 0] * k[x - 1] : 0.0f;
      const float fromRight = x < w - 1 ? flux[(x + 1) * 4 + 1] * k[x + 1] : 0.0f;
      const float fromBelow = kb ? fluxBelow[x * 4 + 2] * kb[x] : 0.0f;
      const float fromAbove = ka ? fluxAbove[x * 4 + 3] * ka[x] : 0.0f;
      const Scheme::Moved m = Scheme::MoveColumn(d[x], own, k[x], fromLeft, fromRight, fromBelow, fromAbove);
      depthOut[x] = out[0].Store(m.depth);
      for (int t = 0; t < 3; ++t) {
        const Grid& q = in.carried[t];
        const Target& o = out[t + 1];
        const float* row = q.Row(z);
        const float* self = row + static_cast<std::ptrdiff_t>(x) * q.stride;
        // At a border the texel itself stands in for the missing neighbour, which keeps the reads
        // inside the texture; the inflow from that side is 0.
        const float* left = x > 0 ? self - q.stride : self;
        const float* right = x < w - 1 ? self + q.stride : self;
        const float* below = z > 0 ? q.Row(z - 1) + static_cast<std::ptrdiff_t>(x) * q.stride : self;
        const float* above = z < h - 1 ? q.Row(z + 1) + static_cast<std::ptrdiff_t>(x) * q.stride : self;
        float* dst = o.Row(z) + static_cast<std::ptrdiff_t>(x) * o.stride;
#if defined(__SSE2__)
        // Four floats are loaded and stored at once, so both strides must be 4. At t = 2 the
        // texture is F, whose first channel is the foam.
        if (q.stride == 4 && o.stride == 4 &&
            TransportCarryTexel4(m, self, left, right, below, above, o, dst, t == 2, in.foamRate))
          continue;
#endif
        const int channels = q.stride < o.stride ? q.stride : o.stride;
        for (int c = 0; c < channels; ++c) {
          float v = Scheme::Carry(m, self[c], left[c], right[c], below[c], above[c]);
          if (t == 2 && c == 0) v = Scheme::ClearFoam(v, in.foamRate);
          dst[c] = o.Store(v);
        }
      }
    }
  }
}

// Uses only the row's own texels, so it needs no ring. Both A and the target need at least two
// channels: the second is the wetness, and the others pass through with the target's precision.
void WetnessRows(const WetnessInput& in, int y0, int y1, const Target& out) {
  for (int z = y0; z < y1; ++z) {
    if (!Computes(in.rows, z)) {
      CopyRow(in.a, z, out);
      continue;
    }
    const float* d = in.c.Row(z);
    const float* a = in.a.Row(z);
    float* o = out.Row(z);
    for (int x = 0; x < in.a.width; ++x) {
      const float* s = a + static_cast<std::ptrdiff_t>(x) * in.a.stride;
      float* t = o + static_cast<std::ptrdiff_t>(x) * out.stride;
      t[0] = out.Store(s[0]);
      t[1] = out.Store(Scheme::Wet(s[1], d[x], in.dryRate, in.delta, in.tableDepth));
      for (int c = 2; c < out.stride && c < in.a.stride; ++c) t[c] = out.Store(s[c]);
    }
  }
}

}  // namespace HYDRIX::Sweep
