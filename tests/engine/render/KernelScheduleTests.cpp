// Row access, thread and tile settings, and sequences of kernel passes.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/render/Graphics.h"
#include "engine/render/Kernel.h"
#include "engine/render/KernelSequence.h"
#include "engine/render/Material.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/threading/ThreadPool.h"
#include "support/EngineFixture.h"

namespace {

const int kIn = Shader::PropertyToID("_In");

// The weights add up to one: 0.5 for the centre and 0.125 for each of the four neighbours. The
// passes share this function because the tests compare their results exactly, and floating-point
// sums change with the order of the additions.
Vector4 Blur(const Vector4& c, const Vector4& l, const Vector4& r, const Vector4& b, const Vector4& a) {
  return c * 0.5f + ((l + r) + (b + a)) * 0.125f;
}

// The same stencil through rows, through Load, and through Sample at texel
// centres; and one that writes the first channel of "_In" into an 8-bit
// target through its rows.
[[maybe_unused]] const ShaderRegistration passes([] {
  // The tests pick these passes by index: 0 is Rows, 1 Load, 2 Sample and 3 ToBytes. A new pass
  // belongs at the end, or those numbers must change with it.
  ShaderDefinition d;
  d.name = "Test/Stencils";
  d.passes.push_back({"Rows",
                      {},
                      [](const KernelContext& k, const RectInt& tile) {
                        const TexelRows<4> in = k.Texture(kIn).Rows<4>();
                        const TargetRows<4> out = k.TargetRows<4>(0);
                        for (int y = tile.y; y < tile.yMax(); ++y) {
                          // The rows above and below may belong to another tile, or lie outside
                          // the texture, where they clamp to the edge. Reading across tiles is
                          // sound because the pass writes to its target and not to this input.
                          const TexelRow<4> below = in.Row(y - 1), row = in.Row(y), above = in.Row(y + 1);
                          float* o = out.Row(y);
                          // Supplies neighbour columns already clamped to the texture's width, so
                          // the stencil needs no edge test of its own.
                          ForEachColumn(tile.x, tile.xMax(), in.width(), [&](int x, int left, int right) {
                            out.Store(o, x, Blur(row[x], row[left], row[right], below[x], above[x]));
                          });
                        }
                      },
                      nullptr});
  d.passes.push_back({"Load",
                      {},
                      PerTexel([](const KernelContext& k, int x, int y, Vector4* out) {
                        TexelView in = k.Texture(kIn);
                        // Load clamps coordinates outside the texture, which is what makes the
                        // border texels agree with the Rows pass.
                        out[0] = Blur(in.Load(x, y), in.Load(x - 1, y), in.Load(x + 1, y), in.Load(x, y - 1),
                                      in.Load(x, y + 1));
                      }),
                      nullptr});
  d.passes.push_back({"Sample",
                      {},
                      PerTexel([](const KernelContext& k, int x, int y, Vector4* out) {
                        TexelView in = k.Texture(kIn);
                        // The steps are exactly one texel wide, so every sample falls on a texel
                        // centre, where filtering should return the stored texel. That is why this
                        // pass can be held to the same bits as Load.
                        const Vector2 uv = k.TexelUV(x, y), dx(1.0f / in.width(), 0), dy(0, 1.0f / in.height());
                        out[0] = Blur(in.Sample(uv), in.Sample(uv - dx), in.Sample(uv + dx), in.Sample(uv - dy),
                                      in.Sample(uv + dy));
                      }),
                      nullptr});
  d.passes.push_back({"ToBytes",
                      {},
                      [](const KernelContext& k, const RectInt& tile) {
                        const TexelRows<4> in = k.Texture(kIn).Rows<4>();
                        // The channel count and texel type are fixed at compile time and must
                        // match the bound target, or the construction throws.
                        const TargetRows<1, TexelType::UNorm8> out = k.TargetRows<1, TexelType::UNorm8>(0);
                        for (int y = tile.y; y < tile.yMax(); ++y)
                          for (int x = tile.x; x < tile.xMax(); ++x) out.Store(x, y, in.Row(y)[x]);
                      },
                      nullptr});
  return d;
});

class KernelScheduleTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The kernels run on the CPU, so a null backend is enough to run blits without a graphics
    // context.
    engine->AddSystem<RenderSystem>(std::make_unique<NullRenderBackend>(64, 64));
  }
  // A grid with no two texels alike (odd sizes, so tiles come out uneven).
  std::shared_ptr<RenderTexture> Input(int w, int h) {
    auto t = std::make_shared<RenderTexture>(w, h, 0, RenderTextureFormat::ARGBFloat);
    std::vector<float>& data = t->mutableTexels().data();
    // Since 1013 is prime, the values pass through all 1013 steps before repeating: indices 0, 1
    // and 2 give 0, 828 and 643 over 1013. Neighbours therefore differ, and a kernel that reads
    // the wrong one shows up. All values lie in [0, 1).
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<float>((i * 7919) % 1013) / 1013.0f;
    t->MarkChanged();
    return t;
  }
  // Draws one pass into a new float target of the input's size and returns a copy of its texels.
  // The input is bound through the material, so the blit itself gets no source.
  std::vector<float> Run(const std::shared_ptr<RenderTexture>& input, int pass) {
    Material m("Test/Stencils");
    m.SetTexture("_In", input);
    auto out = std::make_shared<RenderTexture>(input->width(), input->height(), 0, RenderTextureFormat::ARGBFloat);
    Graphics::Blit(nullptr, out, m, pass);
    return out->texels().data();
  }
  // Returned by reference, so a test can change single settings or assign a whole schedule.
  KernelSchedule& schedule() { return RenderSystem::Of().kernelSchedule(); }
};

}  // namespace

