/*
 * Turns a camera rig about a centre, by itself in fixed steps or by the player's drags and zooms.
 * Start records the centre, rate and field of view that later calls measure from, then faces the
 * city core, and faces it again when a city still being made is announced. These turns share one
 * routine, which also eases the camera back to its zero local pose. A drag or zoom halts the
 * automatic turn and sets a resume time, which Update watches while autoRotate is set. The second
 * class carries the saved auto-rotation setting into the rig.
 */
#include "control/camera/OrbitCamera.h"

#include <algorithm>
#include <cmath>

#include "control/camera/OrbitCameraSettingHelper.h"
#include "disasters/kinds/DataPlace.h"
#include "engine/core/Time.h"
#include "engine/io/Log.h"
#include "foundation/events/ApplicationEvents.h"
#include "foundation/events/EventAggregator.h"
#include "foundation/persistence/SaveState.h"
#include "foundation/util/Helpers.h"
#include "toolkit/tween/SceneTweens.h"
#include "world/generation/CityGenerator.h"
#include "world/terrain/WorldBehaviour.h"

namespace {
// Drops the height and scales to length 1: (3, 7, 4) has a flat length of 5 and gives (0.6, 0,
// 0.8). A nearly vertical input gives the zero vector, which FaceCore tests for.
Vector3 OrbitFlatDirection(const Vector3& v) {
  const Vector3 flat(v.x, 0.0f, v.z);
  const float m = flat.magnitude();
  return m <= 1e-5f ? Vector3::zero() : flat / m;
}

float OrbitUnsignedAngle(const Vector3& a, const Vector3& b) {
  const double lengths = static_cast<double>(a.magnitude()) * static_cast<double>(b.magnitude());
  if (lengths < 1e-15) return 0.0f;
  // Rounding can push the cosine just past 1, where acos would return NaN, hence the clamp.
  const double c = std::clamp(static_cast<double>(Vector3::Dot(a, b)) / lengths, -1.0, 1.0);
  return static_cast<float>(std::acos(c) * 180.0 / 3.14159265358979323846);
}
}  // namespace

// The sign comes from the height of the cross product: from forward (0, 0, 1) to right (1, 0, 0)
// it is +1, so the result is +90. Opposite vectors give +180. The size is the full angle in space,
// which equals the turn about up only for horizontal vectors, as FaceCore passes.
float OrbitCamera::SignedAngleAboutUp(const Vector3& a, const Vector3& b) {
  const float angle = OrbitUnsignedAngle(a, b);
  return Vector3::Dot(Vector3::Cross(a, b), Vector3::up()) >= 0.0f ? angle : -angle;
}

Transform* OrbitCamera::CameraTransform() const {
  Camera* c = camera.Get();
  return c ? &c->transform() : nullptr;
}

Transform* OrbitCamera::OffsetTransform() const {
  GameObject* g = positionOffset.Get();
  return g ? &g->transform() : nullptr;
}

Vector3 OrbitCamera::SurfaceUnder(const Vector3& p) const {
  const City::WorldBehaviour* w = world.Get();
  return w ? w->GetWorldPositionAtSurface(p) : p;
}

Vector3 OrbitCamera::Position() const {
  const Transform* c = CameraTransform();
  return c ? c->position() : transform().position();
}

// aimTarget is the world point of the last Zoom; until the first one it equals origin, so both
// behaviours start with the same pivot.
Vector3 OrbitCamera::Pivot() const {
  return SurfaceUnder(rotationBehavior == RotationBehavior::AroundTarget ? aimTarget : origin);
}

// The defaults must be taken before a tween, SetRotation or AdjustFieldOfView changes the live
// values, since later rates and angles are worked out from them.
void OrbitCamera::Start() {
  origin = transform().position();
  defaultRotationRate = rotationRate;
  aimTarget = origin;
  if (const Camera* c = camera.Get()) defaultFieldOfView = c->fieldOfView;
  if (TweenOrbitSpeed* tween = tweenOrbit.Get(); tween && !tween->target.IsAssigned()) tween->target = this;
  FaceCore();
  if (City::CityGenerator* generator = cityGenerator.Get(); generator && !generator->initialized()) {
    awaitedCity_ = generator;
    cityToken_ = generator->OnCityGenerated.Add([this] {
      // Acts on the first announcement only: with awaitedCity_ cleared, a later one returns here
      // and leaves the player's view alone.
      if (!awaitedCity_.IsAssigned()) return;
      awaitedCity_ = nullptr;
      FaceCore();
    });
  }
  AdjustFieldOfView();
}

