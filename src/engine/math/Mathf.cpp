#include "engine/math/Mathf.h"

#include <vector>

namespace Mathf {

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime) {
  smoothTime = Max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  float expo = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float originalTo = target;
  float maxChange = maxSpeed * smoothTime;
  change = Clamp(change, -maxChange, maxChange);
  target = current - change;
  float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * expo;
  float output = target + (change + temp) * expo;
  // Never overshoot the original target.
  if ((originalTo - current > 0.0f) == (output > originalTo)) {
    output = originalTo;
    velocity = (output - originalTo) / deltaTime;
  }
  return output;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime) {
  target = current + DeltaAngle(current, target);
  return SmoothDamp(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}

bool IsPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

int NextPowerOfTwo(int v) {
  if (v <= 1) return 1;
  unsigned u = static_cast<unsigned>(v - 1);
  u |= u >> 1;
  u |= u >> 2;
  u |= u >> 4;
  u |= u >> 8;
  u |= u >> 16;
  return static_cast<int>(u + 1);
}

namespace {
// Ken Perlin's reference permutation, repeated so lookups never wrap.
constexpr unsigned char kPerm[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

inline int Perm(int i) { return kPerm[i & 255]; }
inline float Fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }
// The eight gradients as factors, without a branch per corner (a switch on
// the hash mispredicts most of the time). Equal to the plain sums: a factor
// of one or minus one is exact, and a zero term changes at most the sign of a
// zero, which the final shift into 0..1 drops.
constexpr float kGradX[8] = {1, -1, 1, -1, 1, -1, 0, 0};
constexpr float kGradY[8] = {1, 1, -1, -1, 0, 0, 1, -1};
inline float Grad(int hash, float x, float y) { return kGradX[hash & 7] * x + kGradY[hash & 7] * y; }

// One axis of a lookup: the lattice cell, the offset in it and its fade.
struct NoiseAxis {
  int i;
  float f, fade;
};
inline NoiseAxis Axis(float v) {
  double fv = std::floor(static_cast<double>(v));
  float f = static_cast<float>(v - fv);
  return {static_cast<int>(static_cast<int64_t>(fv) & 255), f, Fade(f)};
}
// The x axis of a lookup with its cell's two permutation entries, which a
// grid's column shares across its rows.
struct NoiseColumn {
  int p0, p1;
  float f, fade;
};
inline NoiseColumn Column(const NoiseAxis& x) { return {Perm(x.i), Perm(x.i + 1), x.f, x.fade}; }
inline float Noise(const NoiseColumn& x, const NoiseAxis& y) {
  const int yi = y.i;
  const float xf = x.f, yf = y.f;
  int aa = Perm(x.p0 + yi), ab = Perm(x.p0 + yi + 1);
  int ba = Perm(x.p1 + yi), bb = Perm(x.p1 + yi + 1);
  float x1 = LerpUnclamped(Grad(aa, xf, yf), Grad(ba, xf - 1, yf), x.fade);
  float x2 = LerpUnclamped(Grad(ab, xf, yf - 1), Grad(bb, xf - 1, yf - 1), x.fade);
  float n = LerpUnclamped(x1, x2, y.fade);  // about -1..1
  return Clamp01((n + 1.0f) * 0.5f);
}
}  // namespace

float PerlinNoise(float x, float y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
  return Noise(Column(Axis(x)), Axis(y));
}

void PerlinNoiseGrid(const float* xs, size_t nx, const float* ys, size_t ny, float* out) {
  // The columns in runs that share a lattice cell (or are not finite), the
  // same for every row. A run shares its four gradients and their row terms,
  // and what is left per column is plain arithmetic the compiler vectorises:
  // the same operations on the same values as Noise, so the same bits.
  struct Run {
    size_t begin, end;
    int p0, p1;
    bool finite;
  };
  std::vector<Run> runs;
  std::vector<float> offsets(nx), fades(nx);
  for (size_t i = 0; i < nx; ++i) {
    const bool finite = std::isfinite(xs[i]);
    const NoiseColumn c = finite ? Column(Axis(xs[i])) : NoiseColumn{0, 0, 0.0f, 0.0f};
    offsets[i] = c.f;
    fades[i] = c.fade;
    if (runs.empty() || runs.back().finite != finite || (finite && (runs.back().p0 != c.p0 || runs.back().p1 != c.p1)))
      runs.push_back(Run{i, i, c.p0, c.p1, finite});
    runs.back().end = i + 1;
  }
  for (size_t j = 0; j < ny; ++j) {
    float* line = out + j * nx;
    if (!std::isfinite(ys[j])) {
      std::fill_n(line, nx, 0.5f);
      continue;
    }
    const NoiseAxis row = Axis(ys[j]);
    const float yf = row.f, yf1 = yf - 1, fy = row.fade;
    for (const Run& run : runs) {
      if (!run.finite) {
        std::fill(line + run.begin, line + run.end, 0.5f);
        continue;
      }
      const int aa = Perm(run.p0 + row.i) & 7, ab = Perm(run.p0 + row.i + 1) & 7;
      const int ba = Perm(run.p1 + row.i) & 7, bb = Perm(run.p1 + row.i + 1) & 7;
      const float xaa = kGradX[aa], xab = kGradX[ab], xba = kGradX[ba], xbb = kGradX[bb];
      const float yaa = kGradY[aa] * yf, yab = kGradY[ab] * yf1, yba = kGradY[ba] * yf, ybb = kGradY[bb] * yf1;
      for (size_t k = run.begin; k < run.end; ++k) {
        const float xf = offsets[k], xf1 = xf - 1, fx = fades[k];
        const float x1 = LerpUnclamped(xaa * xf + yaa, xba * xf1 + yba, fx);
        const float x2 = LerpUnclamped(xab * xf + yab, xbb * xf1 + ybb, fx);
        line[k] = Clamp01((LerpUnclamped(x1, x2, fy) + 1.0f) * 0.5f);
      }
    }
  }
}

}  // namespace Mathf