TEST(TexelRows, ReadRowsClampedAndColumnsWithTheirNeighbours) {
  TexelBuffer t(3, 2, 2, TexelType::Float);
  // Each texel stores its own coordinates, so a value read back tells which texel it came from.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) t.Store(x, y, Vector4(static_cast<float>(x), static_cast<float>(y), 0, 0));
  const TexelRows<2> rows(t);
  EXPECT_EQ(rows.Row(-4)[2], Vector4(2, 0, 0, 1));  // missing channels as a shader sees them
  // Row 7 clamps to the last row, 1, and R(1) reads the first channel of column 1.
  EXPECT_EQ(rows.Row(7).R(1), 1.0f);
  EXPECT_EQ(rows.Row(1)[1].y, 1.0f);
  // Both coordinates clamp, (-1, 5) to (0, 1), and the two missing channels read as 0 and 1.
  EXPECT_EQ(rows.Load(-1, 5), Vector4(0, 1, 0, 1));
  EXPECT_EQ(rows.Row(0).Clamped(3), Vector4(2, 0, 0, 1));

  struct Case {
    int x0, x1, width;
    std::vector<int> expected;  // x, left, right for each column
  };
  // Neighbours clamp to the width of the texture, not to the range being visited. Columns 1 to 2
  // of 4 still see 0 and 3, while in the full range column 0 is its own left neighbour and column
  // 3 its own right one. An empty range makes no calls.
  for (const Case& c : {Case{0, 4, 4, {0, 0, 1, 1, 0, 2, 2, 1, 3, 3, 2, 3}}, Case{1, 3, 4, {1, 0, 2, 2, 1, 3}},
                        Case{0, 1, 1, {0, 0, 0}}, Case{2, 2, 4, {}}}) {
    std::vector<int> seen;
    ForEachColumn(c.x0, c.x1, c.width, [&](int x, int l, int r) { seen.insert(seen.end(), {x, l, r}); });
    EXPECT_EQ(seen, c.expected) << c.x0 << ".." << c.x1 << " of " << c.width;
  }
  EXPECT_THROW(TexelRows<4>{t}, std::invalid_argument);
  // The extra parentheses keep the comma between the template arguments from splitting the macro's
  // arguments. The first throw is for a wrong channel count, this one for a wrong texel type.
  EXPECT_THROW((TargetRows<2, TexelType::Half>{t}), std::invalid_argument);
}

