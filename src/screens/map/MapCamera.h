#pragma once
// The story map's orthographic camera: glides along a curve between cities
// (shortened by how far a zoom already ran), follows drags, and keeps the
// view inside the painted map.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "foundation/binding/Observables.h"
#include "toolkit/tween/TweenBase.h"

class Camera;
class MapCamera;
class MapViewModel;
class TweenCoordinator;
class TweenOrthographicCameraSize;

// Moves the map camera along the quadratic curve from `from` through
// `control` to `to`.
class TweenMapCamera : public TweenBase {
 public:
  Handle<MapCamera> mapCamera;
  Vector3 from, control, to;

  static Vector3 Bezier(const Vector3& from, const Vector3& control, const Vector3& to, float t);
  static void DescribeType(Reflect::TypeBuilder<TweenMapCamera>& t);

 protected:
  void Tween(float t) override;
};

class MapCamera : public Component {
 public:
  Handle<Camera> camera;
  Handle<MapViewModel> mapViewModel;
  Handle<TweenCoordinator> tweenCoordinator;
  Handle<TweenMapCamera> tweenMapCamera;
  Handle<TweenOrthographicCameraSize> tweenOrthographicCameraSize;
  bool clampX = true;
  bool clampY = true;
  Bool isMoving{false};

  void AnimateMoveToPointer(Vector2 screenPoint);
  void AnimateMoveToWorld(Vector3 target);
  void Drag(Vector2 position, Vector2 delta);
  // Places the camera at the position kept inside the map.
  void Move(Vector3 position);
  // The position kept inside the map for a camera of orthographic size o
  // and aspect a; the lower limit wins where the limits cross.
  Vector3 Clamp(Vector3 position, float orthographicSize, float aspect) const;
  float tweenDuration() const { return tweenDuration_; }

  static void DescribeType(Reflect::TypeBuilder<MapCamera>& t);

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  Vector3 ScreenToWorld(Vector2 screenPoint) const;

  float tweenDuration_ = 1.0f;
  EventToken finished_;
};
