/*
 * Turns viewport points into horizontal directions about a world position, and switches a camera
 * between its states. The shared value is the observable state: the HUD switch and the end of a
 * Challenge game write it, and OnStateChanged translates a state into the camera's enabled flag
 * and culling mask. The game-over subscription lasts from OnEnable to OnDisable.
 */
#include "screens/hud/WindControlCamera.h"

#include "disasters/kinds/DataPlace.h"
#include "disasters/wind/WindControl.h"
#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/math/Geometry.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Camera.h"
#include "foundation/events/ApplicationEvents.h"
#include "foundation/events/EventAggregator.h"
#include "foundation/rules/Constants.h"
#include "foundation/util/Helpers.h"
#include "play/state/GameState.h"

Vector3 WindControlCamera::Forward() const {
  const Camera* c = camera.Get();
  return c ? c->transform().forward() : IWindControlCamera::Forward();
}

Vector3 WindControlCamera::GetDirection(float viewportX, float viewportY, const Vector3& position) const {
  const Camera* view = camera.Get();
  if (!view) return Vector3::zero();
  // The offset shifts the point before the ray is cast: with the default of -0.25, a viewportY of
  // 0.5 is looked up at 0.25.
  const Ray ray = view->ViewportPointToRay(Vector3(viewportX + viewportOffset.x, viewportY + viewportOffset.y, 0.0f));
  float enter = 0.0f;
  // The plane is horizontal and runs through position, so the meeting point has the same height
  // and the direction stays level. Without a meeting point the ray's horizontal part is reversed
  // and not normalized: (0, 0.6, 0.8) gives (0, 0, -0.8).
  if (Plane(Vector3::up(), position).Raycast(ray, enter))
    return Helpers::BeelineDirection(ray.GetPoint(enter), position);
  // Above the horizon the meeting point lies infinitely far along the ray.
  return Vector3(-ray.direction.x, 0.0f, -ray.direction.z);
}

void WindControlCamera::OnStateChanged(State value) {
  Camera* view = camera.Get();
  if (!view) return;
  const int ui = static_cast<int>(Constants::Layers::UI);
  switch (value) {
    case State::Idle:
    case State::Active:
      // Only the UI bit changes and the other layers stay as they were. If ui were 3, its bit
      // would be 8: a mask of 5 becomes 13 here, and Suspended brings it back to 5.
      view->cullingMask = LayerMask(view->cullingMask.value | (1 << ui));
      view->SetEnabled(true);
      break;
    // The camera keeps drawing its other layers while the UI layer is left out.
    case State::Suspended:
      view->cullingMask = LayerMask(view->cullingMask.value & ~(1 << ui));
      view->SetEnabled(true);
      break;
    // The mask is left alone, since each state that enables the camera sets or clears the UI bit
    // itself.
    case State::Disabled: view->SetEnabled(false); break;
  }
}

void WindControlCamera::OnGameOver(GameEndType type) {
  // Other kinds of ending leave the state as it is.
  if (type != GameEndType::Lose && type != GameEndType::Win) return;
  if (gameState && gameState->ActiveObjectiveType() == ObjectiveType::Challenge) state.SetValue(State::Disabled);
}

void WindControlCamera::OnEnable() {
  BindableBehaviour::OnEnable();
  GlobalEventAggregator::GetEvent<GameOverEvent>().Subscribe({this, &WindControlCamera::OnGameOver});
}

void WindControlCamera::OnDisable() {
  // No token is kept: the subscription is found again by the same object and method, so this pair
  // must match the one in OnEnable. The base class is enabled first and disabled last.
  GlobalEventAggregator::GetEvent<GameOverEvent>().Unsubscribe({this, &WindControlCamera::OnGameOver});
  BindableBehaviour::OnDisable();
}

void WindControlCamera::OnValidate() {
  BindableBehaviour::OnValidate();
  if (!camera) Log::Error("{0}: WindControlCamera.camera is missing", DataPlace(*this));
}

void WindControlCamera::DescribeType(Reflect::TypeBuilder<WindControlCamera>& t) {
  t.Base<BindableBehaviour>();
  t.Field("gameState", &WindControlCamera::gameState);
  t.Field("weathervane", &WindControlCamera::weathervane);
  t.Field("camera", &WindControlCamera::camera);
  t.Field("viewportOffset", &WindControlCamera::viewportOffset);
  t.Field("state", &WindControlCamera::state);
  t.Method("OnStateChanged", &WindControlCamera::OnStateChanged, Reflect::Access::Private);
}

REGISTER_TYPE(WindControlCameraState)
REGISTER_TYPE(ObservableWindControlCameraState)
REGISTER_TYPE(WindControlCamera)

void ToggleWindControlCamera::Toggle() {
  // Flipped before the camera is looked up, so the switch keeps its position even when there is no
  // camera to tell.
  isActive = !isActive;
  WindControlCamera* view = windControlCamera.Get();
  if (!view) return;
  // Switching on is not enough by itself: the controller must also exist and be active. With
  // isActive true and an inactive controller, the camera still goes to Disabled.
  const bool steering = isActive && windController && windController->isActive.Value();
  view->state.SetValue(steering ? WindControlCamera::State::Active : WindControlCamera::State::Disabled);
}

void ToggleWindControlCamera::OnValidate() {
  const std::string where = DataPlace(*this);
  if (!windControlCamera) Log::Error("{0}: ToggleWindControlCamera.windControlCamera is missing", where);
  if (!windController) Log::Error("{0}: ToggleWindControlCamera.windController is missing", where);
}

void ToggleWindControlCamera::DescribeType(Reflect::TypeBuilder<ToggleWindControlCamera>& t) {
  t.Base<Component>();
  t.Field("windControlCamera", &ToggleWindControlCamera::windControlCamera);
  t.Field("windController", &ToggleWindControlCamera::windController);
  t.Field("isActive", &ToggleWindControlCamera::isActive);
  t.Method("Toggle", &ToggleWindControlCamera::Toggle);
}

REGISTER_TYPE(ToggleWindControlCamera)