TEST(TexelBuffer, WholeRowsAndBlocksConvertAsSingleTexelsDo) {
  TexelBuffer source(4, 3, 4, TexelType::Float);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) source.Store(x, y, Vector4(x * 0.3f, y * 0.4f, 0.1f, 0.7f));
  std::vector<Vector4> appended;
  // Texels are appended row by row, lowest row first, each widened to four channels.
  source.AppendTexels(1, 1, 2, 2, appended);
  EXPECT_EQ(appended,
            (std::vector<Vector4>{source.Load(1, 1), source.Load(2, 1), source.Load(1, 2), source.Load(2, 2)}));

  for (TexelType type : {TexelType::Float, TexelType::UNorm8}) {
    // The block hangs over every edge of the source and of the destination.
    TexelBuffer viaBlock(3, 3, 1, type), viaTexels(3, 3, 1, type);
    // Source reads outside the texture clamp, while writes outside the destination are dropped.
    // Column 1, row 2 of the block, for example, lands on (0, 2) and reads source row 3, which
    // clamps to row 2. The copy also reduces four channels to one.
    viaBlock.CopyBlock(source, -1, 1, 5, 4, -1, 0);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 5; ++x) {
        const int tx = x - 1, ty = y;
        if (tx >= 0 && ty >= 0 && tx < 3 && ty < 3) viaTexels.Store(tx, ty, source.Load(x - 1, y + 1));
      }
    EXPECT_EQ(viaBlock.data(), viaTexels.data());
  }
}

TEST(TexelBuffer, SampleAtATexelCentreIsThatTexel) {
  // The width of 513 is no power of two, so most centre coordinates are rounded and the sampler
  // has to recognise a centre that is slightly off.
  TexelBuffer t(513, 3, 1, TexelType::Float);
  for (int x = 0; x < 513; ++x) t.Store(x, 1, Vector4(x * 0.01f, 0, 0, 0));
  for (int x : {0, 100, 256, 511, 512}) {
    const float u = (x + 0.5f) / 513.0f, v = 1.5f / 3.0f;
    EXPECT_EQ(t.Sample(u, v).x, t.Load(x, 1).x) << x;
    // For x = 512 the shifted sample lies past the right edge, and both sides clamp to the last
    // texel.
    EXPECT_EQ(t.Sample(u + 1.0f / 513.0f, v).x, t.Load(x + 1, 1).x) << x;  // whole-texel offsets too
  }
  // The coordinate 100/513 is the border between texels 99 and 100, so the result is the mean of
  // 0.99 and 1.00.
  EXPECT_NEAR(t.Sample(100.0f / 513.0f, 0.5f).x, 0.995f, 1e-5f);  // between texels it still filters
}

