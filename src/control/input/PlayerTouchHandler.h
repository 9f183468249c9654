#pragma once
// The play field's touch and mouse driver of the disaster cursor: a press
// starts an aim at the picked point, a drag moves it, the lift releases it
// (pulled toward a disaster of its kind standing in front of the aim so
// that the two merge) or, over a drop area, calls it off. With the wind
// tool a drag steers the wind for one gesture; with nothing to aim a drag
// orbits the camera, a pinch and the wheel zoom. A second finger, the right
// mouse button and the end of the game keep the cursor still.
#include <vector>

#include "control/input/InputHandler.h"
#include "control/input/TouchHandler.h"
#include "engine/math/Vector3.h"
#include "foundation/rules/Enumerations.h"

class IGameState;
class PlayerController;
class WindController;

class PlayerTouchHandler : public TouchHandler {
 public:
  static constexpr float kLightningPull = 0.75f;
  static constexpr float kMergePull = 0.5f;

  Handle<IGameState> gameState;  // set in code, else found in the scene
  Handle<PlayerController> playerController;
  Handle<WindController> windController;
  std::vector<Handle<GameObject>> rotationGuides;  // shown while the player orbits
  bool treesIgnoreObstacles = true;
  bool showRotationGuide = false;
  DisasterType lastDisasterType = DisasterType::None;
  Vector3 lastPosition;  // picked at the last press or drag, before the cursor's adjustments

  void OnPress(const InputHandler::Point& point);
  void OnMove(const InputHandler::Move& move);
  void OnPinch(const InputHandler::Pinch& pinch);
  void OnRelease(const InputHandler::Point& point);
  // The cursor is put down: the level is over for the player.
  bool IsGameOver() const;

  static void DescribeType(Reflect::TypeBuilder<PlayerTouchHandler>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnValidate() override;

 private:
  IGameState* State() const;
  void OnDisasterTypeChanged(DisasterType value);
  // The picked point and normal under a viewport point.
  void Pick(Vector2 viewport, Vector3& position, Vector3& normal);
  void ShowRotationGuides(bool shown);
  // A release pulled toward a disaster of its kind in front of the aim.
  bool TryMerge(Vector2 viewport, InputType sender);

  Handle<PlayerController> heard_;
};
