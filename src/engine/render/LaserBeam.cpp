/*
 * Runs a beam whose stages meet in lastHit_: FixedUpdate casts and stores the hit, Update moves
 * the impact effect to it, and Collect draws a strip towards it. A fade advances on Update's frame
 * time, and Strength() turns the elapsed time into one factor that thins the strip, lowers its
 * alpha and shrinks the impact effect. Drawing does not cast, so it shows the result of the latest
 * Cast.
 */
#include "engine/render/LaserBeam.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/Ribbon.h"

void LaserBeam::OnEnable() {
  Renderer::OnEnable();
  // Shown again at full strength; the last hit stays until the next cast.
  fading_ = false;
  fadeElapsed_ = 0.0f;
}

void LaserBeam::Cast() {
  const Transform& t = transform();
  RaycastHit hit;
  const auto triggers = hitTriggers ? QueryTriggerInteraction::Collide : QueryTriggerInteraction::Ignore;
  if (maxLength > 0.0f && Physics::Raycast(t.position(), t.forward(), hit, maxLength, hitMask, triggers))
    lastHit_ = LaserBeamHit{hit.collider, hit.point, hit.normal, hit.distance};
  else
    lastHit_.reset();
}

Vector3 LaserBeam::EndPoint() const {
  // A stored hit is a fixed world point: if the object moves between casts, the beam's start
  // follows it but this end stays until the next Cast.
  if (lastHit_) return lastHit_->point;
  const Transform& t = transform();
  return t.position() + t.forward() * std::max(0.0f, maxLength);
}

void LaserBeam::StartFadeOut() {
  if (fading_) return;
  fading_ = true;
  fadeElapsed_ = 0.0f;
}

float LaserBeam::Strength() const {
  if (!fading_) return 1.0f;
  // With fadeOutTime 0.35 and 0.07 s elapsed this gives 1 - 0.2 = 0.8. A fade time of zero or less
  // gives 0 without dividing, so the next Update ends the fade.
  return fadeOutTime > 0.0f ? std::clamp(1.0f - fadeElapsed_ / fadeOutTime, 0.0f, 1.0f) : 0.0f;
}

void LaserBeam::FixedUpdate() { Cast(); }

void LaserBeam::Update() {
  if (fading_) {
    fadeElapsed_ += Time::deltaTime();
    if (Strength() <= 0.0f) {
      fading_ = false;
      // The impact effect is a separate object and the return skips PlaceImpact, so it has to be
      // hidden here.
      if (GameObject* impact = impactEffect.Get()) impact->SetActive(false);
      gameObject()->SetActive(false);
      return;
    }
  }
  PlaceImpact();
}

void LaserBeam::PlaceImpact() {
  GameObject* impact = impactEffect.Get();
  // The beam's own object is refused as its effect, since a miss would then deactivate the beam
  // itself.
  if (!impact || impact == gameObject()) return;
  // The authored scale is read once, before the first write below; reading it again each frame
  // would multiply the factors into an already scaled value.
  if (!impactScaleKnown_) {
    impactBaseScale_ = impact->transform().localScale();
    impactScaleKnown_ = true;
  }
  if (impact->activeSelf() != lastHit_.has_value()) impact->SetActive(lastHit_.has_value());
  if (!lastHit_) return;
  impact->transform().SetPosition(lastHit_->point);
  impact->transform().SetLocalScale(impactBaseScale_ * (impactEffectScale * Strength()));
}

Bounds LaserBeam::bounds() const {
  Bounds b(transform().position(), Vector3::zero());
  b.Encapsulate(EndPoint());
  // Uses the width without Strength(), so the box keeps its full thickness during a fade.
  b.Expand(width * beamScale);
  return b;
}

void LaserBeam::Collect(RenderCollector& collector) {
  const float w = width * beamScale * Strength();
  // Written as a negated test so that a NaN width is dropped too.
  if (!(w > 0.0f)) return;
  std::shared_ptr<Material> material = sharedMaterial();
  if (!material) material = ParticleMaterial();
  const Vector3 from = transform().position();
  const Vector3 to = EndPoint();
  // Compares squared length: a beam shorter than 0.0001 units has no usable direction for a strip.
  if ((to - from).sqrMagnitude() < 1e-8f) return;
  Color c = color;
  c.a *= Strength();
  DrawItem item;
  if (collector.needsGeometry()) {
    const RibbonPoint points[] = {{from, w, c, 0.0f}, {to, w, c, 1.0f}};
    auto mesh = collector.NewMesh();
    Ribbon::Build(*mesh, points, collector.view().position, false);
    item.mesh = mesh;
  }
  item.material = material;
  item.layer = gameObject()->layer();
  item.queue = material->renderQueue();
  item.distance = ((from + to) * 0.5f - collector.view().position).magnitude();
  item.bounds = bounds();
  item.label = gameObject()->name();
  item.object = gameObject();
  collector.Add(std::move(item));
}

void LaserBeam::DescribeType(Reflect::TypeBuilder<LaserBeam>& t) {
  t.Base<Component>();
  t.Field("maxLength", &LaserBeam::maxLength);
  t.Field("hitMask", &LaserBeam::hitMask);
  t.Field("hitTriggers", &LaserBeam::hitTriggers);
  t.Field("beamScale", &LaserBeam::beamScale);
  t.Field("impactEffectScale", &LaserBeam::impactEffectScale);
  t.Field("width", &LaserBeam::width);
  t.Field("color", &LaserBeam::color);
  t.Field("fadeOutTime", &LaserBeam::fadeOutTime);
  t.Field("impactEffect", &LaserBeam::impactEffect);
}

REGISTER_TYPE(LaserBeam)
