/*
 * Moves the map camera by glide, drag or jump, and keeps its view within the map. The ways of
 * moving all end in Move, which clamps the position before setting it, so a curve that swings
 * outside the map is held at its edge on each step. AnimateMoveToWorld sets up the glide and
 * starts it together with a zoom; isMoving goes up there and comes down when the coordinator
 * reports that it has finished.
 */
#include "screens/map/MapCamera.h"

#include "engine/core/Transform.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Camera.h"
#include "screens/map/MapViewModel.h"
#include "toolkit/tween/SceneTweens.h"
#include "toolkit/tween/TweenCoordinator.h"

namespace {
// A zoom past its middle is as far from its end as the mirrored factor.
float MapMirroredFactor(float f) { return f > 0.5f ? 1.0f - f : f; }

// A map narrower than the view (the limits crossed) sits at its lower limit.
float MapClampAxis(float value, float lower, float upper) {
  // Crossed limits are tested first, so they never reach the upper one: with lower 4 and upper 2,
  // a value of 5 gives 4.
  if (value < lower || lower > upper) return lower;
  if (value > upper) return upper;
  return value;
}
}  // namespace

// The weights add up to 1, and control pulls the curve without lying on it: from 0 with control 4
// back to 0, the middle is at 2.
Vector3 TweenMapCamera::Bezier(const Vector3& from, const Vector3& control, const Vector3& to, float t) {
  const float u = 1.0f - t;
  return from * (u * u) + control * (2.0f * t * u) + to * (t * t);
}

void TweenMapCamera::Tween(float t) {
  // Keeps a factor outside 0 to 1 from carrying the camera past either end of the curve.
  t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
  if (MapCamera* c = mapCamera.Get()) c->Move(Bezier(from, control, to, t));
}

void TweenMapCamera::DescribeType(Reflect::TypeBuilder<TweenMapCamera>& t) {
  t.Base<TweenBase>();
  t.Field("mapCamera", &TweenMapCamera::mapCamera);
  t.Field("from", &TweenMapCamera::from);
  t.Field("control", &TweenMapCamera::control);
  t.Field("to", &TweenMapCamera::to);
}

void MapCamera::Start() {
  // Keeps the duration as authored, because AnimateMoveToWorld overwrites the tween's own. Scaling
  // that one each time would make every glide shorter than the last.
  if (TweenMapCamera* glide = tweenMapCamera.Get()) tweenDuration_ = glide->duration;
}

void MapCamera::OnEnable() {
  if (TweenCoordinator* c = tweenCoordinator.Get()) finished_ = c->OnFinished.Add([this] { isMoving.SetValue(false); });
}

void MapCamera::OnDisable() {
  if (TweenCoordinator* c = tweenCoordinator.Get()) c->OnFinished.Remove(finished_);
}

void MapCamera::AnimateMoveToWorld(Vector3 target) {
  TweenMapCamera* glide = tweenMapCamera.Get();
  if (!glide) {
    Move(target);
    return;
  }
  // Starting from the present position lets a new target take over in the middle of a glide
  // without a jump.
  glide->from = transform().position();
  glide->to = target;
  float f = 0.0f;
  if (TweenOrthographicCameraSize* zoom = tweenOrthographicCameraSize.Get()) f = MapMirroredFactor(zoom->factor);
  // A zoom factor of 0.25 leaves 0.75 of the full duration; 0.8 is mirrored to 0.2 and leaves 0.8.
  // For factors from 0 to 1 the glide never drops below half its length.
  glide->duration = (1.0f - f) * tweenDuration_;
  // Raised before playing, so that a finish reported during Play still has the last word.
  isMoving.SetValue(true);
  if (TweenCoordinator* c = tweenCoordinator.Get())
    c->Play(true, TweenBase::Direction::Forward);
  else
    glide->Play(true, TweenBase::Direction::Forward);
  if (TweenOrthographicCameraSize* zoom = tweenOrthographicCameraSize.Get())
    zoom->Play(f, TweenBase::Direction::Forward);
}

Vector3 MapCamera::ScreenToWorld(Vector2 screenPoint) const {
  const Camera* cam = camera.Get();
  if (!cam) return transform().position();
  Vector3 world = cam->ScreenToWorldPoint(Vector3(screenPoint.x, screenPoint.y, 0.0f));
  // Keeps the camera's own depth, so moving to the result shifts it only across the map.
  world.z = transform().position().z;
  return world;
}

void MapCamera::AnimateMoveToPointer(Vector2 screenPoint) { AnimateMoveToWorld(ScreenToWorld(screenPoint)); }

void MapCamera::Drag(Vector2 position, Vector2 delta) {
  // Both points are converted before the camera moves, so their difference is the distance dragged
  // in world units. A finger going from 8 to 10 moves the camera by -2, which keeps the same spot
  // of the map under it.
  const Vector3 under = ScreenToWorld(position), before = ScreenToWorld(position - delta);
  Move(transform().position() + (before - under));
}

Vector3 MapCamera::Clamp(Vector3 p, float o, float a) const {
  const MapViewModel* view = mapViewModel.Get();
  if (!view) return p;
  const Bounds b = view->LocalBounds();
  const Vector3Int s = view->Size();
  // Half the view's width and half a cell stay clear on both sides. Bounds of 0 to 20 with 10
  // cells, o = 3 and a = 2 give w = 1 and limits of 7 and 13. The size test also avoids dividing
  // by zero.
  if (clampX && s.x > 0) {
    const float w = b.size().x / static_cast<float>(s.x) * 0.5f;
    p.x = MapClampAxis(p.x, b.min().x + o * a + w, b.max().x - o * a - w);
  }
  if (clampY && s.y > 0) {
    // The vertical margins differ: 1.25 cells below and 0.25 above. With bounds of 0 to 20, 10
    // cells and o = 3, h is 2 and the limits are 5.5 and 16.5.
    const float h = b.size().y / static_cast<float>(s.y);
    p.y = MapClampAxis(p.y, b.min().y + o + 1.25f * h, b.max().y - o - 0.25f * h);
  }
  return p;
}

void MapCamera::Move(Vector3 position) {
  const Camera* cam = camera.Get();
  transform().SetPosition(cam ? Clamp(position, cam->orthographicSize, cam->aspect()) : position);
}

void MapCamera::DescribeType(Reflect::TypeBuilder<MapCamera>& t) {
  t.Base<Component>();
  t.Field("camera", &MapCamera::camera);
  t.Field("mapViewModel", &MapCamera::mapViewModel);
  t.Field("tweenCoordinator", &MapCamera::tweenCoordinator);
  t.Field("tweenMapCamera", &MapCamera::tweenMapCamera);
  t.Field("tweenOrthographicCameraSize", &MapCamera::tweenOrthographicCameraSize);
  t.Field("clampX", &MapCamera::clampX);
  t.Field("clampY", &MapCamera::clampY);
  t.Field("isMoving", &MapCamera::isMoving);
}

REGISTER_TYPE(TweenMapCamera)
REGISTER_TYPE(MapCamera)