// The generator is reached through awaitedCity_, so the handler has to be removed before the
// handle is cleared. With no city awaited this does nothing.
void OrbitCamera::StopWaitingForCity() {
  if (City::CityGenerator* generator = awaitedCity_.Get()) generator->OnCityGenerated.Remove(cityToken_);
  awaitedCity_ = nullptr;
}

// Turns the viewing position to the side of the centre opposite the core, so the view runs across
// the centre towards it. With the core at +z and the view at +x, the angle from (1, 0, 0) to (0,
// 0, -1) is +90.
void OrbitCamera::FaceCore() {
  const City::WorldBehaviour* w = world.Get();
  const City::CityGenerator* generator = cityGenerator.Get();
  const Transform* offset = OffsetTransform();
  if (!w || !generator || !offset) return;
  const Vector3 g = SurfaceUnder(transform().position());
  const Vector3 c =
      w->GetWorldPositionFromTile(static_cast<int>(generator->core.x), static_cast<int>(generator->core.y));
  const Vector3 toCore = OrbitFlatDirection(c - g);
  const Vector3 toView = OrbitFlatDirection(offset->position() - g);
  // A core or view straight above or below the centre has no horizontal direction to turn by.
  if (toCore.sqrMagnitude() <= 0.0f || toView.sqrMagnitude() <= 0.0f) return;
  Turn(SignedAngleAboutUp(toView, -toCore), unzoomOnRotate);
}

void OrbitCamera::OnEnable() {
  GlobalEventAggregator::GetEvent<SafeAreaEvent>().Subscribe({this, &OrbitCamera::AdjustFieldOfView});
}

void OrbitCamera::OnDisable() {
  GlobalEventAggregator::GetEvent<SafeAreaEvent>().Unsubscribe({this, &OrbitCamera::AdjustFieldOfView});
  StopWaitingForCity();
}

void OrbitCamera::Update() {
  // autoRotate says that turning is wanted, isAutoRotating that it is under way. SetRotation sets
  // the latter, so this fires once per hold: a drag at 10 s with a 4.5 s hold resumes after 14.5
  // s.
  if (autoRotate && !isAutoRotating && Time::time() > resumeRotationTime) SetRotation(1.0f);
}

// At a rate of -4 and a step of 0.02 s, Clockwise (1) turns the rig by -0.08 degrees a step, and
// Counterclockwise (-1) by +0.08.
void OrbitCamera::FixedUpdate() {
  if (isAutoRotating)
    Turn(rotationRate * Time::fixedDeltaTime() * static_cast<float>(static_cast<int>(rotationDirection)), true);
}

void OrbitCamera::Turn(float angle, bool unzoom) {
  Transform& rig = transform();
  Transform* cam = CameraTransform();
  if (rotationBehavior == RotationBehavior::AroundTarget) {
    rig.RotateAround(Pivot(), Vector3::up(), angle);
    const Vector3 turned = rig.position();
    // Putting the rig back drags its child camera along, so the orbit's result is kept in turned
    // and the difference is then given to the camera. If the orbit took the rig from x = 0 to x =
    // 20, the camera is shifted by 20. Only the height of the turned rig is kept.
    rig.SetPosition(Vector3(origin.x, turned.y, origin.z));
    // The rig keeps its place; the camera goes where the orbit took it.
    if (cam) cam->SetPosition(cam->position() + (turned - rig.position()));
  } else {
    rig.Rotate(Vector3::up(), angle, Space::Self);
  }
  if (!cam) return;
  // The share of the way home grows with the turn: 5 degrees at a delta of 0.02 s gives 0.1, a
  // tenth of what is left. Position follows only when unzoom is set, rotation in either case.
  const float t = std::fabs(angle) * Time::deltaTime();
  if (unzoom && cam->localPosition() != Vector3::zero())
    cam->SetLocalPosition(Vector3::Lerp(cam->localPosition(), Vector3::zero(), t));
  const Quaternion r = cam->localRotation();
  if (!(Quaternion::Dot(r, Quaternion::identity()) > 1.0f - 1e-6f))
    cam->SetLocalRotation(Quaternion::Slerp(r, Quaternion::identity(), t));
}

// Scales the default rate and not the current one, so repeated calls do not compound: from -4, a
// multiplier of 2 gives -8 and a later 1 gives -4 again. Without a tween the rate changes at once.
void OrbitCamera::SetRotation(float multiplier) {
  autoRotate = true;
  if (TweenOrbitSpeed* tween = tweenOrbit.Get()) {
    if (!tween->target.IsAssigned()) tween->target = this;
    tween->TweenTo(defaultRotationRate * multiplier, true, TweenBase::Direction::Forward);
  } else {
    rotationRate = defaultRotationRate * multiplier;
  }
  isAutoRotating = true;
}

