#pragma once
// The anchor in the shop: walks along the carousel to the focused position,
// turns to the camera on arrival, and celebrates a purchase for a moment.
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/AuthoredDictionary.h"
#include "engine/routine/Routine.h"
#include "foundation/binding/Observables.h"
#include "screens/news/NewsAnchorAnimator.h"

class GameObject;
class TweenPositionBezier;
class TweenTransform;

class ShoppingAnchorView : public Component {
 public:
  Handle<GameObject> camera;
  Handle<TweenPositionBezier> tweenAnchor;
  Handle<TweenTransform> tweenWhileMovingLeft;
  Handle<TweenTransform> tweenWhileMovingRight;
  Handle<TweenTransform> tweenToCamera;
  AuthoredDictionary<int, Vector3> waypoints;  // carousel position -> where the anchor stands
  Vector3 controlPoint;
  float celebrateTime = 1.0f;
  Int index{0};
  ObservableNewsAnchorPose pose{NewsAnchorPose::Neutral};

  void Celebrate();
  void OnIndexChanged(int position);

  static void DescribeType(Reflect::TypeBuilder<ShoppingAnchorView>& t);

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnArrived();
  Routine CelebrateSequence();

  int lastIndex_ = 0;
  bool dirtyCelebration_ = false;
  EventToken indexChanged_ = 0, arrived_ = 0;
};
