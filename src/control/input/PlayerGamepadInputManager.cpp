/*
 * Turns the pad's sticks and triggers into cursor, wind and camera movement in FixedUpdate, and
 * its button presses into choices, releases and pausing as they arrive. Both paths go by the type
 * held in the player controller, which is read afresh and not copied here. They also share
 * aimPositionWorld, a point in the world: the left stick moves it by way of the viewport, camera
 * turns project it again, and SettleCursor brings it back under the cursor. OnEnable records each
 * source it subscribes to in heard_, and OnDisable works from that record.
 */
#include "control/input/PlayerGamepadInputManager.h"

#include <algorithm>
#include <cmath>

#include "control/camera/RaycastManager.h"
#include "control/input/GamepadHelper.h"
#include "control/input/GamepadSetpieceManager.h"
#include "control/input/InputHelper.h"
#include "control/input/PlayerController.h"
#include "disasters/wind/WindControl.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "foundation/events/ApplicationEvents.h"
#include "foundation/events/DependencyLocator.h"
#include "foundation/events/EventAggregator.h"
#include "foundation/rules/Constants.h"
#include "foundation/rules/GameExtensions.h"
#include "foundation/rules/Helpers.h"
#include "foundation/util/Helpers.h"
#include "play/records/GameStateRecord.h"
#include "play/records/IGameState.h"
#include "screens/records/DisasterToolbar.h"
#include "screens/records/SetpieceDisasterButton.h"
#include "screens/records/WindControlCamera.h"
#include "toolkit/app/PauseManager.h"
#include "world/terrain/WorldBehaviour.h"

// With no game state the level counts as running, so the pad keeps working.
bool PlayerGamepadInputManager::IsGameOver() const {
  const IGameState* state = DependencyLocator::Resolve(gameState);
  if (!state) return false;
  switch (state->GameEndState()) {
    case GameEndType::LoseComplete:
    case GameEndType::WinComplete: return true;
    // Only the challenge stops at the plain end: elsewhere the pad plays on
    // until the end timer publishes the complete type.
    case GameEndType::Lose:
    case GameEndType::Win: return state->ActiveObjectiveType() == ObjectiveType::Challenge;
    default: return false;
  }
}

// A missing pause manager counts as not paused.
bool PlayerGamepadInputManager::IsPaused() const {
  const PauseManager* p = pauseManager.Get();
  return p && p->isPaused.Value();
}

// Asks activeInHierarchy, so a tutorial object under a hidden parent does not block the pad.
bool PlayerGamepadInputManager::IsTutorial() const {
  const GameObject* t = tutorialManager.Get();
  return t && t->activeInHierarchy();
}

DisasterType PlayerGamepadInputManager::CursorType() const {
  const PlayerController* p = playerController.Get();
  return p ? p->disasterType.Value() : DisasterType::None;
}

// Looks at whether anything is held, not at which control. Without a game state a core disaster
// may act, since there are no strikes to count.
bool PlayerGamepadInputManager::IsActive() const {
  const GamepadHelper* h = gamepadHelper.Get();
  if (!h || !h->IsAnyPressed()) return false;
  switch (CursorType()) {
    case DisasterType::None:
    case DisasterType::Wind: return false;
    case DisasterType::Tree: return true;
    default: {
      const IGameState* state = DependencyLocator::Resolve(gameState);
      return !state || state->StrikeCount() > 0;
    }
  }
}

// --- Aim and camera ---

void PlayerGamepadInputManager::UpdatePositionAndNormal(Vector2 value, Vector3& position, Vector3& normal,
                                                        bool ignoreObstacles) {
  // Without a camera or a picker, position and normal stay as the caller had them.
  OrbitCamera* cam = orbitCamera.Get();
  RaycastManager* picking = raycastManager.Get();
  if (!cam || !picking) return;
  // The step starts from where the aim shows on the screen now, and the clamp to 0..1 keeps it
  // from leaving the view.
  const Vector2 p = cam->GetViewportPoint(aimPositionWorld);
  // On a 1920 by 1080 screen the aspect is about 1.78. With sensitivity 0.01, full deflection
  // moves 0.01 * 1920 = 19.2 pixels across and 0.0178 * 1080 = 19.2 pixels up. The height test
  // avoids a division by zero.
  const float aspect = Screen::height() > 0 ? static_cast<float>(Screen::width()) / Screen::height() : 1.0f;
  // The aspect keeps the aim's pace in pixels the same on both axes.
  const Vector2 q(std::clamp(p.x + value.x * sensitivity, 0.0f, 1.0f),
                  std::clamp(p.y + value.y * aspect * sensitivity, 0.0f, 1.0f));
  // The aim lives on the ground, found by a plain ray past buildings and defenses.
  Vector3 discard;
  // Two casts keep the aim and the cursor apart: this one updates aimPositionWorld, the next fills
  // the caller's position. A roof hit by the second does not feed back into the aim here, so the
  // next step starts from the ground again.
  picking->RecalculatePositionAndNormal(q, true, aimPositionWorld, discard, false);
  // The cursor lands on buildings unless told otherwise.
  picking->RecalculatePositionAndNormal(cam->GetViewportPoint(aimPositionWorld), ignoreObstacles, position, normal);
}