// A kernel's view reads centres and four-channel texels on a short path of
// its own: it must give the buffer's own values, bit for bit.
TEST(TexelBuffer, KernelViewReadsTheSameBitsAsTheBuffer) {
  for (int channels : {1, 4}) {
    TexelBuffer t(7, 5, channels, TexelType::Float);
    // The pattern mixes negative and positive values, which exercises signs and cancellation in
    // the filter.
    for (size_t i = 0; i < t.data().size(); ++i) t.data()[i] = static_cast<float>(i % 13) * 0.37f - 1.0f;
    for (auto wrap : {TextureWrapMode::Clamp, TextureWrapMode::Repeat, TextureWrapMode::Mirror})
      for (auto filter : {FilterMode::Point, FilterMode::Bilinear}) {
        const TexelView view(&t, wrap, filter);
        // Compares bytes because == would accept a negative zero for a positive one and would
        // reject two equal NaNs.
        auto same = [](const Vector4& a, const Vector4& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
        // Both loops run past the 7 by 5 texture on every side, since the wrap modes differ only
        // out there.
        for (int y = -2; y < 8; ++y)
          for (int x = -2; x < 10; ++x) {
            EXPECT_TRUE(same(view.Load(x, y), t.Load(x, y))) << x << "," << y;
            // The shifts below are divided by the width of 7, so they count in texels: 0.3 / 7 is
            // a plainly filtered position, while 0.9 and 1.1 over 4096 fall just inside and just
            // outside the centre range.
            const float u = (x + 0.5f) / 7.0f, v = (y + 0.5f) / 5.0f;
            // Around the edge of what counts as a centre (1/4096 of a texel) too.
            for (float du :
                 {0.0f, 1e-5f, 0.3f / 7.0f, 0.9f / 4096 / 7, -0.9f / 4096 / 7, 1.1f / 4096 / 7, -1.1f / 4096 / 7})
              EXPECT_TRUE(same(view.Sample(u + du, v), filter == FilterMode::Point ? t.SamplePoint(u + du, v, wrap)
                                                                                   : t.Sample(u + du, v, wrap)))
                  << channels << " " << static_cast<int>(wrap) << " " << x << "," << y << " +" << du;
          }
        // Coordinates a centre test could get wrong: NaN, signed zero, the ends.
        for (float c : {std::nanf(""), -0.0f, 0.0f, 1.0f, -0.25f, 1.5f, 0.5f / 7.0f})
          for (float v : {0.5f / 5.0f, c}) {
            // The second coordinate is once a true centre and once the odd value itself, so each
            // odd value is tried on one axis and on both.
            const Vector4 a = view.Sample(c, v);
            const Vector4 b = filter == FilterMode::Point ? t.SamplePoint(c, v, wrap) : t.Sample(c, v, wrap);
            // NaN results need not share their bits, so a NaN on both sides counts as equal.
            EXPECT_TRUE(same(a, b) || (std::isnan(a.x) && std::isnan(b.x))) << c << "," << v;
          }
      }
  }
  // A wide texture, where the coordinate's rounding is coarse next to a texel.
  TexelBuffer wide(513, 2, 4, TexelType::Float);
  for (size_t i = 0; i < wide.data().size(); ++i) wide.data()[i] = static_cast<float>(i % 101) * 0.01f;
  const TexelView view(&wide, TextureWrapMode::Clamp, FilterMode::Bilinear);
  for (int x = -1; x <= 513; ++x)
    for (int offset : {-1, 0, 1}) {
      // Adds the offset as a separate rounded step, as a kernel does when it samples a neighbour.
      // The sum may differ slightly from the neighbour's own centre, and view and buffer must
      // still agree.
      const float u = (x + 0.5f) / 513.0f + static_cast<float>(offset) * (1.0f / 513.0f), v = 1.5f / 2.0f;
      const Vector4 a = view.Sample(u, v), b = wide.Sample(u, v, TextureWrapMode::Clamp);
      EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << x << " " << offset;
    }
}

// A view of one value gives it for every sample inside the texture, so a
// kernel may read it once; one that a filter would not give back bit for
// bit (a negative zero, a non-finite value), or that is too large to look
// over, is not uniform.
TEST(TexelBuffer, AUniformViewIsTheValueOfEverySample) {
  struct Case {
    const char* what;
    std::vector<float> texels;  // of a 2 × 2 texture, four channels a texel
    bool uniform;
  };
  const std::vector<float> grey = {0.25f, 0.5f, 0.75f, 1.0f};
  auto tiled = [](std::vector<float> texel, int count) {
    std::vector<float> all;
    for (int i = 0; i < count; ++i) all.insert(all.end(), texel.begin(), texel.end());
    return all;
  };
  std::vector<float> oneOff = tiled(grey, 4);
  // Index 13 is the second channel of the last texel. It moves by about one ten-millionth, so the
  // check must be exact and must reach the end of the data.
  oneOff[13] = 0.5000001f;
  // Filtering can turn a negative zero into a positive one by adding a positive zero, and an
  // infinity into NaN by weighting it with zero. Such textures are refused even though all their
  // texels are equal.
  const std::vector<Case> cases = {{"one colour", tiled(grey, 4), true},
                                   {"one texel differs", oneOff, false},
                                   {"negative zero", tiled({-0.0f, 0.0f, 0.0f, 1.0f}, 4), false},
                                   {"infinite", tiled({INFINITY, 0.0f, 0.0f, 1.0f}, 4), false}};
  for (const Case& c : cases) {
    TexelBuffer t(2, 2, 4, TexelType::Float);
    t.data() = c.texels;
    for (auto filter : {FilterMode::Point, FilterMode::Bilinear}) {
      const TexelView view(&t, TextureWrapMode::Clamp, filter);
      Vector4 value;
      ASSERT_EQ(view.Uniform(value, 4), c.uniform) << c.what;
      // The second argument limits how many texels may be looked at. Four texels pass a limit of 4
      // but not one of 3, whatever they hold.
      EXPECT_FALSE(view.Uniform(value, 3)) << c.what;  // larger than asked
      if (!c.uniform) continue;
      for (float u : {0.0f, 0.1f, 0.5f, 0.77f, 1.0f})
        for (float v : {0.0f, 0.3f, 1.0f}) {
          const Vector4 s = view.Sample(u, v);
          // The value must hold for both filters and for positions between texels, or a kernel
          // could not replace its samples with a single read.
          EXPECT_EQ(std::memcmp(&s, &value, sizeof s), 0) << c.what << " " << u << "," << v;
        }
    }
  }
  // An unbound view reads as white.
  Vector4 value;
  ASSERT_TRUE(TexelView().Uniform(value, 1));
  EXPECT_EQ(value, Vector4(1, 1, 1, 1));
}

// A block copied between textures lands where asked and nowhere else; one
// reaching past either texture is refused.
TEST_F(KernelScheduleTest, CopyTextureOfABlockCopiesOnlyThatBlock) {
  const std::shared_ptr<RenderTexture> source = Input(9, 7);
  auto destination = std::make_shared<RenderTexture>(5, 6, 0, RenderTextureFormat::ARGBFloat);
  // Input gives no negative values, so any texel still at -1 was certainly not written by the
  // copy.
  destination->mutableTexels().Fill(Vector4(-1, -1, -1, -1));
  Graphics::CopyTexture(*source, 2, 1, 3, 4, *destination, 1, 2);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 5; ++x) {
      const bool inside = x >= 1 && x < 4 && y >= 2 && y < 6;
      // The block starts at (2, 1) in the source and at (1, 2) in the destination, so a
      // destination texel's origin is one column right and one row down: (1, 2) comes from (2, 1).
      const Vector4 want = inside ? source->texels().Load(x + 1, y - 1) : Vector4(-1, -1, -1, -1);
      EXPECT_EQ(destination->texels().Load(x, y), want) << x << "," << y;
    }
  // The three refusals are a block ending at column 10 of 9, one ending at column 6 of 5, and a
  // negative start. Unlike CopyBlock, this call does not clip or clamp.
  EXPECT_THROW(Graphics::CopyTexture(*source, 7, 0, 3, 1, *destination, 0, 0), std::invalid_argument);
  EXPECT_THROW(Graphics::CopyTexture(*source, 0, 0, 3, 1, *destination, 3, 0), std::invalid_argument);
  EXPECT_THROW(Graphics::CopyTexture(*source, -1, 0, 3, 1, *destination, 0, 0), std::invalid_argument);
}

