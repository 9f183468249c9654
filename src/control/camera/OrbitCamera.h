#pragma once
// The level's camera rig: the rig stands at the orbit centre, its child
// `positionOffset` at the default viewing position, the rendering camera
// below that (a zero local pose is the default view). It turns slowly round
// the city by itself, holds while the player orbits or zooms and resumes
// `holdRotationWaitTime` seconds after, faces the city core when the level
// opens, narrows its field of view on screens wider than 16:9, and turns
// viewport points into world rays and points for picking and the drivers.
#include "control/records/OrbitCameraRecord.h"
#include "engine/core/Event.h"
#include "engine/math/Geometry.h"
#include "engine/math/Vector2.h"
#include "foundation/util/Range.h"

class TweenOrbitSpeed;
namespace City {
class WorldBehaviour;
class CityGenerator;
}  // namespace City

class OrbitCamera : public OrbitCameraRecord {
 public:
  REFLECT_NESTED_ENUM(RotationDirection, int, Clockwise = 1, Counterclockwise = -1)
  REFLECT_NESTED_ENUM(RotationBehavior, int, AroundOrigin = 0, AroundTarget = 1)
  static constexpr float ReferenceAspect = 16.0f / 9.0f;

  OrbitCamera() {
    rotationRate = -4.0f;
    isAutoRotating = true;
  }

  Handle<GameObject> positionOffset;
  Handle<City::WorldBehaviour> world;
  Handle<City::CityGenerator> cityGenerator;
  Handle<TweenOrbitSpeed> tweenOrbit;
  float heightOverride = 50.0f;
  bool autoRotate = true;
  RotationDirection rotationDirection = RotationDirection::Clockwise;
  RotationBehavior rotationBehavior = RotationBehavior::AroundOrigin;
  bool unzoomOnRotate = true;
  float maxZoom = 1.0f;
  RangeCurve positionRotationBounds{30.0f, 0.0f};
  float holdRotationWaitTime = 4.5f;
  bool adjustFieldOfViewForAspectRatio = false;
  Vector3 origin;
  float resumeRotationTime = 0.0f;
  float defaultRotationRate = 0.0f;
  float defaultFieldOfView = 0.0f;
  Event<> OnRotate;
  Vector3 aimTarget;

  void SetAutoRotate(bool value) { autoRotate = isAutoRotating = value; }
  Vector3 Position() const;
  // The terrain point under the orbit's centre.
  Vector3 Pivot() const;

  void SetRotation(float multiplier);
  void OverrideHeight(float height);
  // A user orbit by a drag between two viewport points, or by an angle.
  void Move(Vector2 previousViewport, Vector2 currentViewport);
  void Move(float angle) { Move(angle, unzoomOnRotate); }
  void Move(float angle, bool unzoom);
  void Zoom(const Vector3& desiredPosition, const Vector3& worldPosition);
  void AdjustFieldOfView();

  Vector3 GetWorldPosition(Vector2 viewport) const;
  // Mirrored when the point lies behind the camera.
  Vector2 GetViewportPoint(const Vector3& world) const;
  Ray GetRay(Vector2 viewport) const;

  // The signed angle (degrees) about world up from a to b; 0 when either is degenerate.
  static float SignedAngleAboutUp(const Vector3& a, const Vector3& b);

  static void DescribeType(Reflect::TypeBuilder<OrbitCamera>& t);

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void FixedUpdate() override;
  void OnValidate() override;

 private:
  void Turn(float angle, bool unzoom);
  void FaceCore();
  void StopWaitingForCity();

  // A level whose city is made after the rig starts (the next frame, from
  // the city's start) faces its core once that city exists.
  Handle<City::CityGenerator> awaitedCity_;
  EventToken cityToken_ = 0;
  Transform* CameraTransform() const;
  Transform* OffsetTransform() const;
  Vector3 SurfaceUnder(const Vector3& p) const;
};
