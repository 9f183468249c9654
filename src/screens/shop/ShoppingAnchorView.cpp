/*
 * Moves the anchor between waypoints as index changes, and keeps its pose in step. A change of
 * index starts the walk and the tween for its side; the end of the walk brings the neutral pose
 * and a turn relative to the camera. lastIndex_ gives the direction of the next walk, and
 * dirtyCelebration_ tells a waiting celebration that the index has changed since.
 */
#include "screens/shop/ShoppingAnchorView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/reflect/TypeBuilder.h"
#include "toolkit/tween/TransformTweens.h"

namespace {
void ShopStopTween(const Handle<TweenTransform>& tween) {
  if (TweenTransform* t = tween.Get()) t->SetEnabled(false);
}

void ShopRestartTween(const Handle<TweenTransform>& tween) {
  if (TweenTransform* t = tween.Get()) t->Play(true, TweenBase::Direction::Forward);
}
}  // namespace

void ShoppingAnchorView::Awake() { waypoints.Build("ShoppingAnchorView.waypoints on " + name()); }

// The starting position counts as already reached, so the first change is compared with it and not
// with a default.
void ShoppingAnchorView::Start() { lastIndex_ = index.Value(); }

void ShoppingAnchorView::OnEnable() {
  indexChanged_ = index.OnValueChanged.Add([this](const int& p) { OnIndexChanged(p); });
  if (TweenPositionBezier* t = tweenAnchor.Get()) arrived_ = t->OnFinished.Add([this] { OnArrived(); });
}

void ShoppingAnchorView::OnDisable() {
  index.OnValueChanged.Remove(indexChanged_);
  if (TweenPositionBezier* t = tweenAnchor.Get()) t->OnFinished.Remove(arrived_);
}

void ShoppingAnchorView::OnIndexChanged(int position) {
  // A turn left over from the last arrival must not go on during the new walk.
  ShopStopTween(tweenToCamera);
  if (position == lastIndex_) {
    pose.SetValue(NewsAnchorPose::Neutral);
  } else {
    // The side follows from the order of the positions alone: from 2 to 1 is left, from 1 to 2 is
    // right.
    const bool left = position < lastIndex_;
    if (TweenPositionBezier* walk = tweenAnchor.Get())
      if (const Vector3* to = waypoints.Find(position)) walk->TweenTo(*to, controlPoint, true);
    // One side is started and the other stopped, so that turning round in mid-walk does not leave
    // both running.
    ShopRestartTween(left ? tweenWhileMovingLeft : tweenWhileMovingRight);
    ShopStopTween(left ? tweenWhileMovingRight : tweenWhileMovingLeft);
    pose.SetValue(left ? NewsAnchorPose::WalkLeft : NewsAnchorPose::WalkRight);
  }
  // Updated only after the comparisons above, which need the old position.
  lastIndex_ = position;
  dirtyCelebration_ = true;
}

void ShoppingAnchorView::OnArrived() {
  pose.SetValue(NewsAnchorPose::Neutral);
  ShopStopTween(tweenWhileMovingLeft);
  ShopStopTween(tweenWhileMovingRight);
  TweenTransform* turn = tweenToCamera.Get();
  const GameObject* cam = camera.Get();
  if (!turn || !cam) return;
  // Points from the camera to the anchor, so the anchor's forward axis ends up facing away from
  // the camera. With the camera at (0, 0, -10) and the anchor at the origin it is (0, 0, 10).
  Vector3 direction = transform().position() - cam->transform().position();
  // When both are practically in the same place the tiny difference is no usable direction, so an
  // exact zero is passed on.
  if (direction.magnitude() < 0.00001f) direction = Vector3::zero();
  turn->TweenTo(Quaternion::LookRotation(direction), true);
}

void ShoppingAnchorView::Celebrate() {
  pose.SetValue(NewsAnchorPose::BothArmsUp);
  StartRoutine(CelebrateSequence());
}

Routine ShoppingAnchorView::CelebrateSequence() {
  // Cleared at the start of the wait, so that only an index change during celebrateTime sets it
  // again and keeps the walk's pose from being overwritten.
  dirtyCelebration_ = false;
  co_await WaitForSeconds(celebrateTime);
  // Sent walking meanwhile: the walk has its own pose.
  if (!dirtyCelebration_) pose.SetValue(NewsAnchorPose::Neutral);
}

void ShoppingAnchorView::DescribeType(Reflect::TypeBuilder<ShoppingAnchorView>& t) {
  t.Base<Component>();
  t.Field("camera", &ShoppingAnchorView::camera);
  t.Field("tweenAnchor", &ShoppingAnchorView::tweenAnchor);
  t.Field("tweenWhileMovingLeft", &ShoppingAnchorView::tweenWhileMovingLeft);
  t.Field("tweenWhileMovingRight", &ShoppingAnchorView::tweenWhileMovingRight);
  t.Field("tweenToCamera", &ShoppingAnchorView::tweenToCamera);
  t.Field("waypoints", &ShoppingAnchorView::waypoints);
  t.Field("controlPoint", &ShoppingAnchorView::controlPoint);
  t.Field("celebrateTime", &ShoppingAnchorView::celebrateTime);
  t.Field("index", &ShoppingAnchorView::index);
  t.Field("pose", &ShoppingAnchorView::pose);
}

REGISTER_TYPE(ShoppingAnchorView)