// The camera returns to its zero local pose first, so that the offset's height alone decides the
// view. A height of 0 stands for heightOverride, and the offset's x and z stay.
void OrbitCamera::OverrideHeight(float height) {
  if (Transform* cam = CameraTransform()) cam->SetLocalPositionAndRotation(Vector3::zero(), Quaternion::identity());
  if (Transform* offset = OffsetTransform()) {
    Vector3 p = offset->position();
    p.y = height == 0.0f ? heightOverride : height;
    offset->SetPosition(p);
  }
}

void OrbitCamera::Move(Vector2 previousViewport, Vector2 currentViewport) {
  const Vector3 pivot = Pivot();
  const Plane plane(Vector3::up(), pivot);
  const auto onPlane = [&](const Ray& ray) {
    float enter = 0.0f;
    const float along = Vector3::Dot(ray.direction, plane.normal);
    // A ray level with the plane never meets it and would divide by zero, so its origin stands in.
    if (std::fabs(along) < 1e-12f) return ray.origin;
    // Distance along the ray to the plane: from 50 above it with a direction y of -0.5, enter is
    // 100.
    enter = -(Vector3::Dot(ray.origin, plane.normal) + plane.distance) / along;
    return ray.origin + ray.direction * enter;
  };
  const Vector3 a = onPlane(GetRay(previousViewport)) - pivot;
  const Vector3 b = onPlane(GetRay(currentViewport)) - pivot;
  // The ground under the finger follows the finger round the pivot.
  Move(-SignedAngleAboutUp(a, b), unzoomOnRotate);
}

// OnRotate is raised after the turn, so listeners see the new pose. With autoRotate off no resume
// time is set and the rig stays still.
void OrbitCamera::Move(float angle, bool unzoom) {
  isAutoRotating = false;
  Turn(angle, unzoom);
  OnRotate.Invoke();
  if (autoRotate) resumeRotationTime = Time::time() + holdRotationWaitTime;
}

void OrbitCamera::Zoom(const Vector3& desiredPosition, const Vector3& worldPosition) {
  aimTarget = worldPosition;
  Transform* cam = CameraTransform();
  const Transform* offset = OffsetTransform();
  if (cam && offset) {
    // The wanted place is set in world space, then read back as a local position, because the
    // limits below are measured from the default view.
    cam->SetPosition(desiredPosition);
    const Vector3 apart = offset->position() - transform().position();
    // The camera may leave the default view by maxZoom times the horizontal distance between rig
    // and offset: at 100 apart and maxZoom 1, by 100.
    const float reach = maxZoom * Vector3(apart.x, 0.0f, apart.z).magnitude();
    Vector3 local = cam->localPosition();
    if (local.magnitude() > reach) local = local.normalized() * reach;
    // Never back behind the default view.
    if (local.z < 0.0f) local.z = 0.0f;
    const float h = local.magnitude();
    const float g = OrbitUnsignedAngle(local, Vector3::forward());
    // 1 at the default view and 0 at full reach: h = 25 of 100 gives 0.75. A reach of 0 skips the
    // division.
    const float depth = reach > 0.0f ? Mathf::Clamp01(1.0f - h / reach) : 0.0f;
    const float limit = positionRotationBounds.Lerp(depth);
    // Swings the offset towards forward until it is within the limit, keeping its length h. With g
    // = 40 and a limit of 30 it goes 0.75 of the way out; within the limit the share is 1 and
    // nothing changes.
    if (g > 0.0f) local = Vector3::Slerp(Vector3::forward() * h, local, std::min(g, limit) / g);
    cam->SetLocalPosition(local);
  }
  isAutoRotating = false;
  if (autoRotate) resumeRotationTime = Time::time() + holdRotationWaitTime;
}

void OrbitCamera::AdjustFieldOfView() {
  Camera* c = camera.Get();
  if (!adjustFieldOfViewForAspectRatio || !c) return;
  const ScreenMetrics s = Helpers::CurrentScreen();
  if (!(s.height > 0.0f)) return;
  // Starts from the default each time, so repeated calls do not add up. A 2340 by 1080 screen is
  // about 0.39 over the reference aspect and loses 5.8 degrees; the loss stops at 15.
  c->fieldOfView = defaultFieldOfView - 15.0f * Mathf::Clamp01(s.width / s.height - ReferenceAspect);
}

