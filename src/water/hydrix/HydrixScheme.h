#pragma once
// The mathematics of one water step, column by column and face by face:
// depth-scaled virtual pipes (one outgoing flux per neighbour, in depth
// units per step) with an upwind advection of the face velocity, the
// outflow limit that keeps depths non-negative, the transport that moves
// depth and carried channels along the fluxes, and the wetness update.
//
// The kernels and the plain reference loop both call these functions, so
// they compute the same bits. Sums go in pairs ((x-pair) + (z-pair)) and one
// function serves both columns of a face: mirrored and transposed grids
// then give mirrored and transposed results exactly. The water library is
// built with -ffp-contract=off so that no fused multiply-add changes them.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace HYDRIX::Scheme {

inline constexpr float kEpsilon = 1e-4f;               // no velocity below this depth
inline constexpr float kCMax = 0.25f;                  // largest gravity coefficient
inline constexpr float kCMaxSimple = 0.125f;           // ... with the simple model
inline constexpr float kUMax = 0.5f;                   // no face moves more than half its depth per step
inline constexpr float kDeadBand = 1.0f / 1048576.0f;  // 2^-20, relative
inline constexpr float kVelocityDepth = 1e-3f;         // probes read no velocity below this depth

// What the forces pass reads of its material, turned into step values once.
struct StepParams {
  float tau = 0.02f;      // seconds per step: speed / 500
  float damping = 0.15f;  // per second
  float instability = 0.0f;
  float cx = 0.0f, cz = 0.0f;  // g τ² / l² per axis
  bool simple = false, alive = false, overflow = false;

  static StepParams Make(float speed, float physicsSpeed, float physicsSpread, float physicsDamping,
                         float physicsInstability, float lx, float lz) {
    StepParams p;
    p.tau = speed / 500.0f;
    const float g = 9.81f * physicsSpeed * physicsSpread / 2.0f;
    p.damping = physicsDamping;
    p.instability = physicsInstability;
    p.cx = g * p.tau * p.tau / (lx * lx);
    p.cz = g * p.tau * p.tau / (lz * lz);
    return p;
  }
  float cMax() const { return simple ? kCMaxSimple : kCMax; }
};

// The outflow limit: k such that the four outflows times k, summed as the
// transport sums them, never exceed the depth.
inline float Limit(float d, float r, float g, float b, float a) {
  const float s = (r + g) + (b + a);
  if (s <= d) return 1.0f;
  float k = d / s;
  while ((r * k + g * k) + (b * k + a * k) > d) k *= 1.0f - kDeadBand;
  return k;
}

// The depth a column had before the last transport, from the fluxes it
// moved: what it sent out is added back, what it received taken away.
inline float OldDepth(float d, float r, float g, float b, float a, float fromLeft, float fromRight, float fromBelow,
                      float fromAbove) {
  return std::max(0.0f, (d + ((r + g) + (b + a))) - ((fromLeft + fromRight) + (fromBelow + fromAbove)));
}

// Water standing above the higher of the two grounds of a face.
inline float FaceDepth(float ga, float da, float gb, float db) {
  return std::max(0.0f, std::max(ga + da, gb + db) - std::max(ga, gb));
}

// What the new flux of a face starts from: the net flux of the last step
// (a towards b), the face depth now, and the face velocity in columns per
// step, from the depths that flux was moved with.
struct Face {
  float net = 0.0f;
  float h = 0.0f;
  float u = 0.0f;
};

inline Face MakeFace(float ga, float da, float oldA, float gb, float db, float oldB, float aToB, float bToA) {
  Face f;
  f.net = aToB - bToA;
  f.h = FaceDepth(ga, da, gb, db);
  const float hOld = FaceDepth(ga, oldA, gb, oldB);
  f.u = hOld > kEpsilon ? f.net / hOld : 0.0f;
  return f;
}

// Friction of a face from the damping and the mean viscosity.
inline float Friction(const StepParams& p, float viscosityA, float viscosityB) {
  return 1.0f / (1.0f + p.tau * (p.damping + 10.0f * ((viscosityA + viscosityB) * 0.5f)));
}

// ξ in [-1, 1) of the lively model, from the face and its two depths.
inline float Jitter(int x, int z, int axis, float da, float db) {
  uint32_t bitsA, bitsB;
  std::memcpy(&bitsA, &da, sizeof bitsA);
  std::memcpy(&bitsB, &db, sizeof bitsB);
  uint32_t h = static_cast<uint32_t>(x) * 0x9E3779B1u;
  h ^= static_cast<uint32_t>(z) * 0x85EBCA77u + (h << 6) + (h >> 2);
  h ^= static_cast<uint32_t>(axis) * 0xC2B2AE3Du + (h << 6) + (h >> 2);
  h ^= bitsA + 0x27D4EB2Fu + (h << 6) + (h >> 2);
  h ^= bitsB + 0x165667B1u + (h << 6) + (h >> 2);
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return static_cast<float>(h >> 8) / 8388608.0f - 1.0f;
}

