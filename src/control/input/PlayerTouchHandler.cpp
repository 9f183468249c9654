/*
 * Routes touch and mouse gestures to one of three targets: the disaster cursor while it is active,
 * the wind while that tool is chosen, and otherwise the camera. A press tries to raise the cursor,
 * moves carry it along, and lifting the last pointer calls it off over a drop area, merges it with
 * a disaster in front, or releases it where it stands. Each pick made by a press or an aiming move
 * is kept in lastPosition, which TryMerge later measures from.
 */
#include "control/input/PlayerTouchHandler.h"

#include "control/camera/OrbitCamera.h"
#include "control/camera/RaycastManager.h"
#include "control/input/PlayerController.h"
#include "disasters/kinds/DataPlace.h"
#include "disasters/kinds/Disaster.h"
#include "disasters/wind/WindControl.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/io/Log.h"
#include "engine/physics/Collider.h"
#include "foundation/events/DependencyLocator.h"
#include "play/records/IGameState.h"
#include "world/terrain/WorldBehaviour.h"

// The assigned state comes first; otherwise it is looked up on each call, so one that appears
// later is still found.
IGameState* PlayerTouchHandler::State() const {
  if (IGameState* g = gameState.Get()) return g;
  return DependencyLocator::Locate<IGameState>().Get();
}

void PlayerTouchHandler::OnEnable() {
  HookInput(this);
  if (PlayerController* player = playerController.Get()) {
    player->disasterType.OnValueChanged.Add(this, &PlayerTouchHandler::OnDisasterTypeChanged);
    // Remembers which controller was subscribed to, so OnDisable unsubscribes from that one even
    // if playerController has been changed since.
    heard_ = player;
  }
}

void PlayerTouchHandler::OnDisable() {
  UnhookInput(this);
  if (PlayerController* player = heard_.Get())
    player->disasterType.OnValueChanged.Remove(this, &PlayerTouchHandler::OnDisasterTypeChanged);
  heard_ = nullptr;
}

void PlayerTouchHandler::OnValidate() {
  TouchHandler::OnValidate();
  if (!playerController.IsAssigned())
    Log::Error("{0}: PlayerTouchHandler.playerController is not set", DataPlace(*this));
}

void PlayerTouchHandler::Pick(Vector2 viewport, Vector3& position, Vector3& normal) {
  // Zeroed first, so without a picker the caller passes on zeros, which the cursor reads as "keep
  // your own".
  position = normal = Vector3::zero();
  const PlayerController* player = playerController.Get();
  const bool ignoreObstacles = treesIgnoreObstacles && player && player->disasterType.Value() == DisasterType::Tree;
  if (RaycastManager* picking = raycastManager.Get())
    picking->RecalculatePositionAndNormal(viewport, ignoreObstacles, position, normal);
}

void PlayerTouchHandler::ShowRotationGuides(bool shown) {
  for (const Handle<GameObject>& guide : rotationGuides)
    if (GameObject* g = guide.Get()) g->SetActive(shown);
}

void PlayerTouchHandler::OnPress(const InputHandler::Point& point) {
  PlayerController* player = playerController.Get();
  const InputHandler* input = inputHandler.Get();
  // A second finger or a held mouse button 1 does not start an aim.
  if (!player || (input && input->Count() > 1) || Input::GetMouseButton(1)) return;
  Vector3 position, normal;
  Pick(point.position, position, normal);
  player->Activate(point.sender, position, normal);
  lastPosition = position;
  // Activate may leave the cursor down, so the outcome is read back before the drop areas are
  // shown. With the wind tool the press already turns the wind, before any drag.
  if (player->isActive.Value())
    UpdateDropAreas(point.position, true);
  else if (player->disasterType.Value() == DisasterType::Wind)
    if (WindController* wind = windController.Get()) wind->Rotate(point.position.x, point.position.y);
}

void PlayerTouchHandler::OnMove(const InputHandler::Move& move) {
  if (IsGameOver()) return;
  PlayerController* player = playerController.Get();
  if (!player) return;
  // The order matters: an active cursor takes the drag first, then the wind tool. The camera gets
  // what is left, including a drag with a type chosen whose cursor did not come up.
  if (player->isActive.Value()) {
    UpdateDropAreas(move.position, true);
    Vector3 position, normal;
    Pick(move.position, position, normal);
    player->Move(move.sender, position, normal);
    lastPosition = position;
  } else if (player->disasterType.Value() == DisasterType::Wind) {
    if (WindController* wind = windController.Get()) wind->Rotate(move.position.x, move.position.y);
  } else {
    if (OrbitCamera* rig = orbitCamera.Get()) rig->Move(move.lastPosition, move.position);
    if (showRotationGuide) ShowRotationGuides(true);
  }
}

void PlayerTouchHandler::OnPinch(const InputHandler::Pinch& pinch) {
  const PlayerController* player = playerController.Get();
  // While aiming or steering the wind, a second finger must not zoom the view, so the pinch is
  // handled as a drag of its first point.
  if (player && (player->isActive.Value() || player->disasterType.Value() == DisasterType::Wind))
    OnMove(InputHandler::Move{pinch.position, pinch.lastPosition, InputType::Touch});
  else
    HandlePinch(pinch.position, pinch.lastPosition, pinch.otherPosition);
}

