// Texel storage and reads: a row stored into an 8-bit texture (rounding each
// channel to a 1/255 step) and bilinear samples between texel centres, each
// beside the plain form (library rounding and flooring, a clamped read per
// tap) in the same run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Compare.h"
#include "engine/render/TexelBuffer.h"

namespace {

constexpr int kTexelRow = 4096;

float TexelPlainUNorm8(float v) {
  if (!(v > 0.0f)) return 0.0f;
  if (v >= 1.0f) return 1.0f;
  return std::nearbyint(v * 255.0f) / 255.0f;
}

// Values spread over [-0.1, 1.1], no pattern the rounding could exploit.
std::vector<Vector4> TexelValues() {
  std::vector<Vector4> values(kTexelRow);
  for (int i = 0; i < kTexelRow; ++i) {
    const float t = std::fmod(static_cast<float>(i) * 0.618034f, 1.0f);
    values[static_cast<size_t>(i)] = Vector4(t * 1.2f - 0.1f, 1.0f - t, t * t, 0.5f * t);
  }
  return values;
}

void BM_TexelStoreRowUNorm8(benchmark::State& state) {
  const std::vector<Vector4> values = TexelValues();
  TexelBuffer texels(kTexelRow, 1, 4, TexelType::UNorm8);
  std::vector<float> plain(static_cast<size_t>(kTexelRow) * 4);
  CompareWithPlain(
      state,
      [&] {
        texels.StoreRow(0, 0, kTexelRow, values.data());
        benchmark::DoNotOptimize(texels.data().data());
      },
      [&] {
        for (int i = 0; i < kTexelRow; ++i) {
          const Vector4& v = values[static_cast<size_t>(i)];
          float* p = &plain[static_cast<size_t>(i) * 4];
          p[0] = TexelPlainUNorm8(v.x), p[1] = TexelPlainUNorm8(v.y), p[2] = TexelPlainUNorm8(v.z);
          p[3] = TexelPlainUNorm8(v.w);
        }
        benchmark::DoNotOptimize(plain.data());
      });
}
BENCHMARK(BM_TexelStoreRowUNorm8)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The plain bilinear read: clamp, floor, four clamped loads.
Vector4 TexelPlainSample(const TexelBuffer& t, float u, float v) {
  const float fx = TexelBuffer::ClampUnit(u) * t.width() - 0.5f, fy = TexelBuffer::ClampUnit(v) * t.height() - 0.5f;
  const float x0 = std::floor(fx), y0 = std::floor(fy);
  const int ix = static_cast<int>(x0), iy = static_cast<int>(y0);
  const float wx = fx - x0, wy = fy - y0;
  const Vector4 a = t.Load(ix, iy), b = t.Load(ix + 1, iy), c = t.Load(ix, iy + 1), d = t.Load(ix + 1, iy + 1);
  const Vector4 bottom = a + (b - a) * wx, top = c + (d - c) * wx;
  return bottom + (top - bottom) * wy;
}

void BM_TexelSampleBilinear(benchmark::State& state) {
  TexelBuffer texels(64, 64, 4, TexelType::Float);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) texels.Store(x, y, Vector4(x * 0.01f, y * 0.02f, 0.5f, 1.0f));
  std::vector<Vector2> at(kTexelRow);
  for (int i = 0; i < kTexelRow; ++i)
    at[static_cast<size_t>(i)] =
        Vector2(std::fmod(static_cast<float>(i) * 0.618034f, 1.0f), std::fmod(static_cast<float>(i) * 0.414214f, 1.0f));
  Vector4 sum;
  CompareWithPlain(
      state,
      [&] {
        for (const Vector2& p : at) sum = sum + texels.Sample(p.x, p.y);
        benchmark::DoNotOptimize(sum);
      },
      [&] {
        for (const Vector2& p : at) sum = sum + TexelPlainSample(texels, p.x, p.y);
        benchmark::DoNotOptimize(sum);
      });
}
BENCHMARK(BM_TexelSampleBilinear)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
