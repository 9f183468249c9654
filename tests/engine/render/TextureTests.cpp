/*
 * Checks how texels are stored, sampled, encoded, pooled and read back. The TexelBuffer tests set
 * the rules for precision, missing channels and filtering, and compare the library's quantising
 * and sampling with plain versions written out here. Texture2D is then taken through raw bytes and
 * PNG. The pool and readback tests run on the engine fixture, because idle textures are dropped
 * and requests completed as frames pass.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/render/AsyncGPUReadback.h"
#include "engine/render/Graphics.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "support/EngineFixture.h"

namespace {

TEST(TexelBufferTest, StoresAtTheFormatsPrecision) {
  struct Case {
    TexelType type;
    float in, out;
  };
  // 0.5 * 255 = 127.5 rounds to 128. The largest finite half is 65504, so 70000 becomes infinity.
  // The smallest half step is 1 / 16777216, about 6e-8, so 1e-7 is 1.68 steps and rounds to two.
  for (Case c :
       {Case{TexelType::UNorm8, 0.5f, 128.0f / 255.0f}, Case{TexelType::UNorm8, -1.0f, 0.0f},
        Case{TexelType::UNorm8, 3.0f, 1.0f}, Case{TexelType::UNorm8, 1.0f / 255.0f, 1.0f / 255.0f},
        Case{TexelType::Half, 1.0f / 3.0f, 0.333251953125f}, Case{TexelType::Half, 70000.0f, INFINITY},
        Case{TexelType::Half, 1e-7f, 1.0f / 16777216.0f * 2.0f}, Case{TexelType::Float, 1.0f / 3.0f, 1.0f / 3.0f}}) {
    TexelBuffer b(1, 1, 1, c.type);
    b.Store(0, 0, Vector4(c.in, 0, 0, 0));
    EXPECT_EQ(b.Load(0, 0).x, c.out) << static_cast<int>(c.type) << " " << c.in;
  }
  // Going through the 16-bit pattern and back must equal rounding directly, up to the largest half
  // and down to its smallest step.
  for (float v : {0.0f, 1.0f, -2.5f, 0.099975586f, 65504.0f, 6.0e-8f})
    EXPECT_EQ(TexelBuffer::FromHalfBits(TexelBuffer::ToHalfBits(v)), TexelBuffer::RoundToHalf(v)) << v;
}

TEST(TexelBufferTest, MissingChannelsReadAsShadersSeeThem) {
  TexelBuffer rg(2, 2, 2, TexelType::Float);
  rg.Store(1, 1, Vector4(0.25f, 0.5f, 0.75f, 0.0f));
  // The buffer keeps two channels: the stored 0.75 and 0 are dropped, and the missing ones read as
  // 0 and 1.
  EXPECT_EQ(rg.Load(1, 1), Vector4(0.25f, 0.5f, 0.0f, 1.0f));
  EXPECT_EQ(rg.Load(7, -3), rg.Load(1, 0));  // clamped to the edge
  TexelBuffer grid(2, 1, 1, TexelType::Float);
  grid.Store(0, 0, Vector4(0, 0, 0, 0));
  grid.Store(1, 0, Vector4(1, 0, 0, 0));
  EXPECT_FLOAT_EQ(grid.Sample(0.25f, 0.5f).x, 0.0f);  // texel centres are exact
  // 0.5 * 2 - 0.5 = 0.5, halfway between the two texels, so the result is their mean.
  EXPECT_FLOAT_EQ(grid.Sample(0.5f, 0.5f).x, 0.5f);
  EXPECT_FLOAT_EQ(grid.Sample(0.5f, 0.5f, TextureWrapMode::Repeat).x, 0.5f);
}

// Same bits, or both NaN.
bool TexelTestSame(float a, float b) {
  // NaNs are handled first because their bit patterns may differ and still count as a match.
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  // Comparing bytes tells 0.0 from -0.0, which == would treat as equal.
  return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(TexelBufferTest, EightBitStepsRoundAsTheLibraryDoes) {
  auto plain = [](float v) {
    // Written as a negated test so that NaN also lands here and becomes 0, together with negatives
    // and -0.0.
    if (!(v > 0.0f)) return 0.0f;
    if (v >= 1.0f) return 1.0f;
    // With the default rounding mode nearbyint takes ties to the even step: 127.5 goes to 128, but
    // 126.5 goes to 126.
    return std::nearbyint(v * 255.0f) / 255.0f;
  };
  const float inf = std::numeric_limits<float>::infinity();
  std::vector<float> values = {0.0f,
                               -0.0f,
                               1.0f,
                               std::nextafter(1.0f, 0.0f),
                               -1.0f,
                               2.0f,
                               1e30f,
                               inf,
                               -inf,
                               std::numeric_limits<float>::quiet_NaN(),
                               std::numeric_limits<float>::denorm_min(),
                               1e-40f,
                               0.5f,
                               1.0f / 255.0f};
  // Every half step, its neighbours, and the floats whose product is the half itself.
  for (int k = 0; k < 255; ++k) {
    // The border between steps k and k + 1, where a small error in the rounding would change the
    // result.
    const float half = (static_cast<float>(k) + 0.5f) / 255.0f;
    values.insert(values.end(), {std::nextafter(half, 0.0f), half, std::nextafter(half, 1.0f)});
    // Walks every float within about 4e-7 of the border and keeps those whose product rounds to
    // exactly k + 0.5, since several neighbouring floats can hit the same tie.
    for (float v = std::nextafter(half, 0.0f) - 4e-7f; v < half + 4e-7f; v = std::nextafter(v, 1.0f))
      if (v * 255.0f == static_cast<float>(k) + 0.5f) values.push_back(v);
  }
  // An even sweep from -0.01 to 1.01, so both clamped ends are covered as well.
  for (int i = 0; i <= 100000; ++i) values.push_back(static_cast<float>(i) / 100000.0f * 1.02f - 0.01f);
  for (float v : values) EXPECT_TRUE(TexelTestSame(TexelBuffer::QuantizeUNorm8(v), plain(v))) << v;
}

TEST(TexelBufferTest, BilinearSamplesMatchThePlainForm) {
  // Clamps each coordinate into the buffer, floors with the library, reads
  // four texels and blends: what Sample must return bit for bit.
  auto plain = [](const TexelBuffer& t, float u, float v, TextureWrapMode wrap) {
    // Repeat passes through unchanged because WrapIndex wraps the texel index later. Mirror folds
    // with a period of 2: 1.7 becomes 0.3, and -0.25 becomes 1.75 and then 0.25.
    auto wrapped = [&](float c) {
      if (wrap == TextureWrapMode::Repeat) return c;
      if (wrap == TextureWrapMode::Mirror) {
        float m = c - 2.0f * std::floor(c * 0.5f);
        return m > 1.0f ? 2.0f - m : m;
      }
      return TexelBuffer::ClampUnit(c);
    };
    // The two neighbouring texel indices along one axis, and the weight of the second.
    struct Axis {
      int a, b;
      float w;
    };
    auto axis = [&](float f, int n) {
      int centre;
      // A hit on a texel centre gives that single texel with weight 0, so no blending can disturb
      // its value.
      if (TexelBuffer::CentreTexel(f, n, wrap, centre)) return Axis{centre, centre, 0.0f};
      // Must come before the cast below, as converting NaN to int is undefined. The NaN is kept as
      // the weight and so reaches the result.
      if (std::isnan(f)) return Axis{0, 0, f};
      const float f0 = std::floor(f);
      const int i = static_cast<int>(f0);
      return Axis{TexelBuffer::WrapIndex(i, n, wrap), TexelBuffer::WrapIndex(i + 1, n, wrap), f - f0};
    };
    // Subtracting 0.5 puts texel centres on whole numbers: u = 0.5 on five texels gives 2, the
    // middle one.
    const Axis x = axis(wrapped(u) * t.width() - 0.5f, t.width()), y = axis(wrapped(v) * t.height() - 0.5f, t.height());
    auto row = [&](int r) {
      const Vector4 a = t.Load(x.a, r);
      // With weight 0 the texel is returned untouched; adding a zero difference could turn -0.0
      // into 0.0 and break the bitwise comparison.
      return x.w == 0.0f ? a : a + (t.Load(x.b, r) - a) * x.w;
    };
    const Vector4 bottom = row(y.a);
    return y.w == 0.0f ? bottom : bottom + (row(y.b) - bottom) * y.w;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<float> coordinates = {0.0f,  -0.0f, 1.0f,  0.5f,  0.125f, 0.1875f, 0.3f,  0.999f, -0.25f,
                                          -1.3f, 1.7f,  2.25f, 1e-7f, 1e6f,   -1e6f,   1e12f, nan};
  for (int channels = 1; channels <= 4; ++channels) {
    // Width and height differ, so a mix-up of the two axes would show.
    TexelBuffer t(5, 3, channels, TexelType::Float);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) t.Store(x, y, Vector4(x * 0.37f + y, y * 1.1f - x, 0.25f * x * y, 0.9f - 0.1f * x));
    for (TextureWrapMode wrap : {TextureWrapMode::Clamp, TextureWrapMode::Repeat, TextureWrapMode::Mirror})
      for (float u : coordinates)
        for (float v : coordinates) {
          // 1e12 times the size does not fit an int, and Repeat does not bring the coordinate into
          // range before the cast. Clamp and Mirror do, so they are still tested with it. NaN
          // fails both comparisons and is not skipped.
          if (wrap == TextureWrapMode::Repeat && (std::fabs(u) > 1e7f || std::fabs(v) > 1e7f)) continue;
          const Vector4 got = t.Sample(u, v, wrap), want = plain(t, u, v, wrap);
          for (int c = 0; c < 4; ++c)
            EXPECT_TRUE(TexelTestSame(got[c], want[c]))
                << channels << " channels, wrap " << static_cast<int>(wrap) << " at " << u << ", " << v;
        }
  }
}

TEST(TextureFormatTest, RenderTextureFormatsHaveTheirChannels) {
  struct Case {
    RenderTextureFormat format;
    TexelLayout layout;
  };
  // The number in the 8-bit formats counts the whole texel: ARGB32 is four channels of 8 bits and
  // RG16 is two.
  for (Case c :
       {Case{RenderTextureFormat::ARGB32, {4, TexelType::UNorm8}},
        Case{RenderTextureFormat::ARGBHalf, {4, TexelType::Half}},
        Case{RenderTextureFormat::ARGBFloat, {4, TexelType::Float}},
        Case{RenderTextureFormat::RGHalf, {2, TexelType::Half}},
        Case{RenderTextureFormat::RGFloat, {2, TexelType::Float}},
        Case{RenderTextureFormat::RG16, {2, TexelType::UNorm8}}, Case{RenderTextureFormat::RHalf, {1, TexelType::Half}},
        Case{RenderTextureFormat::RFloat, {1, TexelType::Float}},
        Case{RenderTextureFormat::R8, {1, TexelType::UNorm8}}})
    EXPECT_EQ(LayoutOf(c.format), c.layout) << Reflect::EnumName(c.format);
}

TEST(Texture2DTest, PixelsRawDataAndPngRoundTrip) {
  Texture2D t(3, 2, TextureFormat::RGBA32);
  t.SetPixel(2, 1, Color(1.0f, 0.5f, 0.0f, 0.25f));
  t.SetPixel(9, 9, Color::red());  // outside: ignored
  // 0.5 * 255 = 127.5 is stored as 128, and 0.25 * 255 = 63.75 as 64.
  EXPECT_EQ(t.GetPixel(2, 1), Color(Color32(255, 128, 0, 64)));
  std::vector<uint8_t> raw = t.GetRawTextureData();
  ASSERT_EQ(raw.size(), 24u);
  // Rows start at the bottom: (1 * 3 + 2) texels of 4 bytes come before this one, which makes 20.
  EXPECT_EQ(raw[20], 255);  // texel (2, 1), red first
  Texture2D argb(1, 1, TextureFormat::ARGB32);
  argb.SetPixel(0, 0, Color(1, 0, 0, 0.5f));
  EXPECT_EQ(argb.GetRawTextureData(), (std::vector<uint8_t>{128, 255, 0, 0}));  // alpha first

  Texture2D half(2, 1, TextureFormat::RGHalf);
  half.SetPixel(0, 0, Color(1.5f, -2.0f, 0, 0));
  Texture2D back(2, 1, TextureFormat::RGHalf);
  // Two texels of two 16-bit channels take 8 bytes; the 3 bytes tried below are refused with
  // false.
  EXPECT_TRUE(back.LoadRawTextureData(half.GetRawTextureData()));
  EXPECT_EQ(back.GetPixel(0, 0), Color(1.5f, -2.0f, 0, 1));
  EXPECT_FALSE(back.LoadRawTextureData(std::vector<uint8_t>(3)));

  std::vector<uint8_t> png = t.EncodeToPNG();
  Texture2D decoded(1, 1);
  // The load replaces the 1 by 1 size with the size of the image.
  ASSERT_TRUE(decoded.LoadImage(png));
  EXPECT_EQ(decoded.width(), 3);
  EXPECT_EQ(decoded.GetPixel(2, 1), t.GetPixel(2, 1));  // bottom-up rows survive the file's top-down order
  EXPECT_FALSE(decoded.LoadImage(std::vector<uint8_t>{1, 2, 3}));
  // The failed load left the earlier image in place.
  EXPECT_EQ(decoded.width(), 3);
}

using RenderTexturePoolTest = EngineTest;

TEST_F(RenderTexturePoolTest, TemporariesAreReusedByDescriptionAndDroppedWhenIdle) {
  RenderTexturePool& pool = RenderSystem::Of().texturePool();
  RenderTextureDescriptor desc(16, 16, RenderTextureFormat::RFloat);
  auto a = RenderTexture::GetTemporary(desc);
  auto b = RenderTexture::GetTemporary(desc);
  // Both are in use at once, so an equal description must not hand out the same texture twice.
  EXPECT_NE(a, b);
  EXPECT_TRUE(a->isTemporary());
  RenderTexture::ReleaseTemporary(a);
  EXPECT_EQ(RenderTexture::GetTemporary(desc), a);
  // Same size but another format, so the free texture does not match and this one stays in use to
  // the end.
  EXPECT_NE(RenderTexture::GetTemporary(16, 16, 0, RenderTextureFormat::RHalf), a);
  RenderTexture::ReleaseTemporary(a);
  // The second release only logs a warning; the texture must not enter the free list twice, or two
  // callers could later get the same one.
  RenderTexture::ReleaseTemporary(a);
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Warning, "released twice"));
  EXPECT_EQ(pool.freeCount(), 1u);
  // Enough frames for the one free texture to pass its idle limit.
  Frames(pool.keepFrames + 2);
  EXPECT_EQ(pool.freeCount(), 0u);
  // Still in use are b and the RHalf texture, neither of which was released.
  EXPECT_EQ(pool.usedCount(), 2u);
}

using ReadbackTest = EngineTest;

TEST_F(ReadbackTest, RequestsCompleteAFrameLaterWithTheTexelsOfTheirTime) {
  auto rt = std::make_shared<RenderTexture>(4, 4, 0, RenderTextureFormat::ARGBFloat);
  // These values go beyond 1, so the target needs a float format to keep them.
  rt->mutableTexels().Fill(Vector4(1, 2, 3, 4));
  int called = 0;
  // After the mip level come x and width, y and height, z and depth: two texels starting at (1,
  // 2).
  auto request = AsyncGPUReadback::Request(rt, 0, 1, 2, 2, 1, 0, 1, [&](AsyncGPUReadbackRequest& r) {
    ++called;
    EXPECT_EQ(r.GetData().size(), 2u);
  });
  rt->mutableTexels().Fill(Vector4(9, 9, 9, 9));  // after the request: not seen
  EXPECT_FALSE(request.done());
  // Until the request is done there is no data to read.
  EXPECT_TRUE(request.GetData().empty());
  Frame();
  ASSERT_TRUE(request.done());
  EXPECT_FALSE(request.hasError());
  EXPECT_EQ(called, 1);
  EXPECT_EQ(request.GetData()[1], Vector4(1, 2, 3, 4));
  EXPECT_EQ(request.width(), 2);

  auto outside = AsyncGPUReadback::Request(rt, 0, 3, 2, 0, 1, 0, 1);
  // x = 3 with a width of 2 runs past the fourth column, and such a request is finished with an
  // error at once, with no frame needed.
  EXPECT_TRUE(outside.done() && outside.hasError());
  auto forced = AsyncGPUReadback::Request(rt);
  // Waiting completes the request without a frame; without a region it covers all 4 * 4 = 16
  // texels.
  forced.WaitForCompletion();
  EXPECT_EQ(forced.GetData().size(), 16u);

  RenderSystem::Of().SetSupportsAsyncReadback(false);
  auto refused = AsyncGPUReadback::Request(rt);
  EXPECT_TRUE(refused.done() && refused.hasError());
}

TEST_F(ReadbackTest, PixelsOfTheActiveTargetCanBeRead) {
  auto rt = std::make_shared<RenderTexture>(4, 4, 0);
  rt->mutableTexels().Fill(Vector4(0, 1, 0, 1));
  // ReadPixels takes no source argument and reads from the active target, so this has to be set
  // first.
  RenderTexture::SetActive(rt);
  Texture2D copy(2, 2);
  copy.ReadPixels(Rect(1, 1, 2, 2), 0, 0);
  EXPECT_EQ(copy.GetPixel(1, 1), Color::green());
  // The active target is shared static state, so it is reset here and not left set after the test.
  RenderTexture::SetActive(nullptr);
  EXPECT_EQ(RenderTexture::active(), nullptr);
}

}  // namespace
