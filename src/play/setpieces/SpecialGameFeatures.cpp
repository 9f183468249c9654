/*
 * Adds story-mode extras once the game state reports the level initialised. OnEnable subscribes to
 * that event; the handler first activates the object authored for the current level and city, then
 * searches the scene's buildings for a landmark whose feature is still unexplained. The first one
 * found is handed to a routine that outlasts the defenses' introduction and then shows a pin at
 * the building. Save data supplies the current level and city as well as the features already
 * explained.
 */
#include "play/setpieces/SpecialGameFeatures.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/Log.h"
#include "engine/math/Quaternion.h"
#include "foundation/events/DependencyLocator.h"
#include "foundation/persistence/SaveState.h"
#include "play/state/GameState.h"
#include "play/state/ObstacleIntroduction.h"
#include "toolkit/effects/EffectManager.h"
#include "toolkit/effects/WorldspacePopup.h"
#include "world/buildings/BuildingManager.h"
#include "world/generation/BuildingTemplateManager.h"

void SpecialGameFeatures::LevelObject::DescribeType(Reflect::TypeBuilder<LevelObject>& t) {
  t.Field("level", &LevelObject::level);
  t.Field("city", &LevelObject::city);
  t.Field("target", &LevelObject::target);
}

// None serves as the "nothing to explain" answer, on which OnLevelInitialized passes the building
// over.
ExplainableFeature SpecialGameFeatures::GetExplainableFeature(LandmarkType type) {
  switch (type) {
    case LandmarkType::FuelSilo: return ExplainableFeature::FuelSilo;
    case LandmarkType::Transformer: return ExplainableFeature::Transformer;
    case LandmarkType::Fan: return ExplainableFeature::Fan;
    case LandmarkType::PlasmaBall: return ExplainableFeature::PlasmaBall;
    case LandmarkType::Heater: return ExplainableFeature::Heater;
    default: return ExplainableFeature::None;
  }
}

void SpecialGameFeatures::OnEnable() {
  if (GameState* state = DependencyLocator::Resolve(gameState)) {
    // Remembers the very state subscribed to, so OnDisable removes the token from that one even if
    // `gameState` would resolve differently by then.
    heard_ = state;
    token_ = state->OnInitialized.Add([this] { OnLevelInitialized(); });
  }
}

void SpecialGameFeatures::OnDisable() {
  if (GameState* state = heard_.Get()) state->OnInitialized.Remove(token_);
  heard_ = nullptr;
}

void SpecialGameFeatures::OnLevelInitialized() {
  const GameState* state = heard_.Get();
  if (!state || state->gameMode != GameMode::StoryMode) return;
  for (const LevelObject& entry : objectsToEnable) {
    if (entry.level != SaveState::Level() || entry.city != SaveState::City()) continue;
    if (GameObject* target = entry.target.Get()) target->SetActive(true);
    // Stops at the first entry that matches, even when its target is empty, so a repeated (level,
    // city) pair further down is never reached.
    break;
  }
  const City::BuildingManager* buildings = DependencyLocator::Resolve(state->buildingManager);
  const City::BuildingTemplateManager* landmarks = DependencyLocator::Resolve(buildingTemplateManager);
  // Only the pin depends on these two; the level's object has already been activated above.
  if (!buildings || !landmarks) return;
  for (const Handle<City::SimpleBuildingBehaviour>& building : buildings->SceneBuildings()) {
    const City::SimpleBuildingBehaviour* b = building.Get();
    if (!b) continue;
    const LandmarkType type = landmarks->GetLandmarkType(*b);
    const ExplainableFeature feature = GetExplainableFeature(type);
    if (feature == ExplainableFeature::None || SaveState::HasExplainedFeature(feature)) continue;
    StartRoutine(SpawnPinSequence(type, building));
    // Marked as the routine starts, not when the pin appears. With the flag off nothing is
    // recorded here, so the same feature can be pinned again on a later level.
    if (markFeaturesExplained) SaveState::MarkFeatureExplained(feature);
    // Leaves after one building, so each initialisation starts at most one pin.
    return;
  }
}

Routine SpecialGameFeatures::SpawnPinSequence(LandmarkType type, Handle<City::SimpleBuildingBehaviour> building) {
  Handle<ObstacleIntroduction> intro =
      obstacleIntroduction.Get() ? obstacleIntroduction
                                 : Handle<ObstacleIntroduction>(FindFirstObjectOfType<ObstacleIntroduction>());
  // Read before the waits, as the introduction may be destroyed during them; 0.25 s stands in when
  // there is none.
  const float delay = intro.Get() ? intro->nextDelay : 0.25f;
  // The introduction counts as over once it is disabled or destroyed. Testing IsAlive first keeps
  // enabled() from being called on a dead object.
  co_await WaitWhile([intro] { return intro.IsAlive() && intro->enabled(); });
  co_await WaitForSeconds(delay);
  EffectManager* effects = DependencyLocator::Resolve(effectManager);
  SpriteRef sprite;
  // The building may have been destroyed during the waits, which is why it is passed as a handle
  // and checked again here. The sprite lookup comes last because it needs the effect manager.
  if (!effects || !building.IsAlive() || !effects->TryGetSprite(type, sprite)) co_return;
  if (auto* pin = effects->RequestEffect<WorldspacePopup>(EffectType::PopupPin, building->transform().position(),
                                                          Quaternion::identity()))
    pin->Play(sprite, TweenBase::Direction::Forward);
}

void SpecialGameFeatures::OnValidate() {
  for (size_t i = 0; i < objectsToEnable.size(); ++i) {
    if (!objectsToEnable[i].target) Log::Warning("{0}: objectsToEnable[{1}].target is empty", gameObject()->name(), i);
    // Each entry is compared only with those before it, so a pair is reported once: three
    // identical entries give 1 + 2 = 3 warnings.
    for (size_t j = 0; j < i; ++j)
      if (objectsToEnable[j].level == objectsToEnable[i].level && objectsToEnable[j].city == objectsToEnable[i].city)
        Log::Warning("{0}: objectsToEnable[{1}] repeats level {2}, city {3}", gameObject()->name(), i,
                     objectsToEnable[i].level, objectsToEnable[i].city);
  }
}

void SpecialGameFeatures::DescribeType(Reflect::TypeBuilder<SpecialGameFeatures>& t) {
  t.Base<Component>();
  t.Field("gameState", &SpecialGameFeatures::gameState);
  t.Field("buildingTemplateManager", &SpecialGameFeatures::buildingTemplateManager);
  t.Field("effectManager", &SpecialGameFeatures::effectManager);
  t.Field("obstacleIntroduction", &SpecialGameFeatures::obstacleIntroduction);
  t.Field("objectsToEnable", &SpecialGameFeatures::objectsToEnable);
  t.Field("markFeaturesExplained", &SpecialGameFeatures::markFeaturesExplained);
}

REGISTER_TYPE(SpecialGameFeatures::LevelObject)
REGISTER_TYPE(SpecialGameFeatures)
