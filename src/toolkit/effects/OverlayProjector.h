#pragma once
// The soft shadow under a fallen piece: once the piece has come down to the
// ground, a top-down silhouette of it is baked into a small texture,
// blurred, framed, and projected straight down with a copy of the
// projector's material; the decal fades in, fades out and destroys itself.
// A decal that cannot bake (its piece gone, no silhouette shader) destroys
// its object at once.
#include <memory>
#include <string_view>

#include "engine/math/Geometry.h"
#include "engine/math/Matrix4x4.h"
#include "engine/reflect/TypeBuilder.h"
#include "foundation/binding/RunTimeState.h"
#include "world/records/WorldSurface.h"

class Collider;
class Material;
class Projector;
class RenderTexture;
class TweenBase;

class OverlayProjector : public Component {
 public:
  static constexpr std::string_view SilhouetteMaskShader = "Hidden/SilhouetteMask";
  static constexpr std::string_view SilhouetteBlurShader = "Hidden/SeparableBlur";
  static constexpr int rtSize = 128;
  static constexpr int border = 1;
  static constexpr float scaleMultiplier = 1.0f;
  static constexpr float blurRadius = 0.12f;

  // The terrain service, found in the scene when unset; without one the
  // ground lies at height 0.
  Handle<City::WorldSurface> world;
  Handle<Projector> projector;
  Handle<TweenBase> tweenOn;   // fades the shadow in (a projector material tween)
  Handle<TweenBase> tweenOff;  // fades it out
  bool blur = true;
  Handle<Collider> collider;

  void Activate(Collider* piece);
  // The centre of the piece's world bounds.
  Vector3 Position() const;

  // The silhouette's view: the bounds' footprint fills −1..1 in x and y,
  // height becomes depth; a border shrinks it by border / rtSize a side.
  static Matrix4x4 BuildTopDownViewMatrix(const Bounds& b, int rtSize, int border = 0);
  // The blur radius in pixels along x and z, each 0..16.
  static void WorldRadiusToPixels(int textureWidth, float blurRadius, float rx, float rz, float& px, float& pz);
  // Shrinks the picture into a frame of `border` clear pixels; the scale of the shrinking.
  static float InsetBlit(const std::shared_ptr<RenderTexture>& texture, int border);
  // The scale of that shrinking for a picture of that size (1 for no frame).
  static float InsetScale(int width, int height, int border);
  static void BlurSilhouette(const std::shared_ptr<RenderTexture>& texture, float blurRadius, float rx, float rz,
                             int iterations = 1);
  // The top-down silhouette, its footprint shrunk about the middle by
  // `frameScale` to leave a clear frame around it.
  static std::shared_ptr<RenderTexture> BakeSilhouette(const Collider& piece, float frameScale = 1.0f);
  // Makes the shared material of the shader once; logs "Missing <name> shader".
  static bool EnsureMaterial(std::shared_ptr<Material>& slot, std::string_view shaderName);
  // Forgets the two shared materials (tests that change the shaders).
  static void ResetMaterials();

  static void DescribeType(Reflect::TypeBuilder<OverlayProjector>& t);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  Routine MonitorStateSequence();
  void Bake();
  void OnTweenOnFinished();
  void OnTweenOffFinished();
  float GroundHeight(const Vector3& position);

  static std::shared_ptr<Material> _maskMaterial;
  static std::shared_ptr<Material> _blurMaterial;
  RunTimeState<std::shared_ptr<RenderTexture>> silhouette_;
  RunTimeState<std::shared_ptr<Material>> material_;
  struct Listening {
    Handle<TweenBase> on, off;
    uint64_t onToken = 0, offToken = 0;
  };
  RunTimeState<Listening> listening_;
};
