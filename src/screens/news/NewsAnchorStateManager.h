#pragma once
// The anchor turning to the camera the newscast cuts to. The turn goes
// through a pivot two thirds of the way, tilted 15 degrees about the axis
// across the line of sight, so that the figure swings round rather than
// spinning in place; the figure's back axis ends pointing at the camera.
#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "screens/news/NewsAnchorAnimator.h"

class GameObject;
class Transform;

class NewsAnchorStateManager : public Component {
 public:
  Handle<GameObject> cameraTarget;  // an aim point carried until detached
  Vector3 cameraOffset{0.0f, -0.5f, 0.0f};
  float animationTime = 1.0f;
  ObservableNewsAnchorPose pose{NewsAnchorPose::Neutral};
  Handle<GameObject> currentCamera;  // the camera faced; the scene may preset it

  void LookAt(Transform* target);
  // Leaves the aim point where it stands when the anchor turns.
  void DetatchCamera();

  bool IsAnimating() const { return isAnimating_; }
  const Quaternion& PivotRotation() const { return pivotRotation_; }
  const Quaternion& TargetRotation() const { return targetRotation_; }
  // The rotation of the turn at a share t (0..1) of its time.
  Quaternion RotationAt(float t) const;

  static void DescribeType(Reflect::TypeBuilder<NewsAnchorStateManager>& t);

 protected:
  void Update() override;

 private:
  bool isAnimating_ = false;
  Quaternion startRotation_ = Quaternion::identity();
  Quaternion pivotRotation_ = Quaternion::identity();
  Quaternion targetRotation_ = Quaternion::identity();
  float currentTime_ = 0.0f;
};
