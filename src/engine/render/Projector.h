#pragma once
// Projects its material onto the opaque geometry in front of it (along its
// object's forward axis), like a slide projector: the material's texture
// "_ShadowTex" is stretched over the projector's view. Objects on
// `ignoreLayers` are not drawn on.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/LayerMask.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/RenderList.h"

class Material;

class Projector : public Component {
 public:
  RenderListPlace renderListPlace;  // where the render system lists it

  std::shared_ptr<Material> material;
  float nearClipPlane = 0.1f;
  float farClipPlane = 100.0f;
  float fieldOfView = 60.0f;
  float aspectRatio = 1.0f;
  bool orthographic = false;
  float orthographicSize = 10.0f;
  LayerMask ignoreLayers = LayerMask::Nothing();

  // World to the projector's clip space.
  Matrix4x4 viewProjection() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};
