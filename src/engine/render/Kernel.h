#pragma once
// What a C++ kernel pass sees: the material's values, its keywords, the
// Blit source and the render targets it writes. A pass reads textures
// through TexelView (as a shader samples them) and writes each target's
// texels with Store. Passes run in parallel tiles of rows on the engine's
// thread pool; a kernel must write only the texels of its tile and must not
// touch engine objects. A texture bound as an input that is also a target is
// read as it was before the pass (as on a GPU, where that is undefined).
//
// The water package ports a GPU pass like this: the first function reads
// the pass's inputs once per tile (a shader's uniforms), the second is the
// fragment program, run for every texel:
//
//   struct ForcesInputs { TexelView a, c; float speed; };
//   static const ShaderRegistration forces([] {
//     ShaderDefinition d;
//     d.name = "HYDRIX/Simulation_FluidForces";
//     d.passes.push_back({"Forces", {}, PerTexel(
//         [](const KernelContext& k) { return ForcesInputs{k.Texture(kDataA), k.Texture(kDataC), k.Float(kSpeed)}; },
//         [](const ForcesInputs& in, const KernelContext& k, int x, int y, Vector4* out) {
//           out[0] = ...;  // one value per target, in target order
//         }), nullptr});
//     return d;
//   });
//
// (kDataA and the like: ids from Shader::PropertyToID, looked up once.)
// and runs it with Graphics::Blit(nullptr, target, material, 0), or into
// several targets with Graphics::SetRenderTargets and Graphics::DrawFullScreen;
// KernelSequence runs the passes of one simulation step as one parallel job.
//
// A GPU pass that samples at the texel centre plus whole-texel offsets,
// Sample(k.TexelUV(x, y) + Vector2(i, j) * texelSize), reads the same value
// with Load(x + i, y + j), and a hot pass reads and writes whole rows
// (TexelView::Rows, KernelContext::TargetRows; see TexelRows.h) at the speed
// of a plain loop. Sample itself returns the texel at a texel centre.
#include <algorithm>
#include <cstring>
#include <memory>
#include <span>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math/Geometry.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector2.h"
#include "engine/render/KernelSchedule.h"
#include "engine/render/Shader.h"
#include "engine/render/TexelBuffer.h"
#include "engine/render/TexelRows.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

class Material;
class RenderTexture;
class Texture;

// Read access to a texture inside a kernel, valid for the pass it came
// from. The layout is looked at when the view is made, so that Load of a
// four-channel texture and Sample at texel centres (plus whole-texel
// offsets) read the texel directly, at close to plain-loop speed, with the
// same values as the general paths.
class TexelView {
 public:
  TexelView() = default;
  TexelView(const TexelBuffer* texels, TextureWrapMode wrap, FilterMode filter)
      : texels_(texels), wrap_(wrap), filter_(filter) {
    if (!texels || texels->empty()) return;
    data_ = texels->data().data();
    width_ = texels->width();
    height_ = texels->height();
    channels_ = texels->channels();
    widthF_ = static_cast<float>(width_);
    heightF_ = static_cast<float>(height_);
    clampCentres_ = filter_ != FilterMode::Point && wrap_ == TextureWrapMode::Clamp && channels_ == 4;
  }

  int width() const { return texels_ ? texels_->width() : 0; }
  int height() const { return texels_ ? texels_->height() : 0; }
  // Texel (x, y), clamped to the edge.
  Vector4 Load(int x, int y) const {
    // The same test in every read, which the compiler makes once per texel;
    // marked unlikely so that the general path stays out of the way of the
    // kernel's loop (and its registers).
    if (channels_ != 4) [[unlikely]]
      return texels_ ? texels_->Load(x, y) : Vector4(1, 1, 1, 1);
    // The row as min and max, which the compiler takes out of a kernel's
    // loop along a row; the column as one unsigned test (negative values
    // wrap to large ones), a branch never taken away from the edges, where
    // min and max would cost several steps per read. Only the index is
    // chosen, so that the texel stays one 16-byte read.
    y = std::min(std::max(y, 0), height_ - 1);
    if (static_cast<unsigned>(x) >= static_cast<unsigned>(width_)) [[unlikely]]
      x = x < 0 ? 0 : width_ - 1;
    return At(x, y);
  }
  // At normalised coordinates, filtered as the texture says.
  Vector4 Sample(float u, float v) const {
    int x, y;
    if (clampCentres_ && CentreTexel(u, v, x, y)) return At(x, y);
    return SampleSlow(u, v);
  }
  Vector4 Sample(Vector2 uv) const { return Sample(uv.x, uv.y); }
  // Whether every Sample at finite coordinates in 0..1 returns the same
  // value, which it then gives: an unbound or empty view, or a texture of
  // at most `maxTexels` texels all alike. A filter blends equal texels
  // into themselves, bit for bit, only where they are finite and no
  // negative zero, so views holding those are never uniform.
  bool Uniform(Vector4& value, size_t maxTexels) const;
  const TexelBuffer* texels() const { return texels_; }
  // Rows of a bound texture of `Channels` channels (throws otherwise).
  template <int Channels>
  TexelRows<Channels> Rows() const {
    if (!texels_) throw std::invalid_argument("A kernel reads the rows of a texture that is not bound.");
    return TexelRows<Channels>(*texels_);
  }

