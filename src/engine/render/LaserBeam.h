#pragma once
// A beam of light from its object along its forward axis. Each physics step
// it casts a ray up to `maxLength` against `hitMask` and keeps what it hit
// last (none when the ray found nothing), with or without a display; where
// one exists it draws a camera-facing strip from its origin to that point
// (or to its full length) and sets its impact effect there. Its users write
// `beamScale` and `impactEffectScale`; StartFadeOut thins it away over
// `fadeOutTime` and then deactivates its object.
#include <optional>

#include "engine/core/LayerMask.h"
#include "engine/math/Color.h"
#include "engine/render/Renderer.h"

namespace Reflect {
template <class T>
class TypeBuilder;
}  // namespace Reflect

class Collider;
class GameObject;

struct LaserBeamHit {
  Handle<Collider> collider;  // null once that collider is gone
  Vector3 point;
  Vector3 normal;
  float distance = 0.0f;
};

class LaserBeam : public Renderer {
 public:
  float maxLength = 100.0f;
  LayerMask hitMask = LayerMask::Everything();
  bool hitTriggers = false;
  // Written by the user: thickness and the impact effect's size, as factors
  // of `width` and of the effect's own scale.
  float beamScale = 1.0f;
  float impactEffectScale = 1.0f;
  float width = 0.25f;
  Color color{1.0f, 0.35f, 0.2f, 1.0f};
  float fadeOutTime = 0.35f;
  // Shown at the hit point while there is one; optional.
  Handle<GameObject> impactEffect;

  // Casts now from the current transform; the physics step does it too.
  void Cast();
  const std::optional<LaserBeamHit>& LastHit() const { return lastHit_; }
  // The hit point, or the end of the beam at full length.
  Vector3 EndPoint() const;

  void StartFadeOut();
  bool IsFading() const { return fading_; }
  // 1 while shining, down to 0 at the end of the fade.
  float Strength() const;

  Bounds bounds() const override;
  void Collect(RenderCollector& collector) override;

  static void DescribeType(Reflect::TypeBuilder<LaserBeam>& t);

 protected:
  void OnEnable() override;
  void FixedUpdate() override;
  void Update() override;

 private:
  void PlaceImpact();
  std::optional<LaserBeamHit> lastHit_;
  bool fading_ = false;
  float fadeElapsed_ = 0.0f;
  Vector3 impactBaseScale_ = Vector3::one();
  bool impactScaleKnown_ = false;
};
