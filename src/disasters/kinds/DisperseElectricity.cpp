/*
 * Start fixes the size from the intensity, starts the subsystems and hands over to a coroutine
 * that strikes defenses once and finally destroys the game object. The scale must be set before
 * that coroutine runs, because the strike radius is computed from it.
 */
#include "disasters/kinds/DisperseElectricity.h"

#include <cmath>

#include "disasters/defenses/ObstacleBuilding.h"
#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "foundation/util/PhysicsHelpers.h"

namespace {
constexpr int32_t kBuildingLayer = 1 << 10;
}

void DisperseElectricity::Start() {
  // A NaN or infinite value would otherwise reach the transform's scale or the wait times.
  if (!std::isfinite(scaleRange.min) || !std::isfinite(scaleRange.max) || !std::isfinite(duration)) {
    Log::Error("{0}: DisperseElectricity.scaleRange or duration is not finite; the discharge ends", name());
    Object::Destroy(gameObject());
    return;
  }
  scale = scaleRange.Lerp(Intensity());
  transform().SetLocalScale(Vector3::one() * scale);
  InitiateAllSubsystems();
  StartRoutine(EndDisasterSequence());
}

Routine DisperseElectricity::EndDisasterSequence() {
  co_await WaitForSeconds(disableObstaclesDelay);
  if (disableObstacles)
    for (ObstacleBuilding* defense :
         PhysicsHelpers::OverlapSphere<ObstacleBuilding>(transform().position(), Reach(), kBuildingLayer))
      defense->Strike(category);
  // Waits only for the remainder: 1 s with a delay of 0.667 s leaves 0.333 s. A duration no longer
  // than the delay ends the discharge right after the strike.
  if (duration > disableObstaclesDelay) co_await WaitForSeconds(duration - disableObstaclesDelay);
  DismissAllSubsystems();
  Object::Destroy(gameObject());
}

void DisperseElectricity::DescribeType(Reflect::TypeBuilder<DisperseElectricity>& t) {
  t.Base<ScalableSystem>();
  t.Field("scaleRange", &DisperseElectricity::scaleRange);
  t.Field("duration", &DisperseElectricity::duration);
  // The member is inherited, so its address has a base class's pointer type; the cast turns it
  // into one of this class.
  t.Field("disableObstacles", static_cast<bool DisperseElectricity::*>(&DisperseElectricity::disableObstacles));
  t.Field("disableObstaclesDelay", &DisperseElectricity::disableObstaclesDelay);
  t.Field("scale", &DisperseElectricity::scale).serialized = false;
}

REGISTER_TYPE(DisperseElectricity)
