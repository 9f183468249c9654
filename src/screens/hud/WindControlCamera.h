#pragma once
// The camera that draws the wind control's layer (the weathervane steered
// by touch) over the play field, with the HUD switch that turns it off and
// on. The player's wind control drives its state; a Challenge level's plain
// Win or Lose switches it off without waiting for the ending to complete.
#include "engine/math/Vector2.h"
#include "foundation/binding/BindableBehaviour.h"
#include "foundation/binding/ObservableEnum.h"
#include "foundation/rules/Enumerations.h"
#include "screens/records/WindControlCamera.h"

class Camera;
class GameState;
class WeathervaneViewModel;
class WindController;

REFLECT_ENUM(WindControlCameraState, int, Disabled = 0, Idle = 1, Active = 2, Suspended = 3)
OBSERVABLE_ENUM_CLASS(ObservableWindControlCameraState, WindControlCameraState);

class WindControlCamera : public BindableBehaviour, public IWindControlCamera {
 public:
  using State = WindControlCameraState;

  Handle<GameState> gameState;
  Handle<WeathervaneViewModel> weathervane;
  Handle<Camera> camera;
  Vector2 viewportOffset{0.0f, -0.25f};
  ObservableWindControlCameraState state{State::Disabled};

  IWindControlCamera::State GetState() const override { return static_cast<IWindControlCamera::State>(state.Value()); }
  void SetState(IWindControlCamera::State value) override { state.SetValue(static_cast<State>(value)); }
  // Toward `position` from where the ray through the viewport point meets
  // its horizontal plane; a ray that never meets it points from the horizon.
  Vector3 GetDirection(float viewportX, float viewportY, const Vector3& position) const override;
  Vector3 Forward() const override;

  void OnGameOver(GameEndType type);

  static void DescribeType(Reflect::TypeBuilder<WindControlCamera>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnValidate() override;

 private:
  void OnStateChanged(State value);
};

class ToggleWindControlCamera : public Component {
 public:
  Handle<WindControlCamera> windControlCamera;
  Handle<WindController> windController;
  bool isActive = true;

  void Toggle();

  static void DescribeType(Reflect::TypeBuilder<ToggleWindControlCamera>& t);

 protected:
  void OnValidate() override;
};
