#pragma once
// Draws the particle system on the same object: camera-facing quads (or
// quads stretched along the velocity, flat ones, or a mesh per particle)
// with the renderer's material, and particle trails with trailMaterial.
// Without an authored material it draws with a look of its own: the
// texture (a generated soft disc when none is given) blended by blendMode.
// Its sortingOrder moves it within its material's queue, before or after
// other blended effects.
#include <cstdint>
#include <memory>

#include "engine/math/Matrix4x4.h"
#include "engine/render/Renderer.h"

class Mesh;
class Texture;

enum class ParticleSystemRenderMode {
  Billboard = 0,
  Stretch = 1,
  HorizontalBillboard = 2,
  VerticalBillboard = 3,
  Mesh = 4,
  None = 5
};

enum class ParticleSystemBlendMode { Alpha = 0, Additive = 1 };
// Distance: farthest first, so that blended particles overlap rightly;
// None keeps the order of emission, for additive glows that need no sort.
enum class ParticleSystemSortMode { None = 0, Distance = 1 };

class ParticleSystemRenderer : public Renderer {
 public:
  ParticleSystemRenderMode renderMode = ParticleSystemRenderMode::Billboard;
  ParticleSystemBlendMode blendMode = ParticleSystemBlendMode::Alpha;
  ParticleSystemSortMode sortMode = ParticleSystemSortMode::Distance;
  std::shared_ptr<Texture> texture;  // of the renderer's own look; none: a soft disc
  float lengthScale = 2.0f;
  float velocityScale = 0.0f;
  std::shared_ptr<Mesh> mesh;
  std::shared_ptr<Material> trailMaterial;

  Bounds bounds() const override;
  void Collect(RenderCollector& collector) override;
  // The authored material, else the renderer's own look (made once for its
  // blend mode and texture, remade when they change).
  std::shared_ptr<Material> DrawMaterial();

 private:
  // The bounds of the last particles seen, kept while neither they nor the
  // system's place change: culling and drawing ask for them for each camera.
  mutable Bounds boundsKept_;
  mutable uint64_t boundsVersion_ = 0;
  mutable Matrix4x4 boundsPlace_;
  mutable uint64_t boundsSystem_ = 0;  // the system's instance id
  std::shared_ptr<Material> look_;
  ParticleSystemBlendMode lookBlend_ = ParticleSystemBlendMode::Alpha;
  const Texture* lookTexture_ = nullptr;
};
