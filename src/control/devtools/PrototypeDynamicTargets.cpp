/*
 * A routine started in `Start` hands the tracker one target at a time and then sleeps until a
 * verdict arrives. The verdict comes back through the tracker's events: `OnResultChanged` stores
 * it in `result`, the field the routine waits on. The subscriptions therefore have to be in place
 * for the sequence to advance.
 */
#include "control/devtools/PrototypeDynamicTargets.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "foundation/rules/Constants.h"
#include "foundation/util/Helpers.h"
#include "play/records/TargetProgressTrackerRecord.h"
#include "world/buildings/BuildingManager.h"
#include "world/buildings/SimpleBuildingBehaviour.h"

void PrototypeDynamicTargets::OnEnable() {
  // The tracker subscribed to is remembered apart from the public handle, so `OnDisable` takes the
  // tokens back to the same tracker even if `targetProgressTracker` has been changed since.
  subscribedTo_ = targetProgressTracker;
  if (TargetProgressTrackerRecord* tracker = subscribedTo_.Get()) {
    destroyedToken_ = tracker->OnTargetDestroyed.Add(this, &PrototypeDynamicTargets::OnTargetDestroyed);
    resultToken_ = tracker->TrackedResult().OnValueChanged.Add(this, &PrototypeDynamicTargets::OnResultChanged);
  }
}

void PrototypeDynamicTargets::OnDisable() {
  if (TargetProgressTrackerRecord* tracker = subscribedTo_.Get()) {
    tracker->OnTargetDestroyed.Remove(destroyedToken_);
    tracker->TrackedResult().OnValueChanged.Remove(resultToken_);
  }
  subscribedTo_ = nullptr;
  destroyedToken_ = resultToken_ = 0;
}

void PrototypeDynamicTargets::Start() { StartRoutine(TargetSequence()); }

void PrototypeDynamicTargets::OnTargetDestroyed(City::BuildingFootprint& building, Result verdict) {
  Log::Info("target {0} destroyed: {1}", building.gameObject()->name(), Reflect::EnumName(verdict));
}

void PrototypeDynamicTargets::OnResultChanged(Result changed) {
  Log::Info("target result changed: {0}", Reflect::EnumName(changed));
  // A value other than `Wait` releases the routine for its next target.
  result = changed;
}

Routine PrototypeDynamicTargets::TargetSequence() {
  while (targetCount > 0) {
    Handle<City::SimpleBuildingBehaviour> pick;
    while (!pick.Get()) {
      City::BuildingManager* manager = buildingManager.Get();
      TargetProgressTrackerRecord* tracker = targetProgressTracker.Get();
      const std::vector<City::SimpleBuildingBehaviour*> buildings =
          manager ? manager->Buildings() : std::vector<City::SimpleBuildingBehaviour*>{};
      if (tracker && !buildings.empty()) {
        City::SimpleBuildingBehaviour* drawn =
            buildings[static_cast<size_t>(Random::Range(0, static_cast<int>(buildings.size())))];
        // A building the tracker already follows cannot be added twice.
        if (!tracker->IsTarget(*drawn)) pick = drawn;
      }
      // Yielding here keeps the search from blocking the game while there is no manager, tracker
      // or building, or while the draw hit a building that is already a target.
      if (!pick.Get()) co_await NextFrame();
    }
    co_await WaitForSeconds(1.0f);
    // The reset comes before `AddTarget`: the last target's verdict would otherwise end the wait
    // below at once, and a verdict given during the call must not be overwritten.
    result = Result::Wait;
    // Both objects are looked up again, since pointers taken before the wait may no longer be
    // valid.
    TargetProgressTrackerRecord* tracker = targetProgressTracker.Get();
    City::SimpleBuildingBehaviour* building = pick.Get();
    // Gone during the second's wait (or already taken): draw again.
    if (!tracker || !building || tracker->IsTarget(*building)) continue;
    DamageType damage = Helpers::RandomEnumValue<DamageType>();
    if (damage == DamageType::None) damage = Constants::AnyDamageType;
    tracker->AddTarget(*building, damage);
    co_await WaitUntil([this] { return result != Result::Wait; });
    // Only a decided target counts: a draw given up after the wait went back to the loop's head
    // without using up `targetCount`.
    --targetCount;
  }
}

void PrototypeDynamicTargets::DescribeType(Reflect::TypeBuilder<PrototypeDynamicTargets>& t) {
  t.Base<Component>();
  t.Field("targetProgressTracker", &PrototypeDynamicTargets::targetProgressTracker);
  t.Field("buildingManager", &PrototypeDynamicTargets::buildingManager);
  t.Field("targetCount", &PrototypeDynamicTargets::targetCount);
  t.Field("result", &PrototypeDynamicTargets::result);
  t.Method("OnTargetDestroyed", &PrototypeDynamicTargets::OnTargetDestroyed);
  t.Method("OnResultChanged", &PrototypeDynamicTargets::OnResultChanged);
}

REGISTER_TYPE(PrototypeDynamicTargets)
