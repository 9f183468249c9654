#pragma once
// A nod or a shake of the view, handed out by the effect service as its
// TweenTransform: the requester scales the tween's `to` by the player's
// screen-shake setting and switches the object on; this then aims the
// tween at the level camera (the orbit rig's camera, else the main camera)
// and starts its part, a one-shot tweened part that ends the object when
// the play has finished. The tweens turn the camera's local rotation,
// which is at rest at none, and their curves end where they began. With no
// camera in the scene the effect logs a warning and removes itself.
#include "control/records/OrbitCameraRecord.h"
#include "engine/core/Component.h"
#include "engine/reflect/TypeBuilder.h"

class SubsystemManager;
class TweenTransform;

class CameraTweenEffect : public Component {
 public:
  Handle<TweenTransform> tween;           // the own one when unset
  Handle<SubsystemManager> part;          // the own one when unset; without one the tween plays alone
  Handle<OrbitCameraRecord> orbitCamera;  // the scene's when unset

  static void DescribeType(Reflect::TypeBuilder<CameraTweenEffect>& t);

 protected:
  void OnEnable() override;

 private:
  GameObject* FindCamera();
};