void PlayerTouchHandler::OnRelease(const InputHandler::Point& point) {
  PlayerController* player = playerController.Get();
  const InputHandler* input = inputHandler.Get();
  // Waits for the last pointer: lifting one of two fingers neither releases nor cancels.
  if (!player || (input && input->Count() > 0)) return;
  if (!player->isActive.Value()) {
    // The wind tool acts for one gesture.
    if (player->disasterType.Value() == DisasterType::Wind) player->disasterType.SetValue(DisasterType::None);
    if (showRotationGuide) ShowRotationGuides(false);
    return;
  }
  // Over a drop area the aim is called off with its effects and nothing is spawned.
  if (UpdateDropAreas(point.position, false)) {
    player->Deactivate(point.sender, false, Vector3::zero(), Vector3::zero(), true);
    return;
  }
  // TryMerge has already put the cursor down when it returns true, so a second Deactivate must not
  // follow.
  if (TryMerge(point.position, point.sender)) return;
  player->Deactivate(point.sender, true, Vector3::zero(), Vector3::zero(), true);
}

// Expects playerController to be set, which OnRelease has checked. A false return has changed
// nothing, and the caller goes on with the plain release.
bool PlayerTouchHandler::TryMerge(Vector2 viewport, InputType sender) {
  PlayerController* player = playerController.Get();
  const DisasterType type = player->disasterType.Value();
  if (type != DisasterType::Tornado && type != DisasterType::Lightning && type != DisasterType::Earthquake)
    return false;
  RaycastManager* picking = raycastManager.Get();
  const OrbitCamera* rig = orbitCamera.Get();
  City::WorldBehaviour* world = picking ? picking->world.Get() : nullptr;
  if (!picking || !rig || !world) return false;
  // An earthquake looks for another earthquake, while a tornado and a lightning both look for a
  // tornado.
  const DisasterType wanted = type == DisasterType::Earthquake ? DisasterType::Earthquake : DisasterType::Tornado;
  RaycastHit hit;
  if (!picking->CastForDisasters(viewport, wanted, hit)) return false;
  // The hit's distance is compared with the distance from the ray's origin to the aimed point. A
  // tornado 40 units away counts when the aim is 60 away, but not when it is 30 away.
  const Ray ray = rig->GetRay(viewport);
  // Only a disaster standing between the camera and the aimed point counts.
  if (!(hit.distance < Vector3::Distance(ray.origin, lastPosition))) return false;
  // The collider may sit on a child object, so the disaster is searched for up the parents. One
  // already marked for destruction is passed over.
  const GameObject* hitObject = hit.collider ? hit.collider->gameObject() : nullptr;
  const Disaster* other = hitObject ? hitObject->GetComponentInParent<Disaster>() : nullptr;
  if (!other || !other->gameObject() || other->gameObject()->isDestroyRequested()) return false;
  // The pull is the share of the way from the aim to the other disaster. A pull of 0.25 with the
  // aim at x = 10 and the disaster at x = 30 would land at x = 15. The point is then set on the
  // surface, since the straight line may run above or below it.
  const float pull = type == DisasterType::Lightning ? kLightningPull : kMergePull;
  const Vector3 point =
      world->GetWorldPositionAtSurface(lastPosition + (other->transform().position() - lastPosition) * pull);
  // The point and its normal are passed outright, because zeros would land the disaster at the
  // unshifted cursor.
  player->Deactivate(sender, true, point, world->GetNormal(point), true);
  return true;
}

// Comparing with the last type lets a repeated announcement of the same type pass without ending
// the aim.
void PlayerTouchHandler::OnDisasterTypeChanged(DisasterType value) {
  PlayerController* player = playerController.Get();
  // A new choice while aiming calls the aim off quietly.
  if (player && value != lastDisasterType && player->isActive.Value())
    player->Deactivate(InputType::None, false, Vector3::zero(), Vector3::zero(), false);
  lastDisasterType = value;
}

// Without a game state the level counts as still running. A plain win or loss stops the drag in a
// challenge; elsewhere it goes on until the complete type is set.
bool PlayerTouchHandler::IsGameOver() const {
  const IGameState* g = State();
  if (!g) return false;
  switch (g->GameEndState()) {
    case GameEndType::LoseComplete:
    case GameEndType::WinComplete: return true;
    case GameEndType::Lose:
    case GameEndType::Win: return g->ActiveObjectiveType() == ObjectiveType::Challenge;
    default: return false;
  }
}

// Adds this class's settings to those of TouchHandler. The last position, the last type and heard_
// are run-time state and are not listed.
void PlayerTouchHandler::DescribeType(Reflect::TypeBuilder<PlayerTouchHandler>& t) {
  t.Base<TouchHandler>();
  t.Field("playerController", &PlayerTouchHandler::playerController);
  t.Field("windController", &PlayerTouchHandler::windController);
  t.Field("rotationGuides", &PlayerTouchHandler::rotationGuides);
  t.Field("treesIgnoreObstacles", &PlayerTouchHandler::treesIgnoreObstacles);
  t.Field("showRotationGuide", &PlayerTouchHandler::showRotationGuide);
}

REGISTER_TYPE(PlayerTouchHandler)