// Projects the aim through the camera as it now stands and casts a ray from there. The aim shifts
// when that ray meets something else first, such as a hill that has come in front.
void PlayerGamepadInputManager::UpdateAimPositionOnRotate(bool ignoreObstacles) {
  OrbitCamera* cam = orbitCamera.Get();
  RaycastManager* picking = raycastManager.Get();
  if (!cam || !picking) return;
  Vector3 discard;
  picking->RecalculatePositionAndNormal(cam->GetViewportPoint(aimPositionWorld), ignoreObstacles, aimPositionWorld,
                                        discard, false);
}

// Sideways deflection orbits and vertical deflection zooms, both in one call. The camera's
// position is read after Move, so the zoom builds on the turn already applied.
void PlayerGamepadInputManager::RotateCamera(Vector2 value, bool zoomToTarget) {
  OrbitCamera* cam = orbitCamera.Get();
  if (!cam) return;
  const float direction = static_cast<float>(rotationDirection);
  cam->Move(value.x * cameraRotateSensitivity * direction, false);
  const City::WorldBehaviour* w = world.Get();
  // Without a world there is no centre to zoom to, so the aim serves instead.
  const Vector3 target = zoomToTarget || !w ? aimPositionWorld : w->Center();
  // The zoom runs along the line from the camera to a point on the target's line of sight. With
  // cameraZoomSensitivity 1, a deflection of 0.5 gives t = 0.5 * 0.5 = 0.25, a quarter of the way
  // there; -0.5 gives -0.25, which backs away along the same line.
  const Vector3 c = cam->Position();
  const Vector3 onSight = cam->GetWorldPosition(cam->GetViewportPoint(target));
  // Signed and quadratic: half a deflection is a quarter step.
  const float t = value.y * std::min(std::fabs(value.y), 1.0f) * cameraZoomSensitivity;
  cam->Zoom(c + (onSight - c) * t, target);
}

// The sign of the value picks the side: FixedUpdate passes the right trigger negated and the left
// one as it is.
void PlayerGamepadInputManager::RotateCamera(float value) {
  if (OrbitCamera* cam = orbitCamera.Get())
    cam->Move(value * cameraRotateSensitivity * static_cast<float>(rotationDirection));
}

// CanTogglePause is asked here too, because the button handler asks it only while the game is
// already paused.
void PlayerGamepadInputManager::PauseOrResume() {
  if (!CanTogglePause()) return;
  if (PauseManager* p = pauseManager.Get()) p->Pause(!p->isPaused.Value());
}

// --- Physics step ---

