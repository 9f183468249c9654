/*
 * Drives a water modifier's strength from one playhead, animateTime, which moves between 0 and
 * duration along animationCurve. Start checks the parts and sizes the modifier. After that
 * FixedUpdate moves the playhead up while rain is active and lifetime remains, otherwise back down
 * the same curve, and dismisses the flood once it falls below 0.
 */
#include "disasters/kinds/Flood.h"

#include <algorithm>
#include <cmath>

#include "disasters/kinds/DataPlace.h"
#include "disasters/kinds/DisasterManager.h"
#include "engine/core/Time.h"
#include "engine/io/Log.h"
#include "water/hydrix/HydrixModifier.h"
#include "world/terrain/WorldBehaviour.h"

float Flood::GetRadius(int forCategory) const {
  // Category 1 gives the low end of the range, 3 the middle, 5 and above the high end.
  return waterRadiusRange.Lerp(std::clamp((static_cast<float>(forCategory) - 1.0f) / 4.0f, 0.0f, 1.0f));
}

// Names the first unusable field; an empty result means Start can go on.
std::string Flood::MissingPart() const {
  if (!hydrixModifier.Get()) return "hydrixModifier";
  if (animationCurve.length() == 0) return "animationCurve";
  if (!std::isfinite(waterStrengthRange.min) || !std::isfinite(waterStrengthRange.max)) return "waterStrengthRange";
  if (!std::isfinite(waterRadiusRange.min) || !std::isfinite(waterRadiusRange.max)) return "waterRadiusRange";
  if (!(duration > 0.0f) || !std::isfinite(duration)) return "duration";
  return {};
}

void Flood::OnValidate() {
  if (const std::string missing = MissingPart(); !missing.empty())
    Log::Error("{0}: Flood.{1} is missing or not finite", DataPlace(*this), missing);
}

void Flood::Start() {
  BaseStart();
  if (const std::string missing = MissingPart(); !missing.empty()) {
    Log::Error("{0}: Flood.{1} is missing or not finite; the flood ends", DataPlace(*this), missing);
    Dismiss(true);
    return;
  }
  waterStrength = waterStrengthRange.Lerp(Intensity());
  waterRadius = static_cast<int>(std::nearbyint(waterRadiusRange.Lerp(Intensity())));
  HYDRIX::HydrixModifier* m = hydrixModifier.Get();
  // MissingPart has already ruled out a null modifier, so it is used unchecked here.
  m->SetSize(m->Size() * static_cast<float>(waterRadius));
  InitiateAllSubsystems();
}

void Flood::Abort() {
  // With no lifetime left the next step goes down even while rain still falls.
  lifetime = 0.0f;
  animateTime = std::min(animateTime, duration);
}

void Flood::FixedUpdate() {
  if (!IsLive() || !(duration > 0.0f)) return;
  const float dt = Time::fixedDeltaTime();
  const DisasterManager* manager = disasterManager.Get();
  if (manager && manager->HasActive(::DisasterType::Rain) && lifetime > 0.0f)
    animateTime += dt;
  else
    animateTime -= dt;
  if (animateTime > duration) {
    // At the top each step overshoots, is put back and costs dt of lifetime. With the default
    // duration, a 10 second rain swells the flood for 3.33 seconds and holds it for about 6.67.
    animateTime = duration;
    lifetime -= dt;
  }
  if (animateTime < 0.0f) Dismiss(true);
  // The clamp covers the last step, where animateTime is already below 0.
  strength_ = waterStrength * animationCurve.Evaluate(std::clamp(animateTime / duration, 0.0f, 1.0f));
  if (HYDRIX::HydrixModifier* m = hydrixModifier.Get()) m->SetStrength(strength_);
}

void Flood::DescribeType(Reflect::TypeBuilder<Flood>& t) {
  t.Base<Disaster>();
  t.Field("world", &Flood::world);
  t.Field("hydrixModifier", &Flood::hydrixModifier);
  t.Field("duration", &Flood::duration);
  t.Field("waterStrengthRange", &Flood::waterStrengthRange);
  t.Field("waterRadiusRange", &Flood::waterRadiusRange);
  t.Field("animationCurve", &Flood::animationCurve);
  t.Field("waterStrength", &Flood::waterStrength).serialized = false;
  t.Field("waterRadius", &Flood::waterRadius).serialized = false;
  t.Field("animateTime", &Flood::animateTime).serialized = false;
  t.Field("lifetime", &Flood::lifetime).serialized = false;
  t.Method("Abort", &Flood::Abort);
}

REGISTER_TYPE(Flood)
