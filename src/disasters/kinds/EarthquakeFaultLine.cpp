/*
 * Animates the crack through a small state machine: Initiate starts the opening, Dismiss the
 * closing, and Update moves the openness and hands it to the projector. Size and opening time come
 * from SetCategory, which should run before Initiate to shape the whole opening. The direction is
 * independent of the phases and locks after the first call that sets it.
 */
#include "disasters/kinds/EarthquakeFaultLine.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Projector.h"

void EarthquakeFaultLineSubsystemManager::SetCategory(int category) {
  const float t = std::clamp((static_cast<float>(category) - 1.0f) / 4.0f, 0.0f, 1.0f);
  if (Projector* p = projector.Get()) p->orthographicSize = orthographicSizeRange.Lerp(t);
  openDuration = tweenDurationRange.Lerp(t);
}

// The decal turns by a about its own z axis while the ground direction turns by -a about up.
// SetDirection uses the same opposite signs: a heading of -90 degrees turns the decal by +90.
void EarthquakeFaultLineSubsystemManager::RandomizeDirection() {
  if (set) return;
  const float a = Random::Range(0.0f, 360.0f);
  transform().SetLocalRotation(transform().localRotation() * Quaternion::AngleAxis(a, Vector3::forward()));
  direction_ = Quaternion::AngleAxis(-a, Vector3::up()) * Vector3::forward();
  set = true;
}

void EarthquakeFaultLineSubsystemManager::SetDirection(const Vector3& d) {
  if (set) return;
  direction_ = d;
  const float a = Vector3::SignedAngle(Vector3::forward(), d, Vector3::up());
  transform().SetLocalRotation(transform().localRotation() * Quaternion::AngleAxis(-a, Vector3::forward()));
  set = true;
}

void EarthquakeFaultLineSubsystemManager::Initiate() {
  if (isDismissed || phase_ != 0) return;
  phase_ = 1;
  // Writes the closed width at once, so the projector does not show its authored ratio until the
  // first Update.
  Apply();
}

void EarthquakeFaultLineSubsystemManager::Dismiss() {
  if (isDismissed) return;
  isDismissed = true;
  // Has to happen while the quake still exists, as a child would go with it.
  if (reparent && transform().parent()) MoveToGrandparent();
  phase_ = 2;
  // A crack that cannot animate (an inactive object) ends at once.
  if (!gameObject()->activeInHierarchy() || !(openness_ > 0.0f)) End();
}

void EarthquakeFaultLineSubsystemManager::Update() {
  const float dt = Time::deltaTime();
  if (phase_ == 1) {
    // Adds the frame's share of the duration: 0.5 s of a 2 s opening adds 0.25. A duration of 0
    // opens fully in one frame.
    openness_ = openDuration > 0.0f ? std::min(openness_ + dt / openDuration, 1.0f) : 1.0f;
  } else if (phase_ == 2) {
    // Closing starts from the width reached so far, so a crack dismissed at 0.4 needs only 0.4 of
    // closeDuration.
    openness_ = closeDuration > 0.0f ? std::max(openness_ - dt / closeDuration, 0.0f) : 0.0f;
    if (!(openness_ > 0.0f)) {
      // Leaves the closing phase before End, so a further Update cannot end the object again.
      phase_ = 3;
      Apply();
      End();
      return;
    }
  }
  Apply();
}

void EarthquakeFaultLineSubsystemManager::Apply() {
  if (Projector* p = projector.Get()) p->aspectRatio = openness_;
}

void EarthquakeFaultLineSubsystemManager::DescribeType(Reflect::TypeBuilder<EarthquakeFaultLineSubsystemManager>& t) {
  t.Base<SubsystemManager>();
  t.Field("projector", &EarthquakeFaultLineSubsystemManager::projector);
  t.Field("orthographicSizeRange", &EarthquakeFaultLineSubsystemManager::orthographicSizeRange);
  t.Field("tweenDurationRange", &EarthquakeFaultLineSubsystemManager::tweenDurationRange);
  t.Field("openDuration", &EarthquakeFaultLineSubsystemManager::openDuration);
  t.Field("closeDuration", &EarthquakeFaultLineSubsystemManager::closeDuration);
  t.Field("reparent", &EarthquakeFaultLineSubsystemManager::reparent);
  t.Field("set", &EarthquakeFaultLineSubsystemManager::set).serialized = false;
}

REGISTER_TYPE(EarthquakeFaultLineSubsystemManager)