Vector3 OrbitCamera::GetWorldPosition(Vector2 viewport) const {
  const Camera* c = camera.Get();
  if (!c) return transform().position();
  // Uses the camera's distance to the rig as depth, so the point lies about as far away as the
  // orbit centre.
  const float depth = Vector3::Distance(c->transform().position(), transform().position());
  return c->ViewportToWorldPoint(Vector3(viewport.x, viewport.y, depth));
}

Vector2 OrbitCamera::GetViewportPoint(const Vector3& world) const {
  const Camera* c = camera.Get();
  if (!c) return Vector2::zero();
  const Vector3 v = c->WorldToViewportPoint(world);
  return v.z < 0.0f ? Vector2(-v.x, -v.y) : Vector2(v.x, v.y);
}

Ray OrbitCamera::GetRay(Vector2 viewport) const {
  const Camera* c = camera.Get();
  if (!c) return Ray(transform().position(), transform().forward());
  return c->ViewportPointToRay(Vector3(viewport.x, viewport.y, 0.0f));
}

void OrbitCamera::OnValidate() {
  const std::string where = DataPlace(*this);
  if (!positionOffset.IsAssigned()) Log::Error("{0}: OrbitCamera.positionOffset is not set", where);
  if (!camera.IsAssigned()) Log::Error("{0}: OrbitCamera.camera is not set", where);
  // The negated comparison also catches NaN. An infinite wait would keep Update from ever resuming
  // the turn.
  if (!(holdRotationWaitTime >= 0.0f) || !std::isfinite(holdRotationWaitTime))
    Log::Error("{0}: OrbitCamera.holdRotationWaitTime must not be negative ({1})", where, holdRotationWaitTime);
}

void OrbitCamera::DescribeType(Reflect::TypeBuilder<OrbitCamera>& t) {
  t.Base<OrbitCameraRecord>();
  t.Field("positionOffset", &OrbitCamera::positionOffset);
  t.Field("world", &OrbitCamera::world);
  t.Field("cityGenerator", &OrbitCamera::cityGenerator);
  t.Field("tweenOrbit", &OrbitCamera::tweenOrbit);
  t.Field("heightOverride", &OrbitCamera::heightOverride);
  t.Field("autoRotate", &OrbitCamera::autoRotate);
  t.Field("rotationDirection", &OrbitCamera::rotationDirection);
  t.Field("rotationBehavior", &OrbitCamera::rotationBehavior);
  t.Field("unzoomOnRotate", &OrbitCamera::unzoomOnRotate);
  t.Field("maxZoom", &OrbitCamera::maxZoom);
  t.Field("positionRotationBounds", &OrbitCamera::positionRotationBounds);
  t.Field("holdRotationWaitTime", &OrbitCamera::holdRotationWaitTime);
  t.Field("adjustFieldOfViewForAspectRatio", &OrbitCamera::adjustFieldOfViewForAspectRatio);
  // These unserialized fields hold run-time state, set by Start, drags and zooms.
  t.Field("origin", &OrbitCamera::origin).serialized = false;
  t.Field("resumeRotationTime", &OrbitCamera::resumeRotationTime).serialized = false;
  t.Field("defaultRotationRate", &OrbitCamera::defaultRotationRate).serialized = false;
  t.Field("defaultFieldOfView", &OrbitCamera::defaultFieldOfView).serialized = false;
  t.Field("aimTarget", &OrbitCamera::aimTarget).serialized = false;
  t.Method("SetRotation", &OrbitCamera::SetRotation);
  t.Method("OverrideHeight", &OrbitCamera::OverrideHeight);
  t.Method("SetAutoRotate", &OrbitCamera::SetAutoRotate);
}

// ---- OrbitCameraSettingHelper --------------------------------------------------

void OrbitCameraSettingHelper::OnIsPausedChanged(bool paused) {
  if (paused) return;
  // SetAutoRotate sets both flags, so the change takes effect at once, without the hold that
  // follows a drag.
  if (OrbitCamera* c = orbitCamera.Get())
    c->SetAutoRotate(SaveState::GetSetting(SaveState::Settings::AutoRotate, false));
}

void OrbitCameraSettingHelper::DescribeType(Reflect::TypeBuilder<OrbitCameraSettingHelper>& t) {
  t.Base<BindableBehaviour>();
  t.Field("orbitCamera", &OrbitCameraSettingHelper::orbitCamera);
  t.Field("isPaused", &OrbitCameraSettingHelper::isPaused);
  t.Method("OnIsPausedChanged", &OrbitCameraSettingHelper::OnIsPausedChanged, Reflect::Access::Private);
}

REGISTER_TYPE(OrbitCamera)
REGISTER_TYPE(OrbitCameraSettingHelper)