void PlayerGamepadInputManager::FixedUpdate() {
  // These checks come before anything moves, so a paused or finished level, or one showing a
  // tutorial, holds both the cursor and the camera still.
  if (!InputHelper::HasGamepadAttached() || IsGameOver() || IsPaused() || IsTutorial()) return;
  GamepadDevice* device = Gamepads::activeDevice();
  GamepadHelper* helper = gamepadHelper.Get();
  PlayerController* player = playerController.Get();
  if (!device || !helper || !player) return;
  const bool active = IsActive();
  // Holding a control with a usable type is enough to bring the cursor up. The isActive test keeps
  // a held control from activating it again every step, and the zero vectors leave it where it is.
  if (active && !player->isActive.Value()) player->Activate(InputType::Gamepad, Vector3::zero(), Vector3::zero());
  const DisasterType type = player->disasterType.Value();
  // Trees are aimed past obstacles, other types onto them.
  const bool ignoreObstacles = type == DisasterType::Tree;

  if (device->leftStick().isOffCentre) {
    const Vector2 v = helper->GetSmoothedTwoAxisInputControl(TwoAxisInputControlType::LeftStick);
    if (type == DisasterType::Wind) {
      if (WindController* wind = windController.Get()) {
        // Stick up steers away from the wind camera, right to its right.
        Vector3 forward = Vector3::forward();
        if (const IWindControlCamera* c = DependencyLocator::Locate<IWindControlCamera>().Get()) forward = c->Forward();
        // Flattening makes the wind horizontal. A camera looking straight down leaves a zero
        // vector here, which cannot be normalized, so the world's forward takes its place.
        forward.y = 0.0f;
        forward = forward.sqrMagnitude() > 1e-10f ? forward.normalized() : Vector3::forward();
        // With forward (0, 0, 1) the cross product gives right as (1, 0, 0), so a stick pushed
        // fully right sets the wind to (1, 0, 0).
        const Vector3 right = Vector3::Cross(Vector3::up(), forward);
        wind->SetDirection(right * v.x + forward * v.y);
      }
    } else if (type != DisasterType::None) {
      Vector3 p, n;
      UpdatePositionAndNormal(v, p, n, ignoreObstacles);
      // The aim has moved by now even if no strike is left; the cursor follows it only while the
      // type can act.
      if (IsActive()) player->Move(InputType::Gamepad, p, n);
    }
  } else if (player->isActive.Value()) {
    // With the stick at rest, the aim is brought into line with the cursor instead of the other
    // way round.
    SettleCursor(ignoreObstacles);
  }

  if (device->rightStick().isOffCentre) {
    // While the cursor can act the zoom goes towards the aim, otherwise towards the world's
    // centre.
    RotateCamera(helper->GetSmoothedTwoAxisInputControl(TwoAxisInputControlType::RightStick), IsActive());
    Reaim(ignoreObstacles);
  }
  // The stick and both triggers can act in the same step. Triggers held equally far turn the
  // camera by opposite amounts.
  if (device->IsPressed(GamepadControl::RightTrigger)) {
    RotateCamera(-device->GetControl(GamepadControl::RightTrigger).value);
    Reaim(ignoreObstacles);
  }
  if (device->IsPressed(GamepadControl::LeftTrigger)) {
    RotateCamera(device->GetControl(GamepadControl::LeftTrigger).value);
    Reaim(ignoreObstacles);
  }
}

// With no type chosen the aim stays at its old world point, and the left stick goes on from there
// once a type is picked.
void PlayerGamepadInputManager::Reaim(bool ignoreObstacles) {
  if (CursorType() != DisasterType::None) UpdateAimPositionOnRotate(ignoreObstacles);
}

void PlayerGamepadInputManager::SettleCursor(bool ignoreObstacles) {
  OrbitCamera* cam = orbitCamera.Get();
  RaycastManager* picking = raycastManager.Get();
  PlayerController* player = playerController.Get();
  if (!cam || !picking || !player) return;
  Vector3 p, n;
  picking->RecalculatePositionAndNormal(cam->GetViewportPoint(aimPositionWorld), ignoreObstacles, p, n);
  // The picked point gets the cursor's own corrections before the comparison. Without them, a
  // cursor resting on water or on a rod's pinnacle would look misplaced at each step.
  player->AdjustPositionAndNormal(p, n);
  const Vector3 current = player->transform().position();
  if (Helpers::Approximately(p, current)) return;
  RaycastHit hit;
  // The cursor's place wins over the aim: a ray straight down from it gives the new aim, and the
  // cursor moves to that hit. If nothing lies below, both stay as they are.
  if (picking->TryCast(Ray(current, Vector3::down()), hit, ignoreObstacles)) {
    aimPositionWorld = hit.point;
    player->Move(InputType::Gamepad, hit.point, hit.normal);
  }
}

// --- Buttons ---

void PlayerGamepadInputManager::StepToolbar(int increment) {
  // The remembered toggle goes in as the starting point and the toolbar's answer replaces it.
  // Dropping the cursor to None does not clear it, so the next step goes on from the last choice.
  IDisasterToolbar* toolbar = disasterToggleGroup.Get();
  if (!toolbar) return;
  lastSelectedDisasterToggle = toolbar->SelectNextToggle(increment, true, lastSelectedDisasterToggle.Get(), true);
}

