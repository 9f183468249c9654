// Data-texture passes at the water grid's largest size, and a frame of the
// test scene with the recording backend.
#include <benchmark/benchmark.h>

#include "TestScene.h"
#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "engine/render/Graphics.h"
#include "engine/render/Kernel.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/SceneManager.h"

namespace {

// Like a shallow-water flux step: four neighbours of one input, one output;
// and a transport-like pass writing four targets.
struct TransportInputs {
  // Filled by the first function given to PerTexel and handed to the second, so the per-texel code
  // needs no lookup by name.
  TexelView flux;
};

// Registers the shader during static initialization; the benchmarks reach it by its name. They
// pick passes by index, so the order of the push_back calls matters: 0 is Flux, 1 is Transport.
[[maybe_unused]] const ShaderRegistration passes([] {
  ShaderDefinition d;
  d.name = "Bench/Water";
  d.passes.push_back({"Flux",
                      {},
                      [](const KernelContext& k, const RectInt& tile) {
                        // Inputs are looked up once per tile, outside the texel loops.
                        TexelView depth = k.Texture("_Depth");
                        const float speed = k.Float("_Speed");
                        TexelBuffer& out = k.target(0);
                        for (int y = tile.y; y < tile.yMax(); ++y)
                          for (int x = tile.x; x < tile.xMax(); ++x) {
                            // At x = 0 the left neighbour is asked for at -1, so the pass relies
                            // on Load accepting coordinates outside the texture.
                            float h = depth.Load(x, y).x;
                            // One channel per neighbour, positive where this texel is the higher
                            // one: depths 2 and 1.5 at speed 0.25 give 0.125.
                            out.Store(x, y,
                                      Vector4(h - depth.Load(x - 1, y).x, h - depth.Load(x + 1, y).x,
                                              h - depth.Load(x, y - 1).x, h - depth.Load(x, y + 1).x) *
                                          speed);
                          }
                      },
                      nullptr});
  d.passes.push_back({"Transport",
                      {},
                      PerTexel([](const KernelContext& k) { return TransportInputs{k.Texture("_Flux")}; },
                               [](const TransportInputs& in, const KernelContext& k, int x, int y, Vector4* out) {
                                 Vector4 flux = in.flux.Sample(k.TexelUV(x, y));
                                 float sum = flux.x + flux.y + flux.z + flux.w;
                                 // The indices follow the order of the render targets bound by the
                                 // four-target benchmark.
                                 out[0] = Vector4(sum, 0, 0, 1);
                                 out[1] = flux;
                                 out[2] = Vector4(0.5f, 0.5f, 0.5f, 1);
                                 out[3] = Vector4(sum * 0.1f, 0, 0, 0);
                               }),
                      nullptr});
  return d;
});

void BM_DataTexturePass513(benchmark::State& state) {
  // Declared first so that it is destroyed last, after the material and textures that are used
  // with it.
  Engine engine;
  auto depth = std::make_shared<RenderTexture>(513, 513, 0, RenderTextureFormat::RFloat);
  Material m("Bench/Water");
  m.SetTexture("_Depth", depth);
  m.SetFloat("_Speed", 0.25f);
  for (auto _ : state) {
    // Taking and returning the temporary target is part of the measured time.
    auto flux = RenderTexture::GetTemporary(513, 513, 0, RenderTextureFormat::ARGBFloat);
    // No source texture is passed, because the pass reads its input from the material's _Depth.
    Graphics::Blit(nullptr, flux, m, 0);
    RenderTexture::ReleaseTemporary(flux);
  }
  // An item is one texel, 263,169 per iteration.
  state.SetItemsProcessed(state.iterations() * 513 * 513);
}
BENCHMARK(BM_DataTexturePass513)->Unit(benchmark::kMillisecond);

void BM_DataTexturePassFourTargets513(benchmark::State& state) {
  Engine engine;
  auto flux = std::make_shared<RenderTexture>(513, 513, 0, RenderTextureFormat::ARGBFloat);
  Material m("Bench/Water");
  m.SetTexture("_Flux", flux);
  // Formats in the order of out[0] to out[3]: the plain sum needs a float channel.
  std::vector<std::shared_ptr<RenderTexture>> targets{
      std::make_shared<RenderTexture>(513, 513, 0, RenderTextureFormat::RFloat),
      std::make_shared<RenderTexture>(513, 513, 0, RenderTextureFormat::ARGB32),
      std::make_shared<RenderTexture>(513, 513, 0, RenderTextureFormat::ARGB32),
      std::make_shared<RenderTexture>(513, 513, 0, RenderTextureFormat::R8)};
  for (auto _ : state) {
    // The targets must be bound before the draw, which names none itself; binding them is timed
    // too.
    Graphics::SetRenderTargets(targets);
    Graphics::DrawFullScreen(m, 1);
  }
  // Counts a texel once, though four targets are written for it.
  state.SetItemsProcessed(state.iterations() * 513 * 513);
}
BENCHMARK(BM_DataTexturePassFourTargets513)->Unit(benchmark::kMillisecond);

void BM_TestSceneFrameNullBackend(benchmark::State& state) {
  LogCapture quiet;
  Engine engine;
  RegisterTestScene();
  SceneManager::LoadScene("Test");
  // Keeps the work of the first two frames out of the timing.
  engine.StepFrames(2);
  // The scene moves on between iterations, so early steps have fewer smoke particles than later
  // ones; the plume takes about 180 steps to fill.
  for (auto _ : state) engine.Step(1.0f / 60.0f);
}
BENCHMARK(BM_TestSceneFrameNullBackend)->Unit(benchmark::kMicrosecond);

}  // namespace