TEST_F(KernelScheduleTest, RowsLoadAndCentreSamplesAgreeAndEveryThreadAndTileCountGivesTheSameBits) {
  auto input = Input(67, 45);
  // One thread gives the reference; every later result must match it exactly, not within a
  // tolerance.
  schedule().threads = 1;
  const std::vector<float> reference = Run(input, 0);
  EXPECT_EQ(Run(input, 1), reference);
  EXPECT_EQ(Run(input, 2), reference);
  // The calling thread works along with the pool's workers, hence the extra one.
  const int all = static_cast<int>(ThreadPool::Shared().WorkerCount()) + 1;
  for (int threads : {1, 2, 3, all})
    for (int rows : {0, 1, 4, 44, 45, 100}) {
      // The row counts surround the height of 45: 44 leaves a last tile of a single row, 45 makes
      // one tile, and 100 exceeds the texture.
      schedule() = {threads, rows};
      EXPECT_EQ(Run(input, 0), reference) << threads << " threads, " << rows << " rows a tile";
    }
  // Restores the default schedule, so the larger image below is not tiled by the loop's last
  // setting.
  schedule() = {};
  auto large = Input(300, 301);
  schedule().threads = 1;
  const std::vector<float> largeReference = Run(large, 1);
  schedule().threads = 0;
  EXPECT_EQ(Run(large, 1), largeReference);
}