void PlayerGamepadInputManager::OnInputControlPressed(GamepadControl control, bool isPressed) {
  using C = GamepadControl;
  // Acts on the press and ignores the release, so a button works once per push.
  if (!isPressed) return;
  if (IsPaused() && (control != C::RightCommand || !CanTogglePause())) return;
  // This comes after the pause test and holds for the pause button too: once the level is over, or
  // while a tutorial shows, it does nothing.
  if (IsGameOver() || IsTutorial()) return;
  PlayerController* player = playerController.Get();
  IGameState* state = DependencyLocator::Resolve(gameState);
  const auto choose = [&](DisasterType type) {
    if (player) player->disasterType.SetValue(type);
  };
  // A second press puts the tool away, whether or not it is still available. Picking it up needs a
  // game state that offers it.
  const auto toggle = [&](DisasterType type) {
    if (CursorType() == type)
      choose(DisasterType::None);
    else if (state && state->IsDisasterAvailable(type))
      choose(type);
  };
  switch (control) {
    case C::DPadUp: StepToolbar(-1); break;
    case C::DPadDown: StepToolbar(1); break;
    case C::DPadRight: StepToolbar(0); break;
    case C::DPadLeft:
    case C::Action2: choose(DisasterType::None); break;
    case C::Action1:
      if (player && IsActive()) {
        // Releases at the cursor's own point, then brings the cursor up again for the next one.
        // The type and the strike count are read after the release, so they include whatever it
        // changed. Without a game state a core disaster is not raised here, but FixedUpdate does
        // so while a control is held.
        player->Deactivate(InputType::Gamepad, true, Vector3::zero(), Vector3::zero(), true);
        if (CursorType() == DisasterType::Tree || (state && state->StrikeCount() >= 1))
          player->Activate(InputType::Gamepad, Vector3::zero(), Vector3::zero());
      }
      break;
    case C::Action3: toggle(DisasterType::Tree); break;
    case C::Action4: toggle(DisasterType::Wind); break;
    case C::LeftBumper:
      if (GamepadSetpieceManager* m = DependencyLocator::Locate<GamepadSetpieceManager>().Get()) m->SelectNext(true);
      break;
    case C::RightBumper:
      // A set piece manager takes the press whenever one is found; the on-screen button is the
      // fallback and must be interactable.
      if (GamepadSetpieceManager* m = DependencyLocator::Locate<GamepadSetpieceManager>().Get())
        m->Trigger();
      else if (ISetpieceDisasterButton* b = DependencyLocator::Locate<ISetpieceDisasterButton>().Get();
               b && b->Interactable())
        b->Click();
      break;
    case C::LeftCommand:
      // The cast of a null state gives null, so this also covers a level without one. Outside
      // sandbox mode the button does nothing.
      if (const auto* record = dynamic_cast<const GameStateRecord*>(state);
          record && record->gameMode == GameMode::SandboxMode)
        state->ToggleEditMode();
      break;
    case C::RightCommand: PauseOrResume(); break;
    default: break;  // triggers and sticks act in the physics step; aliases act on nothing
  }
}

void PlayerGamepadInputManager::OnInputTypeChanged(InputType types) {
  // The types are flags, so other inputs may come and go without touching the aim. Once the
  // gamepad flag is gone, the aim is dropped without a strike or effects.
  if ((types & InputType::Gamepad) != InputType::None) return;
  if (PlayerController* p = playerController.Get())
    p->Deactivate(InputType::Gamepad, false, Vector3::zero(), Vector3::zero(), false);
}

void PlayerGamepadInputManager::OnDisasterTypeChanged(DisasterType) {
  PlayerController* p = playerController.Get();
  if (!p || !InputHelper::HasGamepadAttached()) return;
  // The old aim ends without a strike before a new one starts for the new type. If nothing is
  // held, the cursor stays down until FixedUpdate sees a held control.
  p->Deactivate(InputType::Gamepad, false, Vector3::zero(), Vector3::zero(), false);
  if (IsActive()) p->Activate(InputType::Gamepad, Vector3::zero(), Vector3::zero());
}

void PlayerGamepadInputManager::OnAvailableDisastersChanged(AvailableDisasters available) {
  // Keeps the remembered toggle while its type is still offered, so a change elsewhere does not
  // lose the player's place.
  if (const IDisasterToggle* last = lastSelectedDisasterToggle.Get();
      last && GameExtensions::IsAvailable(available, last->Type()))
    return;
  const IDisasterToolbar* toolbar = disasterToggleGroup.Get();
  if (!toolbar) return;
  const std::vector<IDisasterToggle*> toggles = toolbar->Toggles();
  // Otherwise takes the first type, in the order of Constants::DisasterTypes, that is both
  // available and on the toolbar. If there is none, the old toggle stays remembered. Nothing is
  // selected here.
  for (DisasterType type : Constants::DisasterTypes) {
    if (!GameExtensions::IsAvailable(available, type)) continue;
    const auto it = std::find_if(toggles.begin(), toggles.end(), [&](IDisasterToggle* t) { return t->Type() == type; });
    if (it != toggles.end()) {
      lastSelectedDisasterToggle = *it;
      return;
    }
  }
}

// --- Lifecycle ---

