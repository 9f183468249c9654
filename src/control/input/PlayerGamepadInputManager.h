#pragma once
// The gamepad's driver of a level: the left stick aims the disaster cursor,
// the right stick and the triggers orbit and zoom the camera (once per
// physics step), and the buttons choose on the toolbar, release, pick tree
// or wind, cycle and fire the set pieces, switch the sandbox's edit mode and
// pause. It calls the cursor and the camera only as the touch driver does.
// A gamepad acts only while one is attached, the level is not over, the
// game is not paused (then only the right command button acts, to resume)
// and no tutorial is shown.
//
// Each logical control is heard under one engine control (DPadUp...,
// Action1..4, the bumpers, LeftCommand, RightCommand): the aliases the pad
// also reports (Back, Start, Command, DPadX, ...) act on nothing, so one
// press of Start pauses once.
#include "control/camera/OrbitCamera.h"
#include "control/input/TogglePause.h"
#include "engine/core/Component.h"
#include "engine/input/Gamepad.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "foundation/rules/Enumerations.h"
#include "foundation/rules/NeighbourEnumerations.h"

class GamepadHelper;
class IDisasterToggle;
class IDisasterToolbar;
class IGameState;
class PauseManager;
class PlayerController;
class RaycastManager;
class WindController;
namespace City {
class WorldBehaviour;
}

class PlayerGamepadInputManager : public Component, public TogglePause {
 public:
  Handle<GamepadHelper> gamepadHelper;
  Handle<IGameState> gameState;
  Handle<PauseManager> pauseManager;
  Handle<PlayerController> playerController;
  Handle<City::WorldBehaviour> world;
  Handle<WindController> windController;
  Handle<RaycastManager> raycastManager;
  Handle<IDisasterToolbar> disasterToggleGroup;
  Handle<OrbitCamera> orbitCamera;
  // The tutorial manager's object: a tutorial runs while it is active.
  // Unset, the object of this name is taken at the start.
  static constexpr const char* kTutorialManagerName = "Tutorial Manager";
  Handle<GameObject> tutorialManager;
  float sensitivity = 0.01f;  // viewport units per physics step at full deflection
  float cameraRotateSensitivity = 1.0f;
  float cameraZoomSensitivity = 1.0f;
  OrbitCamera::RotationDirection rotationDirection = OrbitCamera::RotationDirection::Clockwise;

  // Run-time state.
  Handle<IDisasterToggle> lastSelectedDisasterToggle;  // the core disaster last chosen with the pad
  Vector3 aimPositionWorld;

  bool IsGameOver() const;
  bool IsPaused() const;
  bool IsTutorial() const;
  // Some control held, and the cursor's type can act (Tree always, a core
  // disaster with a whole strike, None and Wind never).
  bool IsActive() const;

  // Moves the aim by a stick value; the cursor's point and normal there.
  void UpdatePositionAndNormal(Vector2 value, Vector3& position, Vector3& normal, bool ignoreObstacles);
  // The aim again under its viewport point, after the camera turned.
  void UpdateAimPositionOnRotate(bool ignoreObstacles);
  // Stick orbit and zoom towards the aim (or the world's centre).
  void RotateCamera(Vector2 value, bool zoomToTarget);
  // Trigger orbit.
  void RotateCamera(float value);
  void PauseOrResume();

  void OnInputControlPressed(GamepadControl control, bool isPressed);
  void OnInputTypeChanged(InputType types);
  void OnDisasterTypeChanged(DisasterType type);
  void OnAvailableDisastersChanged(AvailableDisasters available);

  static void DescribeType(Reflect::TypeBuilder<PlayerGamepadInputManager>& t);

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;

 private:
  DisasterType CursorType() const;
  void StepToolbar(int increment);
  void SettleCursor(bool ignoreObstacles);
  void Reaim(bool ignoreObstacles);

  struct Heard {
    Handle<PlayerController> player;
    Handle<GamepadHelper> helper;
    Handle<IGameState> state;
    EventToken type = 0, pressed = 0, available = 0;
    bool input = false;
  } heard_;
};
