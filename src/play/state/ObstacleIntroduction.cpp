/*
 * Runs the introduction as one coroutine, Introduce, which Start launches: it waits for the level,
 * gathers and sorts the entries, requests a pin for each in turn and ends in Finish. Dismiss is
 * the other way out, reached from the disaster and tool listeners that OnEnable adds. Both exits
 * disable the component. Requested pins are kept as handles in activePopups, so Dismiss can reach
 * those that still exist.
 */
#include "play/state/ObstacleIntroduction.h"

#include <algorithm>

#include "control/editor/EditorController.h"
#include "control/input/PlayerController.h"
#include "disasters/defenses/LightningPinnacle.h"
#include "disasters/defenses/ObstacleManager.h"
#include "disasters/defenses/ObstaclePlaceholder.h"
#include "disasters/megastructures/Megastructure.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "foundation/events/DependencyLocator.h"
#include "play/records/IGameState.h"
#include "toolkit/effects/EffectManager.h"
#include "toolkit/effects/WorldspacePopup.h"
#include "world/terrain/WorldBehaviour.h"

namespace {

// One entry of the row: a registered defense, or the fire placeholder.
struct IntroductionEntry {
  Handle<IObstacle> registered;
  std::shared_ptr<ObstaclePlaceholder> placeholder;
  // A placeholder takes precedence; otherwise the handle is asked anew on each call, so a defense
  // destroyed during the row gives null.
  const IObstacle* Get() const { return placeholder ? placeholder.get() : registered.Get(); }
};

// Added to the y of the megastructure's position: a Tower at y 2 gets its pin at y 12, a Plant
// there at y 7.
float IntroductionPinHeight(MegastructureType type) {
  switch (type) {
    case MegastructureType::Tower: return 10.0f;
    case MegastructureType::LaunchPad: return 15.0f;
    default: return 5.0f;
  }
}

// Introduce leaves such a pinnacle out of the row and spends no wait on it.
bool IntroductionOnMegastructure(const IObstacle& obstacle) {
  const auto* pinnacle = dynamic_cast<const LightningPinnacle*>(&obstacle);
  return pinnacle && dynamic_cast<const Megastructure*>(pinnacle->building.Get());
}

}  // namespace

bool ObstacleIntroduction::PositionComparer::operator()(const IObstacle* a, const IObstacle* b) const {
  // Two nulls compare equal and a null precedes a present entry, which keeps the strict weak
  // ordering that std::stable_sort requires.
  if (!a || !b) return !a && b;
  // Without a camera, present entries all compare equal, so the stable sort keeps them in the
  // order they were added.
  if (!camera) return false;
  return camera->WorldToViewportPoint(a->Position()).x < camera->WorldToViewportPoint(b->Position()).x;
}

// With nextDelay 1 and maxTime 5, four pins keep the wait of 1 (5 < 4 is false), while ten get 5 /
// 10 = 0.5. The count test also prevents a division by zero.
float ObstacleIntroduction::PinDelay(float nextDelay, float maxTime, size_t count) {
  const float n = static_cast<float>(count);
  return count > 0 && maxTime < nextDelay * n ? maxTime / n : nextDelay;
}

void ObstacleIntroduction::Start() { StartRoutine(Introduce()); }

void ObstacleIntroduction::OnEnable() {
  if (PlayerController* p = DependencyLocator::Resolve(playerController)) {
    // Remembered apart from the reference field, so that OnDisable takes the token off the very
    // object it was added to.
    heardPlayer_ = p;
    disasterToken_ = p->disasterType.OnValueChanged.Add([this](DisasterType type) {
      if (type != DisasterType::None && type != DisasterType::Tree) Dismiss();
    });
  }
  if (EditorController* e = DependencyLocator::Resolve(editorController)) {
    heardEditor_ = e;
    toolToken_ = e->tool.OnValueChanged.Add([this](EditorTool) { Dismiss(); });
  }
}

void ObstacleIntroduction::OnDisable() {
  if (PlayerController* p = heardPlayer_.Get()) p->disasterType.OnValueChanged.Remove(disasterToken_);
  if (EditorController* e = heardEditor_.Get()) e->tool.OnValueChanged.Remove(toolToken_);
  heardPlayer_ = nullptr;
  heardEditor_ = nullptr;
}

void ObstacleIntroduction::Dismiss() {
  // Stopped first, so that the routine can neither add another pin nor reach Finish afterwards.
  StopAllRoutines();
  for (const Handle<WorldspacePopup>& pin : activePopups)
    if (WorldspacePopup* p = pin.Get()) p->dismiss = true;
  SetEnabled(false);
}

void ObstacleIntroduction::Finish() {
  OnFinished.Invoke();
  SetEnabled(false);
}

WorldspacePopup* ObstacleIntroduction::RequestPin(const IObstacle& obstacle) {
  EffectManager* effects = DependencyLocator::Resolve(effectManager);
  return effects ? effects->RequestPin(obstacle) : nullptr;
}