// The new flux of face e between columns a and b (a on the lower side):
// `before` is the face on a's far side, `after` the one on b's far side,
// `back` and `ahead` the same face one row (or column) lower and higher;
// `across` the pair-summed net fluxes of the perpendicular faces of a and b.
// Faces outside the grid are zero Faces. `c` is StepParams' cx or cz.
inline float FaceFlux(const StepParams& p, const Face& e, const Face& before, const Face& after, const Face& back,
                      const Face& ahead, float across, float da, float db, float etaA, float etaB, float phi, float c,
                      float jitter) {
  if (!(e.h > 0.0f)) return 0.0f;
  float uStar = 0.0f;
  if (!p.simple) {
    const float hBar = (da + db) * 0.5f;
    float alpha = 0.0f, beta = 0.0f, uUp = 0.0f, uAcross = 0.0f;
    if (hBar > kEpsilon) {
      if (e.net > 0.0f) {
        alpha = std::min(1.0f, std::fabs(before.net + e.net) / (2.0f * hBar));
        uUp = before.u;
      } else if (e.net < 0.0f) {
        alpha = std::min(1.0f, std::fabs(e.net + after.net) / (2.0f * hBar));
        uUp = after.u;
      }
      const float v = across / (4.0f * hBar);
      if (v > 0.0f) {
        beta = std::min(1.0f, v);
        uAcross = back.u;
      } else if (v < 0.0f) {
        beta = std::min(1.0f, -v);
        uAcross = ahead.u;
      }
      const float s = alpha + beta;
      if (s > 1.0f) {
        alpha /= s;
        beta /= s;
      }
    }
    uStar = e.u + alpha * (uUp - e.u) + beta * (uAcross - e.u);
  }
  float deta = etaA - etaB;
  // Still water stays exactly still, whatever its surface's last bits.
  if (std::fabs(deta) <= kDeadBand * std::max(1.0f, std::max(std::fabs(etaA), std::fabs(etaB)))) deta = 0.0f;
  if (p.alive) deta += p.instability * 0.01f * jitter;
  const float cc = std::min(p.cMax(), c * e.h);
  const float f = phi * (e.h * uStar + cc * deta);
  const float limit = kUMax * e.h;
  return std::clamp(f, -limit, limit);
}

// With an open border, a border face drains into a dry column at the
// column's own ground; `stored` is the column's outward channel of the last
// step. Returns the outward flux (≥ 0).
inline float DrainFlux(const StepParams& p, float d, float oldD, float stored, float phi, float c) {
  if (!(d > 0.0f)) return 0.0f;
  const float u = (!p.simple && oldD > kEpsilon) ? stored / oldD : 0.0f;
  const float cc = std::min(p.cMax(), c * d);
  return std::clamp(phi * (d * u + cc * d), 0.0f, kUMax * d);
}

// The four outgoing channels of a column (+x, -x, +z, -z) from the fluxes
// of its four faces (each positive towards +x or +z), limited to its depth.
struct Outflow {
  float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
};

inline Outflow SplitAndLimit(float d, float fRight, float fLeft, float fAbove, float fBelow) {
  Outflow o{std::max(0.0f, fRight), std::max(0.0f, -fLeft), std::max(0.0f, fAbove), std::max(0.0f, -fBelow)};
  const float k = Limit(d, o.r, o.g, o.b, o.a);
  if (k != 1.0f) {
    o.r *= k;
    o.g *= k;
    o.b *= k;
    o.a *= k;
  }
  return o;
}

// Transport of one column: what stays, and the four inflows (each already
// scaled by its sender's limit), as the new depth.
struct Moved {
  float keep = 0.0f;
  float fromLeft = 0.0f, fromRight = 0.0f, fromBelow = 0.0f, fromAbove = 0.0f;
  float depth = 0.0f;
  bool inflow = false;
};

inline Moved MoveColumn(float d, const Outflow& own, float k, float fromLeft, float fromRight, float fromBelow,
                        float fromAbove) {
  Moved m;
  m.keep = d - ((own.r * k + own.g * k) + (own.b * k + own.a * k));
  m.fromLeft = fromLeft;
  m.fromRight = fromRight;
  m.fromBelow = fromBelow;
  m.fromAbove = fromAbove;
  m.depth = m.keep + ((fromLeft + fromRight) + (fromBelow + fromAbove));
  m.inflow = ((fromLeft + fromRight) + (fromBelow + fromAbove)) != 0.0f;
  return m;
}

// A carried channel mixed by volume; unchanged without inflow or water.
inline float Carry(const Moved& m, float q, float qLeft, float qRight, float qBelow, float qAbove) {
  if (!m.inflow || !(m.depth > 0.0f)) return q;
  return (m.keep * q + ((m.fromLeft * qLeft + m.fromRight * qRight) + (m.fromBelow * qBelow + m.fromAbove * qAbove))) /
         m.depth;
}

inline float ClearFoam(float foam, float rate) { return std::clamp(foam - rate, 0.0f, 1.0f); }

// The wet height, relative to the ground: where water stands it is the
// depth, elsewhere it falls by the dry rate towards the dry table.
inline float Wet(float wet, float depth, float dryRate, float delta, float tableDepth) {
  return std::max(wet - dryRate * delta, depth > 0.0f ? depth : -tableDepth);
}

}  // namespace HYDRIX::Scheme
