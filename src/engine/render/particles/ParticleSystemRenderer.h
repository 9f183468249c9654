#pragma once
// Draws the particle system on the same object: camera-facing quads (or
// quads stretched along the velocity, flat ones, or a mesh per particle)
// with the renderer's material, and particle trails with trailMaterial.
#include <memory>

#include "engine/render/Renderer.h"

class Mesh;

enum class ParticleSystemRenderMode {
  Billboard = 0,
  Stretch = 1,
  HorizontalBillboard = 2,
  VerticalBillboard = 3,
  Mesh = 4,
  None = 5
};

class ParticleSystemRenderer : public Renderer {
 public:
  ParticleSystemRenderMode renderMode = ParticleSystemRenderMode::Billboard;
  float lengthScale = 2.0f;
  float velocityScale = 0.0f;
  std::shared_ptr<Mesh> mesh;
  std::shared_ptr<Material> trailMaterial;

  Bounds bounds() const override;
  void Collect(RenderCollector& collector) override;
};