 private:
  Vector4 At(int x, int y) const {
    return TexelAt<4>(data_ + (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4);
  }
  Vector4 SampleSlow(float u, float v) const;
  // Whether a bilinear read of a clamped view at (u, v) lies on a texel
  // centre (which it then returns as it is), and which. The same decision
  // as TexelBuffer::CentreTexel (to within 1/4096 of a texel), in fewer
  // steps: the clamped coordinate times the size is at least 0, so
  // truncation finds the nearest centre, and a centre is never past the
  // last texel. NaN clamps to 0, which is no centre. Both axes at once
  // where the machine has four-wide floats (the same IEEE steps).
  bool CentreTexel(float u, float v, int& x, int& y) const {
    constexpr float kCentre = 1.0f / 4096.0f;
#if defined(__SSE2__)
    // max and min pass their second operand on NaN and on equal zeros,
    // as ClampUnit does.
    const __m128 c = _mm_min_ps(_mm_max_ps(_mm_setr_ps(u, v, 0.0f, 0.0f), _mm_setzero_ps()), _mm_set1_ps(1.0f));
    const __m128 s = _mm_mul_ps(c, _mm_setr_ps(widthF_, heightF_, 1.0f, 1.0f));
    const __m128i i = _mm_cvttps_epi32(s);
    const __m128 d = _mm_sub_ps(_mm_sub_ps(s, _mm_set1_ps(0.5f)), _mm_cvtepi32_ps(i));
    const __m128 within = _mm_cmple_ps(_mm_andnot_ps(_mm_set1_ps(-0.0f), d), _mm_set1_ps(kCentre));
    if ((_mm_movemask_ps(within) & 3) != 3) return false;
    x = _mm_cvtsi128_si32(i);
    y = _mm_cvtsi128_si32(_mm_shuffle_epi32(i, 0x55));
    return true;
#else
    const float s = ClampUnit(u) * widthF_, t = ClampUnit(v) * heightF_;
    x = static_cast<int>(s);
    y = static_cast<int>(t);
    const float dx = (s - 0.5f) - static_cast<float>(x), dy = (t - 0.5f) - static_cast<float>(y);
    return (dx <= kCentre) & (dx >= -kCentre) & (dy <= kCentre) & (dy >= -kCentre);
#endif
  }
  // Clamped to [0, 1]; NaN to 0.
  static float ClampUnit(float t) { return t > 0.0f ? (t < 1.0f ? t : 1.0f) : 0.0f; }
  // The coordinate as a bilinear read wraps it (Clamp and Repeat only).
  float Unwrapped(float t) const { return wrap_ == TextureWrapMode::Clamp ? TexelBuffer::ClampUnit(t) : t; }

  const TexelBuffer* texels_ = nullptr;  // null reads as white, like an unbound sampler
  TextureWrapMode wrap_ = TextureWrapMode::Clamp;
  FilterMode filter_ = FilterMode::Bilinear;
  // The layout of a non-empty texture, taken when the view is made.
  const float* data_ = nullptr;
  int width_ = 0, height_ = 0, channels_ = 0;
  float widthF_ = 0.0f, heightF_ = 0.0f;
  bool clampCentres_ = false;  // bilinear, clamped, four channels: Sample's fast path
};

class KernelContext {
 public:
  KernelContext(const Material& material, const Texture* source, std::span<TexelBuffer* const> targets,
                std::span<const std::shared_ptr<TexelBuffer>> snapshots, std::span<const Texture* const> aliased);

  const Material& material() const { return material_; }
  // Size of the first target.
  int width() const { return width_; }
  int height() const { return height_; }
  int targetCount() const { return static_cast<int>(targets_.size()); }
  TexelBuffer& target(int index) const { return *targets_[static_cast<size_t>(index)]; }
  // Rows of target `index`, which must have that layout (throws otherwise).
  template <int Channels, TexelType Type = TexelType::Float>
  ::TargetRows<Channels, Type> TargetRows(int index) const {
    return ::TargetRows<Channels, Type>(target(index));
  }
  // Normalised coordinates of the centre of texel (x, y) of the targets.
  Vector2 TexelUV(int x, int y) const { return {(x + 0.5f) / width_, (y + 0.5f) / height_}; }

  float Float(int id) const;
  int Int(int id) const;
  Vector4 Vector(int id) const;
  Matrix4x4 Matrix(int id) const;
  bool Keyword(std::string_view keyword) const;
  // An unset texture reads as white.
  TexelView Texture(int id) const;
  // Blit's source (also bound as "_MainTex"); white when there is none.
  TexelView Source() const;

