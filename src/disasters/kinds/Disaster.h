#pragma once
// Base of every disaster: a scalable system placed, copied from its template,
// configured and registered by the scene's DisasterManager. It keeps the
// placed point and normal, the building damage modifier read when it first
// runs and its radius for its category.
//
// Dismiss acts once: it marks the disaster dismissed first, so that from then
// on nothing of it runs (no frame, physics step, trigger, routine or event
// handler) and no query of the manager sees it; its effect parts wind down
// detached and its object is destroyed at the end of the frame.
#include <optional>

#include "engine/math/Vector3.h"
#include "foundation/rules/Enumerations.h"
#include "toolkit/effects/ScalableSystem.h"
#include "engine/reflect/ReflectExtern.h"

class DisasterManager;

class Disaster : public ScalableSystem {
 public:
  static constexpr float MinRadius = 2.0f;

  // Part of the authored template (the scene's manager); set by code only
  // for fires.
  Handle<DisasterManager> disasterManager;
  Vector3 position;
  Vector3 normal;
  float modifier = 1.0f;
  std::optional<float> radius;

  virtual ::DisasterType DisasterType() const = 0;
  virtual float GetRadius(int forCategory) const;
  // Kind-specific tidying at dismissal.
  virtual void Cleanup() {}

  // GetRadius of the own category, read once and kept.
  float Radius();
  void Dismiss(bool registered);
  bool IsDismissed() const { return dismissed_; }
  // Neither dismissed nor being destroyed: what queries and handlers see.
  bool IsLive() const { return !dismissed_ && !isDestroyRequested(); }

  static void DescribeType(Reflect::TypeBuilder<Disaster>& t);

 protected:
  // The base start step; kinds with a Start of their own call it first.
  void Start() override;
  void BaseStart();

  // The merge shared by the core kinds. With merging on and a live partner
  // of the same class, this one acts when its category is lower, or equal
  // and it is not the older; with `near` true the two are replaced by one of
  // the summed category (at most 5) at `point`, spawned without strikes.
  // `unregisterFirst` is false for kinds whose own dismissal runs later
  // (the tornado). Returns the new disaster, or null when nothing merged.
  Disaster* TryMerge(Disaster* partner, bool near, const Vector3& point, const Vector3& pointNormal,
                     bool unregisterFirst = true);
  // The kind's carry-over to the merged disaster, before the old ones go.
  virtual void CarryOver(Disaster& /*merged*/, Disaster& /*partner*/) {}

 private:
  // Old sounds stop without a fade when two disasters merge.
  void CutSounds();
  bool dismissed_ = false;
};

REFLECT_EXTERN(Disaster)