TEST_F(KernelScheduleTest, TargetRowsRoundToTheTargetsPrecision) {
  auto input = Input(5, 5);
  // In eight bits 0.5 becomes 127.5, which has to round up to 128, so this texel tells rounding
  // from truncation.
  input->mutableTexels().Store(2, 3, Vector4(0.5f, 0, 0, 0));
  Material m("Test/Stencils");
  m.SetTexture("_In", input);
  auto bytes = std::make_shared<RenderTexture>(5, 5, 0, RenderTextureFormat::R8);
  Graphics::Blit(nullptr, bytes, m, 3);
  EXPECT_EQ(bytes->texels().Load(2, 3).x, 128.0f / 255.0f);
  auto wrong = std::make_shared<RenderTexture>(5, 5, 0, RenderTextureFormat::RHalf);
  // The target has the right channel count but half-float texels. The kernel's exception must
  // reach the caller of Blit, even if a tile ran on another thread.
  EXPECT_THROW(Graphics::Blit(nullptr, wrong, m, 3), std::invalid_argument);
}

TEST_F(KernelScheduleTest, ASequenceRunsItsPassesInOrderAsSeparateBlitsWould) {
  auto a = Input(129, 130);
  auto b = std::make_shared<RenderTexture>(129, 130, 0, RenderTextureFormat::ARGBFloat);
  Material forth("Test/Stencils"), back("Test/Stencils");
  forth.SetTexture("_In", a);
  back.SetTexture("_In", b);
  // A real copy, because the second blit of each round overwrites this texture.
  const std::vector<float> start = a->texels().data();
  for (int i = 0; i < 2; ++i) {
    Graphics::Blit(nullptr, b, forth, 0);
    Graphics::Blit(nullptr, a, back, 1);
  }
  const std::vector<float> expected = a->texels().data();

  a->mutableTexels().data() = start;
  // The four steps repeat the two rounds above. Each pass reads rows around its own from the
  // texture the previous pass wrote, so a pass that started before the last one was complete would
  // blur a mix of old and new texels.
  KernelSequence step;
  step.Add(forth, 0, {b});
  step.Add(back, 1, {a});
  step.Add(forth, 0, {b});
  step.Add(back, 1, {a});
  for (int rows : {0, 3}) {
    RenderSystem::Of().kernelSchedule().rowsPerTile = rows;
    // Running the sequence leaves its result in the input, so each round has to start again from
    // the saved texels.
    a->mutableTexels().data() = start;
    const uint64_t before = a->version();
    step.Run();
    EXPECT_EQ(a->texels().data(), expected);
    // The version has to rise when a sequence writes a texture, just as it marks other changes to
    // the texels.
    EXPECT_GT(a->version(), before);
  }
  // Two runs have not used up the steps; a sequence can be built once and run repeatedly.
  EXPECT_EQ(step.size(), 4u);

  Material plain("Standard");
  // Mistakes are reported by Add, before anything runs: a material without a usable kernel pass,
  // an index past the shader's four passes, and an empty list of targets.
  EXPECT_THROW(step.Add(plain, 0, {a}), std::invalid_argument);
  EXPECT_THROW(step.Add(forth, 9, {a}), std::invalid_argument);
  EXPECT_THROW(step.Add(forth, 0, {}), std::invalid_argument);
}

