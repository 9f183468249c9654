// Data-texture passes against plain loops over the same floats: a 5-point
// stencil over a 4-channel float texture read through rows, through Load and
// through Sample at texel centres, on one thread; the row kernel on 1 to 15
// threads, with the workers asleep (the first pass of a step) and kept warm
// (a later one); four passes as Blits, as Blits under a KeepWarm and as one
// sequence (one job), on 1 to 15 threads; an empty pass; and read-back.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "Compare.h"
#include "engine/core/Engine.h"
#include "engine/render/AsyncGPUReadback.h"
#include "engine/render/Graphics.h"
#include "engine/render/Kernel.h"
#include "engine/render/KernelSequence.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "engine/threading/ThreadPool.h"

namespace {

const int kIn = Shader::PropertyToID("_In");

Vector4 Stencil(const Vector4& c, const Vector4& l, const Vector4& r, const Vector4& b, const Vector4& a) {
  return c + (((l + r) + (b + a)) - c * 4.0f) * 0.2f;
}

struct StencilInputs {
  TexelView in;
  Vector2 texel;
};

[[maybe_unused]] const ShaderRegistration passes([] {
  ShaderDefinition d;
  d.name = "Bench/Stencil";
  d.passes.push_back({"Rows",
                      {},
                      [](const KernelContext& k, const RectInt& tile) {
                        const TexelRows<4> in = k.Texture(kIn).Rows<4>();
                        const TargetRows<4> out = k.TargetRows<4>(0);
                        for (int y = tile.y; y < tile.yMax(); ++y) {
                          const TexelRow<4> below = in.Row(y - 1), row = in.Row(y), above = in.Row(y + 1);
                          float* o = out.Row(y);
                          ForEachColumn(tile.x, tile.xMax(), in.width(), [&](int x, int left, int right) {
                            out.Store(o, x, Stencil(row[x], row[left], row[right], below[x], above[x]));
                          });
                        }
                      },
                      nullptr});
  d.passes.push_back({"Load",
                      {},
                      PerTexel(
                          [](const KernelContext& k) {
                            return StencilInputs{k.Texture(kIn), {}};
                          },
                          [](const StencilInputs& s, const KernelContext&, int x, int y, Vector4* out) {
                            out[0] = Stencil(s.in.Load(x, y), s.in.Load(x - 1, y), s.in.Load(x + 1, y),
                                             s.in.Load(x, y - 1), s.in.Load(x, y + 1));
                          }),
                      nullptr});
  d.passes.push_back({"Sample",
                      {},
                      PerTexel(
                          [](const KernelContext& k) {
                            TexelView in = k.Texture(kIn);
                            return StencilInputs{in, {1.0f / in.width(), 1.0f / in.height()}};
                          },
                          [](const StencilInputs& s, const KernelContext& k, int x, int y, Vector4* out) {
                            const Vector2 uv = k.TexelUV(x, y);
                            out[0] = Stencil(s.in.Sample(uv), s.in.Sample(uv - Vector2(s.texel.x, 0)),
                                             s.in.Sample(uv + Vector2(s.texel.x, 0)),
                                             s.in.Sample(uv - Vector2(0, s.texel.y)),
                                             s.in.Sample(uv + Vector2(0, s.texel.y)));
                          }),
                      nullptr});
  d.passes.push_back({"Empty", {}, [](const KernelContext&, const RectInt&) {}, nullptr});
  return d;
});

// The plain loop: the same maths over a bare float array, edges clamped.
// Aligned, so that its speed does not depend on where the linker puts it
// (at some offsets its inner loop ran about 1.4x slower, which made the
// ratio swing between builds of unchanged engine code).
[[gnu::aligned(64)]] void PlainStencil(const std::vector<float>& in, std::vector<float>& out, int n) {
  auto at = [&](int x, int y) {
    const float* p = &in[(static_cast<size_t>(y) * n + x) * 4];
    return Vector4(p[0], p[1], p[2], p[3]);
  };
  for (int y = 0; y < n; ++y) {
    const int yb = y > 0 ? y - 1 : 0, ya = y + 1 < n ? y + 1 : n - 1;
    for (int x = 0; x < n; ++x) {
      const int xl = x > 0 ? x - 1 : 0, xr = x + 1 < n ? x + 1 : n - 1;
      Vector4 v = Stencil(at(x, y), at(xl, y), at(xr, y), at(x, yb), at(x, ya));
      float* o = &out[(static_cast<size_t>(y) * n + x) * 4];
      o[0] = v.x, o[1] = v.y, o[2] = v.z, o[3] = v.w;
    }
  }
}

struct StencilSetup {
  explicit StencilSetup(int n) : n(n), material("Bench/Stencil") {
    input = std::make_shared<RenderTexture>(n, n, 0, RenderTextureFormat::ARGBFloat);
    output = std::make_shared<RenderTexture>(n, n, 0, RenderTextureFormat::ARGBFloat);
    std::vector<float>& data = input->mutableTexels().data();
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<float>((i * 7919) % 1000) * 0.001f;
    input->MarkChanged();
    material.SetTexture("_In", input);
    plainIn = data;
    plainOut.assign(data.size(), 0.0f);
  }
  void Engine(int pass) { Graphics::Blit(nullptr, output, material, pass); }
  void Plain() {
    PlainStencil(plainIn, plainOut, n);
    benchmark::DoNotOptimize(plainOut.data());
  }
  bool Same(float tolerance) {
    const std::vector<float>& e = output->texels().data();
    for (size_t i = 0; i < e.size(); ++i)
      if (!(std::abs(e[i] - plainOut[i]) <= tolerance)) return false;
    return true;
  }
  int n;
  Material material;
  std::shared_ptr<RenderTexture> input, output;
  std::vector<float> plainIn, plainOut;
};

// range(0): grid size; range(1): 0 rows, 1 Load, 2 Sample. One thread.
void BM_StencilOneThread(benchmark::State& state) {
  ::Engine engine;
  RenderSystem::Of().kernelSchedule().threads = 1;
  StencilSetup s(static_cast<int>(state.range(0)));
  const int pass = static_cast<int>(state.range(1));
  s.Engine(pass);
  s.Plain();
  // Rows and Load compute exactly the plain loop's maths; Sample at texel
  // centres returns the texels themselves, so it does too.
  if (!s.Same(0.0f)) state.SkipWithError("the kernel and the plain loop disagree");
  CompareWithPlain(
      state, [&] { s.Engine(pass); }, [&] { s.Plain(); });
  state.SetLabel(pass == 0 ? "rows" : (pass == 1 ? "Load" : "Sample"));
}
BENCHMARK(BM_StencilOneThread)
    ->ArgsProduct({{65, 257, 513}, {0, 1, 2}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The row kernel on range(1) threads against the plain loop on one:
// "speedup" is plain time over engine time. range(2) 0: the plain turn
// between passes lets the workers fall asleep, as between simulation steps,
// so each pass pays for waking them; 1: a KeepWarm lives throughout, so a
// pass finds them awake, as every pass of a step after its first does.
void BM_StencilThreads(benchmark::State& state) {
  ::Engine engine;
  RenderSystem::Of().kernelSchedule().threads = static_cast<int>(state.range(1));
  StencilSetup s(static_cast<int>(state.range(0)));
  s.Engine(0);
  s.Plain();
  if (!s.Same(0.0f)) state.SkipWithError("the kernel and the plain loop disagree");
  std::optional<ThreadPool::KeepWarm> warm;
  if (state.range(2) != 0) warm.emplace();
  CompareWithPlain(
      state, [&] { s.Engine(0); }, [&] { s.Plain(); });
  state.counters["speedup"] = 1.0 / state.counters["ratio"];
  state.SetLabel(state.range(2) != 0 ? "warm" : "asleep");
}
BENCHMARK(BM_StencilThreads)
    ->ArgsProduct({{65, 257, 513}, {1, 2, 4, 8, 15}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// One simulation step of four stencil passes ping-ponging between two
// textures, on range(2) threads, against the plain loop doing the same on
// one: range(1) 0: four Blits; 1: four Blits under a KeepWarm held for the
// step; 2: one sequence (one job, barriers between the passes). The plain
// turn between steps lets the workers fall asleep, so each step pays for
// waking them once (or, as four bare Blits, up to four times).
void BM_FourPassStep(benchmark::State& state) {
  ::Engine engine;
  const int n = static_cast<int>(state.range(0));
  const int how = static_cast<int>(state.range(1));
  RenderSystem::Of().kernelSchedule().threads = static_cast<int>(state.range(2));
  StencilSetup s(n);
  Material back("Bench/Stencil");
  back.SetTexture("_In", s.output);
  KernelSequence step;
  step.Add(s.material, 0, {s.output});
  step.Add(back, 0, {s.input});
  step.Add(s.material, 0, {s.output});
  step.Add(back, 0, {s.input});
  auto blits = [&] {
    Graphics::Blit(nullptr, s.output, s.material, 0);
    Graphics::Blit(nullptr, s.input, back, 0);
    Graphics::Blit(nullptr, s.output, s.material, 0);
    Graphics::Blit(nullptr, s.input, back, 0);
  };
  std::vector<float> a = s.plainIn, b(a.size());
  CompareWithPlain(
      state,
      [&] {
        if (how == 2) {
          step.Run();
        } else if (how == 1) {
          const ThreadPool::KeepWarm warm;
          blits();
        } else {
          blits();
        }
      },
      [&] {
        for (int i = 0; i < 2; ++i) {
          PlainStencil(a, b, n);
          PlainStencil(b, a, n);
        }
        benchmark::DoNotOptimize(a.data());
      });
  state.counters["speedup"] = 1.0 / state.counters["ratio"];
  state.SetLabel(how == 2 ? "sequence" : (how == 1 ? "warm blits" : "blits"));
}
BENCHMARK(BM_FourPassStep)
    ->ArgsProduct({{65}, {0, 1, 2}, {15}})
    ->ArgsProduct({{257, 513}, {0, 1, 2}, {1, 2, 4, 8, 15}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// A pass with no work at 65 x 65 (just over a tile) against calling the
// kernel directly, which is what running it inline at least costs.
void BM_EmptyPass65(benchmark::State& state) {
  ::Engine engine;
  StencilSetup s(65);
  const KernelFunction& kernel = s.material.shader()->pass(3)->kernel;
  std::vector<TexelBuffer*> targets{&s.output->mutableTexels()};
  const KernelContext context(s.material, nullptr, targets, {}, {});
  CompareWithPlain(
      state, [&] { s.Engine(3); },
      [&] {
        kernel(context, RectInt{0, 0, 65, 65});
      },
      100);
}
BENCHMARK(BM_EmptyPass65)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Reading a 513 x 513 four-float render texture back into main memory
// (range(0): 0 AsyncGPUReadback, 1 Texture2D::ReadPixels, 2 GetPixelData)
// against a memcpy of the same bytes.
void BM_Readback513(benchmark::State& state) {
  ::Engine engine;
  const int n = 513;
  StencilSetup s(n);
  const int how = static_cast<int>(state.range(0));
  auto cpu = std::make_shared<Texture2D>(n, n, TextureFormat::RGBAFloat);
  std::vector<float> copy(static_cast<size_t>(n) * n * 4);
  size_t sink = 0;
  CompareWithPlain(
      state,
      [&] {
        if (how == 0) {
          // Done at the start of the next frame, as in the game.
          auto request = AsyncGPUReadback::Request(s.input);
          engine.Step(0.0f);
          sink += request.GetData().size();
        } else if (how == 1) {
          RenderTexture::SetActive(s.input);
          cpu->ReadPixels(Rect(0, 0, n, n), 0, 0);
          RenderTexture::SetActive(nullptr);
        } else {
          sink += cpu->GetPixelData().size();
        }
      },
      [&] {
        std::memcpy(copy.data(), s.input->texels().data().data(), copy.size() * sizeof(float));
        benchmark::DoNotOptimize(copy.data());
      });
  benchmark::DoNotOptimize(sink);
  state.SetLabel(how == 0 ? "AsyncGPUReadback" : (how == 1 ? "ReadPixels" : "GetPixelData"));
}
BENCHMARK(BM_Readback513)->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
