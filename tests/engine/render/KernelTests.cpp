/*
 * Registers one shader whose passes are C++ functions and runs them through Graphics, then loads
 * single texels from the targets to check what was written. The usual path is a Material naming
 * the shader, one or more targets, and a draw that picks a pass by number. A NullRenderBackend
 * stands behind the render system and records the passes, so a test can also see whether a draw
 * ran as a kernel or was left to the backend. Targets and materials are made anew in each test;
 * the registered shader is shared.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "engine/render/Graphics.h"
#include "engine/render/Kernel.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "support/EngineFixture.h"

namespace {

// A pass that writes its coordinates into the first target and a material
// value plus the source into the second; one that writes only the texel
// named by "_Pixel"; and one that adds one to the texel below in "_Input".
[[maybe_unused]] const ShaderRegistration testPasses([] {
  ShaderDefinition d;
  d.name = "Test/Kernels";
  // Tests pick passes by position, so the order of these calls matters: 0 is Coordinates, 1
  // OneTexel, 2 AddOne and 3 FourSlots. A pass put in between would shift the numbers the tests
  // use.
  d.passes.push_back({"Coordinates",
                      {},
                      PerTexel([](const KernelContext& k, int x, int y, Vector4* out) {
                        out[0] = Vector4(static_cast<float>(x), static_cast<float>(y), 0, 1);
                        // With a source of 1, an offset of 0.5 and DOUBLE on, x comes to 1 + 0.5 ×
                        // 2 = 2, so this one value depends on the source, the vector and the
                        // keyword together.
                        out[1] = k.Source().Load(x, y) + k.Vector("_Offset") * (k.Keyword("DOUBLE") ? 2.0f : 1.0f);
                      }),
                      nullptr});
  d.passes.push_back({"OneTexel",
                      {},
                      PerTexel([](const KernelContext&, int, int, Vector4* out) { out[0] = Vector4(7, 7, 7, 7); }),
                      [](const KernelContext& k) {
                        // The region is worked out from the material at draw time. The casts drop
                        // fractions, and the size is fixed at one texel, so (3, 2) gives the
                        // rectangle from (3, 2) that is 1 wide and 1 high.
                        Vector4 p = k.Vector("_Pixel");
                        return RectInt{static_cast<int>(p.x), static_cast<int>(p.y), 1, 1};
                      }});
  d.passes.push_back({"AddOne",
                      {},
                      PerTexel([](const KernelContext& k, int x, int y, Vector4* out) {
                        out[0] = k.Texture("_Input").Load(x, y - 1) + Vector4(1, 1, 1, 1);
                      }),
                      nullptr});
  // Writes all four slots whatever the number of targets; the last two go nowhere.
  d.passes.push_back({"FourSlots",
                      {},
                      PerTexel([](const KernelContext&, int x, int y, Vector4* out) {
                        out[0] = Vector4(static_cast<float>(x), static_cast<float>(y), 0, 1);
                        out[1] = Vector4(static_cast<float>(-x), static_cast<float>(-y), 0, 1);
                        // Both values the tests expect have 1 as their last component, so a stray
                        // -9 cannot pass for either of them.
                        out[2] = out[3] = Vector4(-9, -9, -9, -9);
                      }),
                      nullptr});
  return d;
});

class KernelTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The engine takes ownership on the next line; this raw pointer is kept just to read the
    // recorded passes and must not be deleted here.
    backend = new NullRenderBackend(64, 64);
    engine->AddSystem<RenderSystem>(std::unique_ptr<RenderBackend>(backend));
  }
  // The float format is the default because the passes write coordinates up to 512 and negative
  // numbers, which an 8-bit target would clamp.
  std::shared_ptr<RenderTexture> Target(int size, RenderTextureFormat format = RenderTextureFormat::ARGBFloat) {
    return std::make_shared<RenderTexture>(size, size, 0, format);
  }
  NullRenderBackend* backend = nullptr;
};

TEST_F(KernelTest, APassWritesEveryTargetTexelFromTheMaterialAndSource) {
  Material m("Test/Kernels");
  m.SetVector("_Offset", Vector4(0.5f, 0, 0, 0));
  m.EnableKeyword("DOUBLE");
  auto source = Target(513);
  source->mutableTexels().Fill(Vector4(1, 1, 1, 1));
  auto a = Target(513), b = Target(513, RenderTextureFormat::R8);
  // Taken before the draw, because the check below needs to see the version grow through the
  // kernel's writing alone.
  uint64_t before = a->version();
  Graphics::SetRenderTargets({a, b});
  Graphics::DrawFullScreen(m, 0, source);
  EXPECT_EQ(a->texels().Load(512, 300), Vector4(512, 300, 0, 1));
  EXPECT_EQ(b->texels().Load(0, 0).x, 1.0f);  // 1 + 2 × 0.5, clamped by the 8-bit target
  EXPECT_GT(a->version(), before);
  // A pass run in C++ still appears in the backend's record, marked as a kernel.
  ASSERT_EQ(backend->current().passes.size(), 1u);
  EXPECT_TRUE(backend->current().passes[0].kernel);
}

TEST_F(KernelTest, ARegionLimitsTheTexelsWritten) {
  Material m("Test/Kernels");
  m.SetVector("_Pixel", Vector4(3, 2, 0, 0));
  auto t = Target(8);
  Graphics::SetRenderTarget(t);
  // DrawMeshNow takes no material, so the pass has to be chosen first. This covers the immediate
  // route, while the Blit below covers the other one with the same pass.
  m.SetPass(1);
  Graphics::DrawMeshNow(Primitives::FullScreenQuad(), Matrix4x4::identity());
  int written = 0;
  // Each comparison adds 0 or 1, so the sum is the number of texels holding 7, and one write too
  // many anywhere in the 8 × 8 target shows.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) written += t->texels().Load(x, y).x == 7.0f;
  EXPECT_EQ(written, 1);
  EXPECT_EQ(t->texels().Load(3, 2).x, 7.0f);
  m.SetVector("_Pixel", Vector4(-5, 40, 0, 0));  // outside: nothing
  Graphics::Blit(nullptr, t, m, 1);
  EXPECT_EQ(RenderTexture::active(), t);
}

TEST_F(KernelTest, AnInputThatIsAlsoTheTargetIsReadAsItWas) {
  Material m("Test/Kernels");
  auto t = Target(100);
  t->mutableTexels().Fill(Vector4(1, 1, 1, 1));
  m.SetTexture("_Input", t);
  // The pass reads the row below. Written in place from row 0 upwards, each row would add one to a
  // value already raised, and row 99 would climb far past 2; reading the old contents gives 1 + 1
  // = 2.
  Graphics::Blit(nullptr, t, m, 2);
  // Every texel saw 1, never a neighbour's new 2.
  for (int x : {0, 50, 99}) EXPECT_EQ(t->texels().Load(x, 99), Vector4(2, 2, 2, 2));
}

// A texel's results are kept in as many slots as there are targets (or
// four): slots written past the targets, even by the last texel of a row,
// must reach no texel.
TEST_F(KernelTest, SlotsPastTheTargetsGoNowhere) {
  // With one target, slots 1 to 3 have nowhere to go; with two, slots 2 and 3. Both layouts are
  // checked over the whole 33 × 33 area.
  Material m("Test/Kernels");
  auto one = Target(33);
  Graphics::Blit(nullptr, one, m, 3);
  auto a = Target(33), b = Target(33);
  Graphics::SetRenderTargets({a, b});
  Graphics::DrawFullScreen(m, 3);
  for (int y = 0; y < 33; ++y)
    for (int x = 0; x < 33; ++x) {
      const Vector4 want(static_cast<float>(x), static_cast<float>(y), 0, 1);
      // ASSERT ends the test at the first wrong texel; a shifted layout would otherwise print up
      // to 1089 failures for each target.
      ASSERT_EQ(one->texels().Load(x, y), want) << x << "," << y;
      ASSERT_EQ(a->texels().Load(x, y), want) << x << "," << y;
      ASSERT_EQ(b->texels().Load(x, y), Vector4(-want.x, -want.y, 0, 1)) << x << "," << y;
    }
}

TEST_F(KernelTest, BlitCopiesAndResamples) {
  auto source = std::make_shared<Texture2D>(2, 2, TextureFormat::RGBAFloat);
  // Pixels run along x first, then y, so red holds the x of a texel and green its y.
  source->SetPixels(std::vector<Color>{Color(0, 0, 0, 1), Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(1, 1, 0, 1)});
  source->filterMode = FilterMode::Point;
  auto same = Target(2);
  Graphics::Blit(source, same);
  EXPECT_EQ(same->texels().Load(1, 1), Vector4(1, 1, 0, 1));
  source->filterMode = FilterMode::Bilinear;
  source->wrapMode = TextureWrapMode::Clamp;
  auto bigger = Target(4);
  Graphics::Blit(source, bigger);
  EXPECT_FLOAT_EQ(bigger->texels().Load(0, 0).x, 0.0f);
  // The middle of texel 1 of 4 lies at 1.5 / 4 = 0.375, which is 0.375 × 2 - 0.5 = 0.25 in source
  // texels: a quarter of the way from 0 to 1. Texel 0 lands at -0.25, where clamping keeps it at
  // 0.
  EXPECT_FLOAT_EQ(bigger->texels().Load(1, 0).x, 0.25f);
}

TEST_F(KernelTest, TargetsOfOnePassMustMatch) {
  Material m("Test/Kernels");
  // Setting targets of unlike size is accepted here; the draw is what throws.
  Graphics::SetRenderTargets({Target(4), Target(8)});
  EXPECT_THROW(Graphics::DrawFullScreen(m, 0), std::invalid_argument);
  // A pass number the shader lacks is logged and does not throw, unlike the mismatch above.
  Graphics::Blit(nullptr, Target(4), m, 9);
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "has no pass 9"));
}

TEST_F(KernelTest, ShadersWithoutKernelsGoToTheBackend) {
  Material m("Standard");
  Graphics::Blit(nullptr, Target(4), m, 0);
  ASSERT_EQ(backend->current().passes.size(), 1u);
  EXPECT_FALSE(backend->current().passes[0].kernel);
  EXPECT_EQ(backend->current().passes[0].shader, "Standard");
}

}  // namespace