TEST(ThreadPool, PhasesRunInOrderWithEveryChunkOfOneDoneBeforeTheNextBegins) {
  ThreadPool pool(3);
  for (unsigned threads : {0u, 1u, 2u}) {
    std::vector<std::atomic<int>> done(4);
    std::vector<int> seenAtBegin;
    std::atomic<bool> early{false};
    pool.RunPhases(
        4, 16, threads,
        [&](size_t p) {
          // The begin callback is called for one phase at a time and in order, which is why a
          // plain vector can be filled here without a lock.
          seenAtBegin.push_back(p == 0 ? 0 : done[p - 1].load());
          return p == 2 ? size_t{0} : size_t{16};  // a phase may have nothing to do
        },
        [&](size_t p, size_t) {
          // Phase 3 is left out because phase 2 has no chunks to count; the next line compares it
          // with phase 1 instead. Any chunk that sees fewer than 16 finished has started too soon.
          if (p > 0 && p != 3 && done[p - 1].load() != 16) early = true;
          if (p == 3 && done[1].load() != 16) early = true;
          done[p]++;
        });
    // The last entry is 0 because phase 3 looks back at the empty phase 2, which must neither
    // stall the job nor end it.
    EXPECT_EQ(seenAtBegin, (std::vector<int>{0, 16, 16, 0})) << threads;
    EXPECT_FALSE(early) << threads;
    EXPECT_EQ(done[3].load(), 16);
  }
  std::atomic<int> later{0};
  EXPECT_THROW(pool.RunPhases(
                   2, 8, 0, [](size_t) { return size_t{8}; },
                   [&](size_t p, size_t c) {
                     // The exception is thrown in the middle of the first phase. It has to come
                     // out of RunPhases on the calling thread, and no chunk of the second phase
                     // may run.
                     if (p == 0 && c == 3) throw std::runtime_error("chunk");
                     if (p == 1) later++;
                   }),
               std::runtime_error);
  EXPECT_EQ(later.load(), 0);  // a failed phase ends the job
}

// Two callers run many short phased jobs at once, some under a KeepWarm:
// every phase sees all of the one before it, every job ends (a thread held
// up between opening a phase and announcing it once let the job miss its
// end), tasks still run while the workers watch, and the pool still stops.
TEST(ThreadPool, ShortJobsFromTwoCallersAllEndAndKeptWarmWorkersTakeEveryKindOfWork) {
  ThreadPool pool(3);
  // Each caller has its own data and error count, so the two threads share nothing but the pool.
  auto caller = [&pool](std::vector<int>& data, int& wrong) {
    for (int round = 0; round < 300; ++round) {
      std::optional<ThreadPool::KeepWarm> warm;
      // Two rounds in three keep the workers awake, so jobs meet both watching and sleeping
      // workers. The guard ends with its round.
      if (round % 3 != 0) warm.emplace(pool);
      pool.RunPhases(
          3, 16, 0,
          [&](size_t p) {
            int sum = 0;
            for (int v : data) sum += v;
            // Before phase p all 64 numbers must equal p, so the sum goes 0, 64, 128. A chunk that
            // was missed or is still running makes it fall short.
            if (sum != static_cast<int>(p) * 64) ++wrong;
            return size_t{16};
          },
          [&](size_t p, size_t c) {
            // Chunk c owns the four numbers from c * 4 on, and 16 chunks cover all 64 without
            // overlap, so the writes need no lock.
            for (size_t i = c * 4; i < c * 4 + 4; ++i) data[i] = static_cast<int>(p) + 1;
          });
      // The reset relies on RunPhases returning only after the last chunk; a late chunk would
      // spoil the next round's first sum.
      std::fill(data.begin(), data.end(), 0);
    }
  };
  std::vector<int> first(64), second(64);
  int firstWrong = 0, secondWrong = 0;
  std::thread other([&] { caller(second, secondWrong); });
  caller(first, firstWrong);
  other.join();
  EXPECT_EQ(firstWrong, 0);
  EXPECT_EQ(secondWrong, 0);

  const ThreadPool::KeepWarm warm(pool);
  // An empty job wakes the workers, so that they are kept watching by the guard when the task
  // arrives.
  pool.ParallelFor(0, 64, 1, [](size_t, size_t) {});
  // The workers are watching now, not asleep: a task must still be seen.
  std::atomic<bool> ran{false};
  // Waiting on the future makes the check certain; if the watching workers overlooked the task,
  // the test would hang here.
  pool.Submit([&] { ran = true; }).get();
  EXPECT_TRUE(ran.load());
  EXPECT_THROW(pool.ParallelFor(0, 64, 1,
                                [](size_t b, size_t) {
                                  // With a grain of 1 some chunk begins at exactly 40. A coarser
                                  // grain could step over it and nothing would be thrown.
                                  if (b == 40) throw std::runtime_error("chunk");
                                }),
               std::runtime_error);
}