  float Float(std::string_view name) const { return Float(Shader::PropertyToID(name)); }
  int Int(std::string_view name) const { return Int(Shader::PropertyToID(name)); }
  Vector4 Vector(std::string_view name) const { return Vector(Shader::PropertyToID(name)); }
  Matrix4x4 Matrix(std::string_view name) const { return Matrix(Shader::PropertyToID(name)); }
  TexelView Texture(std::string_view name) const { return Texture(Shader::PropertyToID(name)); }

 private:
  TexelView View(const ::Texture* texture) const;

  // Every texture input, resolved once so that tiles look them up without locks.
  std::vector<std::pair<int, TexelView>> textures_;
  const Material& material_;
  const ::Texture* source_;
  std::span<TexelBuffer* const> targets_;
  std::span<const std::shared_ptr<TexelBuffer>> snapshots_;
  std::span<const ::Texture* const> aliased_;
  int width_ = 0;
  int height_ = 0;
};

namespace KernelDetail {
// Per-texel results of one row, handed to the targets a row at a time so
// that the storage layout is looked at once per row, or, for one target of
// four floats, a texel at a time (see Immediate). A texel has four slots
// (one per target), or one when there is one target, so that a row of slots
// takes no more cache than a row of the target (four slots a texel of a
// 513-texel row crowd the rows a stencil reads out of the first-level
// cache). A kernel with one target that writes past its slot writes into
// the next texel's, which that texel then fills; three spare slots follow
// the last. A slot the kernel leaves unwritten keeps what it held for the
// texel above (zeros in a tile's first row).
class RowOutputs {
 public:
  RowOutputs(const KernelContext& k, const RectInt& tile);
  // Slots per texel: 1 or 4.
  int stride() const { return static_cast<int>(stride_); }
  Vector4* Texel(int x) { return values_.data() + static_cast<ptrdiff_t>(x - x0_) * stride_; }
  // Where the first slot of each texel of row y is copied as soon as the
  // kernel has filled it, a texel's slots apart: the tile's part of the one
  // target's row when that is four floats a texel (so the writes overlap the
  // work, as in a plain loop); otherwise the slots themselves (a copy onto
  // itself), and Store hands the row over. One loop for both, so that the
  // kernel is compiled once and inlined as it was.
  float* Immediate(int y) {
    return direct_ ? k_.target(0).Row(y) + static_cast<ptrdiff_t>(x0_) * 4 : &values_.front().x;
  }
  // Hands row y to the targets that did not take it texel by texel.
  void Store(int y);

 private:
  const KernelContext& k_;
  int x0_, width_, targets_;
  ptrdiff_t stride_;
  bool direct_ = false;          // one target, four floats: it takes the texels at once
  std::vector<Vector4> values_;  // stride_ per texel, one for each target
  std::vector<Vector4> row_;
  std::vector<char> float4_;  // per target: four float channels
};

// Calls body(x, y, out) for every texel of the tile, row by row.
template <class Body>
void ForEachTexel(const KernelContext& k, const RectInt& tile, Body body) {
  RowOutputs outputs(k, tile);
  const ptrdiff_t stride = outputs.stride();
  const int xEnd = tile.xMax();
  for (int y = tile.y; y < tile.yMax(); ++y) {
    Vector4* out = outputs.Texel(tile.x);
    float* to = outputs.Immediate(y);
    for (int x = tile.x; x < xEnd; ++x, out += stride, to += stride * 4) {
      body(x, y, out);
      // Taken whole from the register the kernel left it in (four float
      // stores would be split and reread from the slot).
      const Vector4 v = *out;
      std::memcpy(to, &v, sizeof v);
    }
    outputs.Store(y);
  }
}

}  // namespace KernelDetail

// A kernel from a function of one texel: f(context, x, y, out) fills out[i]
// for each of (up to four) targets i.
template <class F>
KernelFunction PerTexel(F f) {
  return [f](const KernelContext& k, const RectInt& tile) {
    KernelDetail::ForEachTexel(k, tile, [&](int x, int y, Vector4* out) { f(k, x, y, out); });
  };
}

// The same with inputs read once per tile: setup(context) returns them and
// f(inputs, context, x, y, out) runs per texel.
template <class Setup, class F>
KernelFunction PerTexel(Setup setup, F f) {
  return [setup, f](const KernelContext& k, const RectInt& tile) {
    const auto inputs = setup(k);
    KernelDetail::ForEachTexel(k, tile, [&](int x, int y, Vector4* out) { f(inputs, k, x, y, out); });
  };
}

// Runs kernel passes into their targets: regions, tiles, thread pool. The
// render system calls it for Blit, full-screen draws of kernel shaders and
// kernel sequences.
namespace KernelRunner {
void Run(const ShaderPass& pass, const Material& material, const Texture* source,
         std::span<const std::shared_ptr<RenderTexture>> targets, const KernelSchedule& schedule = {});
// The steps in order as one parallel job, with a barrier between steps.
void Run(std::span<const KernelStep> steps, const KernelSchedule& schedule = {});
}  // namespace KernelRunner
