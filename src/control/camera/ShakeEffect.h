#pragma once
// A shake of the view that disasters and effects carry: at start it picks
// its peak angle and its length from its ranges by its category's intensity
// and hands its event to the scene's shake manager; disabled, it withdraws
// the event at once. When the event ends it does nothing, deactivates or
// destroys its object.
#include "control/camera/ShakeEvent.h"
#include "control/records/ShakeRequest.h"
#include "foundation/util/Range.h"
#include "toolkit/effects/ScalableSystem.h"

class ShakeManager;

class ShakeEffect : public ScalableSystem, public IShakeRequest {
 public:
  REFLECT_NESTED_ENUM(BehaviorOnFinish, int, None = 0, Deactivate = 1, Destroy = 2)

  Handle<ShakeManager> shakeManager;  // found by type when not set
  ShakeEvent shakeEvent;
  Range maxIntensityRange{1.0f, 5.0f};
  Range durationRange{1.0f, 1.0f};
  BehaviorOnFinish behaviorOnFinish = BehaviorOnFinish::None;
  float maxIntensity = 0.0f;
  float duration = 0.0f;

  void SetCategory(int value) override;
  void SetDurationRange(float minSeconds, float maxSeconds) override;
  void Activate() override;

  static void DescribeType(Reflect::TypeBuilder<ShakeEffect>& t);

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnValidate() override;

 private:
  void StartShake();
  void OnShakeFinished();
  bool started_ = false;
};
