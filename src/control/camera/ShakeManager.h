#pragma once
// The rig's shake node: each physics step it sums the running shake events
// (each by its pattern, its envelope and peak, and the player's screen-shake
// setting) into the node's rotation, capped at `maxMagnitude` degrees. The
// node's authored rotation is not kept. Finished events are removed and
// told so.
#include <vector>

#include "control/camera/ShakeEvent.h"
#include "toolkit/behaviours/ResetRotation.h"

class ShakeManager : public ResetRotation {
 public:
  std::vector<ShakeEvent*> shakeEvents;  // running, owned by their effects
  float maxMagnitude = 5.0f;

  // Time since the level was loaded, the shakes' clock.
  static float CurrentTime();

  // Stamps its start (now + its delay) and adds it.
  void AddShakeEvent(ShakeEvent& shakeEvent);
  // Its first occurrence; whether it was there.
  bool RemoveShakeEvent(const ShakeEvent& shakeEvent);
  // The summed tilt of now in degrees (x, y, 0), capped; removes and finishes ended events.
  Vector3 Step(float now);

  static void DescribeType(Reflect::TypeBuilder<ShakeManager>& t);

 protected:
  void OnDestroy() override;
  void FixedUpdate() override;
  void OnValidate() override;
};