WorldspacePopup* ObstacleIntroduction::RequestMegastructurePin(const Vector3& position) {
  EffectManager* effects = DependencyLocator::Resolve(effectManager);
  // A bare position, unlike an obstacle, does not tell which sprite to show, so the sprite is
  // passed to Play by hand.
  auto* pin = effects ? effects->RequestEffect<WorldspacePopup>(EffectType::PopupPin, position, Quaternion::identity())
                      : nullptr;
  if (pin) pin->Play(megastructureSprite, TweenBase::Direction::Forward);
  return pin;
}

// The level wait holds its handle by value and also ends when the game state is gone, so the
// routine cannot hang on a level that no longer exists.
Routine ObstacleIntroduction::Introduce() {
  activePopups.clear();
  // The row is of the defenses the level start has placed.
  if (Handle<IGameState> level = DependencyLocator::Locate<IGameState>(); level.IsAlive())
    co_await WaitUntil([level] { return !level.IsAlive() || level->IsCityReady(); });
  co_await WaitForSeconds(startDelay);

  ObstacleManager* obstacles = DependencyLocator::Resolve(obstacleManager);
  std::vector<IntroductionEntry> entries;
  if (obstacles) {
    for (IObstacle* o : obstacles->GetAllObstacles(false)) entries.push_back({Handle<IObstacle>(o), nullptr});
    // However high the fire count is, it adds a single entry.
    if (obstacles->obstacles.Get(DisasterType::Fire) > 0) {
      const City::WorldBehaviour* world = DependencyLocator::Resolve(obstacles->world);
      const Vector3 centre = world ? world->Center() : Vector3::zero();
      entries.push_back(
          {{},
           std::make_shared<ObstaclePlaceholder>(DisasterType::Fire, centre + Vector3(0.0f, firePopupHeight, 0.0f))});
    }
  }
  const Camera* view = camera.Get() ? camera.Get() : Camera::main();
  std::stable_sort(entries.begin(), entries.end(),
                   [order = PositionComparer{view}](const IntroductionEntry& a, const IntroductionEntry& b) {
                     return order(a.Get(), b.Get());
                   });

  // Entries skipped in the loop still count here, so the row can end early: with ten entries at
  // 0.5 and one skipped, it takes 4.5 and not 5.
  const float delay = PinDelay(nextDelay, maxTime, entries.size());
  for (const IntroductionEntry& entry : entries) {
    // Asks whether a defense was ever assigned, since Get is null both for an entry that never had
    // one and for one destroyed meanwhile; the former costs no wait.
    const bool wasPresent = entry.placeholder || entry.registered.IsAssigned();
    const IObstacle* obstacle = entry.Get();
    if (!wasPresent || (obstacle && IntroductionOnMegastructure(*obstacle))) continue;
    // A defense destroyed meanwhile gets no pin but keeps its place in time.
    if (obstacle) {
      if (WorldspacePopup* pin = RequestPin(*obstacle)) activePopups.emplace_back(pin);
    }
    co_await WaitForSeconds(delay);
  }

  const MegastructureType megastructure = obstacles ? obstacles->megastructure : MegastructureType::None;
  if (megastructure == MegastructureType::None) {
    Finish();
    co_return;
  }
  // Uses the full nextDelay, not the shortened one, on top of the wait after the last pin: 0.5 + 2
  // = 2.5 for ten entries with nextDelay 1.
  co_await WaitForSeconds(2.0f * nextDelay);
  if (GameObject* instance = obstacles ? obstacles->MegastructureObject() : nullptr) {
    const Vector3 at = instance->transform().position() + Vector3(0.0f, IntroductionPinHeight(megastructure), 0.0f);
    if (WorldspacePopup* pin = RequestMegastructurePin(at)) activePopups.emplace_back(pin);
  }
  // Reached even when the megastructure has no object or its pin was refused, so OnFinished does
  // not depend on that pin.
  Finish();
}

void ObstacleIntroduction::DescribeType(Reflect::TypeBuilder<ObstacleIntroduction>& t) {
  t.Base<ObstacleIntroductionRecord>();
  t.Field("obstacleManager", &ObstacleIntroduction::obstacleManager);
  t.Field("playerController", &ObstacleIntroduction::playerController);
  t.Field("editorController", &ObstacleIntroduction::editorController);
  t.Field("effectManager", &ObstacleIntroduction::effectManager);
  t.Field("camera", &ObstacleIntroduction::camera);
  t.Field("megastructureSprite", &ObstacleIntroduction::megastructureSprite);
  t.Field("firePopupHeight", &ObstacleIntroduction::firePopupHeight);
  t.Field("maxTime", &ObstacleIntroduction::maxTime);
  t.Method("Dismiss", &ObstacleIntroduction::Dismiss);
}

REGISTER_TYPE(ObstacleIntroduction)
