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
// several targets with Graphics::SetRenderTargets and Graphics::DrawFullScreen.
#include <memory>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math/Geometry.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector2.h"
#include "engine/render/Shader.h"
#include "engine/render/TexelBuffer.h"

class Material;
class RenderTexture;
class Texture;

// Read access to a texture inside a kernel.
class TexelView {
 public:
  TexelView() = default;
  TexelView(const TexelBuffer* texels, TextureWrapMode wrap, FilterMode filter)
      : texels_(texels), wrap_(wrap), filter_(filter) {}

  int width() const { return texels_ ? texels_->width() : 0; }
  int height() const { return texels_ ? texels_->height() : 0; }
  // Texel (x, y), clamped to the edge.
  Vector4 Load(int x, int y) const { return texels_ ? texels_->Load(x, y) : Vector4(1, 1, 1, 1); }
  // At normalised coordinates, filtered as the texture says.
  Vector4 Sample(float u, float v) const {
    if (!texels_) return {1, 1, 1, 1};
    return filter_ == FilterMode::Point ? texels_->SamplePoint(u, v, wrap_) : texels_->Sample(u, v, wrap_);
  }
  Vector4 Sample(Vector2 uv) const { return Sample(uv.x, uv.y); }
  const TexelBuffer* texels() const { return texels_; }

 private:
  const TexelBuffer* texels_ = nullptr;  // null reads as white, like an unbound sampler
  TextureWrapMode wrap_ = TextureWrapMode::Clamp;
  FilterMode filter_ = FilterMode::Bilinear;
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

// A kernel from a function of one texel: f(context, x, y, out) fills out[i]
// for each of (up to four) targets i.
template <class F>
KernelFunction PerTexel(F f) {
  return [f](const KernelContext& k, const RectInt& tile) {
    Vector4 out[4];
    const int n = k.targetCount() < 4 ? k.targetCount() : 4;
    for (int y = tile.y; y < tile.yMax(); ++y)
      for (int x = tile.x; x < tile.xMax(); ++x) {
        f(k, x, y, out);
        for (int i = 0; i < n; ++i) k.target(i).Store(x, y, out[i]);
      }
  };
}

// The same with inputs read once per tile: setup(context) returns them and
// f(inputs, context, x, y, out) runs per texel.
template <class Setup, class F>
KernelFunction PerTexel(Setup setup, F f) {
  return [setup, f](const KernelContext& k, const RectInt& tile) {
    const auto inputs = setup(k);
    Vector4 out[4];
    const int n = k.targetCount() < 4 ? k.targetCount() : 4;
    for (int y = tile.y; y < tile.yMax(); ++y)
      for (int x = tile.x; x < tile.xMax(); ++x) {
        f(inputs, k, x, y, out);
        for (int i = 0; i < n; ++i) k.target(i).Store(x, y, out[i]);
      }
  };
}

// Runs one kernel pass into the targets: region, tiles, thread pool. The
// render system calls it for Blit and full-screen draws of kernel shaders.
namespace KernelRunner {
void Run(const ShaderPass& pass, const Material& material, const Texture* source,
         std::span<const std::shared_ptr<RenderTexture>> targets);
}
