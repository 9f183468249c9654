/*
 * Turns the anchor towards a camera over a set time. LookAt works out the start, pivot and target
 * rotations and restarts the clock; Update then advances the clock and applies what RotationAt
 * gives for the share reached. isAnimating_ links the two: LookAt sets it, and Update clears it
 * once the time has run out.
 */
#include "screens/news/NewsAnchorStateManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/TypeBuilder.h"

namespace {
constexpr float kAnchorPivotShare = 2.0f / 3.0f;
constexpr float kAnchorPivotTilt = 15.0f;
}  // namespace

void NewsAnchorStateManager::LookAt(Transform* target) {
  if (!target || target->gameObject() == currentCamera.Get()) return;
  currentCamera = target->gameObject();
  Transform& self = transform();
  // A turn begun during another starts from the rotation reached so far, so the figure does not
  // jump.
  startRotation_ = self.rotation();
  Vector3 d = target->position() + cameraOffset - self.position();
  d = d.magnitude() > 0.00001f ? d.normalized() : Vector3::zero();
  targetRotation_ = Quaternion::LookRotation(-d);
  pivotRotation_ = Quaternion::Lerp(startRotation_, targetRotation_, kAnchorPivotShare) *
                   Quaternion::AngleAxis(kAnchorPivotTilt, Vector3::Cross(Vector3::up(), d));
  currentTime_ = 0.0f;
  isAnimating_ = true;
}

Quaternion NewsAnchorStateManager::RotationAt(float t) const {
  t = Mathf::Clamp01(t);
  // At t = 0.25 the figure is halfway to the pivot, at 0.75 halfway from it to the target; both
  // halves give the pivot at 0.5.
  return t < 0.5f ? Quaternion::Slerp(startRotation_, pivotRotation_, 2.0f * t)
                  : Quaternion::Slerp(pivotRotation_, targetRotation_, 2.0f * t - 1.0f);
}

void NewsAnchorStateManager::Update() {
  if (!isAnimating_) return;
  currentTime_ += Time::deltaTime();
  const float t = animationTime > 0.0f ? currentTime_ / animationTime : 1.0f;
  transform().SetRotation(RotationAt(t));
  // The frame that passes the end has still written a rotation, and the clamp in RotationAt makes
  // it the target itself.
  if (currentTime_ > animationTime) isAnimating_ = false;
}

void NewsAnchorStateManager::DetatchCamera() {
  if (GameObject* aim = cameraTarget.Get()) aim->transform().SetParent(transform().parent(), true);
}

void NewsAnchorStateManager::DescribeType(Reflect::TypeBuilder<NewsAnchorStateManager>& t) {
  t.Base<Component>();
  t.Field("cameraTarget", &NewsAnchorStateManager::cameraTarget);
  t.Field("cameraOffset", &NewsAnchorStateManager::cameraOffset);
  t.Field("animationTime", &NewsAnchorStateManager::animationTime);
  t.Field("pose", &NewsAnchorStateManager::pose);
  t.Field("currentCamera", &NewsAnchorStateManager::currentCamera);
  t.Method("DetatchCamera", &NewsAnchorStateManager::DetatchCamera);
}

REGISTER_TYPE(NewsAnchorStateManager)