namespace {
// The object of that name, shown or hidden, depth first.
GameObject* GamepadFindAnyNamed(GameObject& g, std::string_view name) {
  if (g.name() == name) return &g;
  for (int i = 0; i < g.childCount(); ++i)
    if (GameObject* found = GamepadFindAnyNamed(*g.GetChild(i), name)) return found;
  return nullptr;
}
}  // namespace

void PlayerGamepadInputManager::Start() {
  if (const City::WorldBehaviour* w = world.Get()) aimPositionWorld = w->Center();
  // The tutorials' manager is known by its object's name when not authored.
  for (Scene* s : SceneManager::SearchOrder()) {
    // An authored manager wins, and so does the first one found: the inner break leaves the root
    // loop, and this test then ends the search of the scenes.
    if (tutorialManager.IsAssigned()) break;
    for (GameObject* root : s->GetRootGameObjects())
      if (GameObject* found = GamepadFindAnyNamed(*root, kTutorialManagerName)) {
        tutorialManager = found;
        break;
      }
  }
}

void PlayerGamepadInputManager::OnEnable() {
  if (PlayerController* p = playerController.Get()) {
    // The token and its source are stored together, since removal needs both and the public handle
    // may point elsewhere by then.
    heard_.type = p->disasterType.OnValueChanged.Add([this](const DisasterType& type) { OnDisasterTypeChanged(type); });
    heard_.player = p;
  }
  GlobalEventAggregator::GetEvent<InputTypeChangedEvent>().Subscribe(
      {this, &PlayerGamepadInputManager::OnInputTypeChanged});
  heard_.input = true;
  if (GamepadHelper* h = gamepadHelper.Get()) {
    heard_.pressed = h->OnInputControlPressed.Add(this, &PlayerGamepadInputManager::OnInputControlPressed);
    heard_.helper = h;
  }
  IGameState* state = DependencyLocator::Resolve(gameState);
  if (state) {
    heard_.available =
        state->AvailableDisastersChanged.Add(this, &PlayerGamepadInputManager::OnAvailableDisastersChanged);
    heard_.state = state;
  }
  // Runs two handlers once by hand after subscribing, to catch up with an input type or a set of
  // disasters that changed while this was disabled.
  OnInputTypeChanged(InputHelper::CurrentInputTypes());
  if (state) OnAvailableDisastersChanged(state->AvailableDisasters());
}

void PlayerGamepadInputManager::OnDisable() {
  // Goes by the recorded sources, so one that was missing in OnEnable is skipped.
  if (PlayerController* p = heard_.player.Get()) p->disasterType.OnValueChanged.Remove(heard_.type);
  if (heard_.input)
    GlobalEventAggregator::GetEvent<InputTypeChangedEvent>().Unsubscribe(
        {this, &PlayerGamepadInputManager::OnInputTypeChanged});
  if (GamepadHelper* h = heard_.helper.Get()) h->OnInputControlPressed.Remove(heard_.pressed);
  if (IGameState* s = heard_.state.Get()) s->AvailableDisastersChanged.Remove(heard_.available);
  // Cleared so that no old token is used again after the next OnEnable.
  heard_ = {};
}

// Lists the authored settings. The run-time state (the aim, the last toggle and heard_) is left
// out.
void PlayerGamepadInputManager::DescribeType(Reflect::TypeBuilder<PlayerGamepadInputManager>& t) {
  t.Base<Component>();
  t.Field("gamepadHelper", &PlayerGamepadInputManager::gamepadHelper);
  t.Field("gameState", &PlayerGamepadInputManager::gameState);
  t.Field("pauseManager", &PlayerGamepadInputManager::pauseManager);
  t.Field("playerController", &PlayerGamepadInputManager::playerController);
  t.Field("world", &PlayerGamepadInputManager::world);
  t.Field("windController", &PlayerGamepadInputManager::windController);
  t.Field("raycastManager", &PlayerGamepadInputManager::raycastManager);
  t.Field("disasterToggleGroup", &PlayerGamepadInputManager::disasterToggleGroup);
  t.Field("orbitCamera", &PlayerGamepadInputManager::orbitCamera);
  t.Field("tutorialManager", &PlayerGamepadInputManager::tutorialManager);
  t.Field("sensitivity", &PlayerGamepadInputManager::sensitivity);
  t.Field("cameraRotateSensitivity", &PlayerGamepadInputManager::cameraRotateSensitivity);
  t.Field("cameraZoomSensitivity", &PlayerGamepadInputManager::cameraZoomSensitivity);
  t.Field("rotationDirection", &PlayerGamepadInputManager::rotationDirection);
}

REGISTER_TYPE(PlayerGamepadInputManager)
