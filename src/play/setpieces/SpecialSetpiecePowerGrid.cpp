/*
 * Keeps a power level that the level's wind turbines and lightning rods feed and that drains over
 * time; when it reaches the maximum, the plant megastructure is destroyed. Start collects the
 * defenses and subscribes to rod strikes, FixedUpdate handles the drain, the turbines and the
 * final check, and OnStrike adds power per strike. Each feeding defense gets a routine that shows
 * an arc to the plant. The `arcs_` map, keyed by the defense's address, allows one arc per defense
 * and tells when the plant's sparks can go off.
 */
#include "play/setpieces/SpecialSetpiecePowerGrid.h"

#include <algorithm>

#include "disasters/defenses/ObstacleManager.h"
#include "disasters/defenses/WindTurbine.h"
#include "disasters/kinds/DataPlace.h"
#include "disasters/megastructures/PlantMegastructure.h"
#include "disasters/records/ILightningRod.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/ArcLine.h"
#include "engine/scene/Templates.h"
#include "play/records/GameEnd.h"

void SpecialSetpiecePowerGrid::SetPower(float value) {
  // The inner max keeps the upper bound from falling below 0, since std::clamp is undefined when
  // its bounds are reversed; a negative maximum holds the power at 0.
  power.SetValue(std::clamp(value, 0.0f, std::max(0.0f, maximumPower.Value())));
}

PlantMegastructure* SpecialSetpiecePowerGrid::Megastructure() const {
  const ObstacleManager* obstacles = obstacleManager.Get();
  // A megastructure of another kind gives null as well, so callers treat it like having no plant.
  return obstacles ? dynamic_cast<PlantMegastructure*>(obstacles->Megastructure()) : nullptr;
}

bool SpecialSetpiecePowerGrid::GameEnded() const {
  const IGameEnd* state = gameState.Get();
  // Without a game state the game counts as still running.
  return state && state->IsGameEnded();
}

bool SpecialSetpiecePowerGrid::Feeds(const WindTurbine& turbine) {
  return !turbine.Disabled() && turbine.RingEmitting() && turbine.OverwhelmRate() > 0.0f;
}

// --- Feeding ---

void SpecialSetpiecePowerGrid::FixedUpdate() {
  if (GameEnded()) return;
  const float dt = Time::fixedDeltaTime();
  // Tested before this step's drain, so power that a strike or the previous step brought to the
  // maximum still counts. Without a plant the step simply goes on.
  if (Power() >= maximumPower.Value()) {
    if (PlantMegastructure* plant = Megastructure()) {
      plant->integrity = 0.0f;
      plant->Destroy(plant->transform().position());
      return;
    }
  }
  // Drains first, then adds each turbine's share, clamping every time. With dt 0.02, a depletion
  // rate of 5, tornadoPower 10 and an overwhelm rate of 1, the step loses 0.1 and gains 0.2.
  if (Power() > 0.0f) SetPower(Power() - dt * powerDepletionRate);
  for (const Handle<WindTurbine>& entry : windTurbines) {
    WindTurbine* turbine = entry.Get();
    if (!turbine || !Feeds(*turbine)) continue;
    SetPower(Power() + dt * tornadoPower * turbine->OverwhelmRate());
    if (!arcs_.contains(turbine)) arcs_[turbine] = StartRoutine(TurbineArcSequence(entry));
  }
}

void SpecialSetpiecePowerGrid::OnStrike(ILightningRod* rod, int category) {
  if (!rod || GameEnded()) return;
  // Power grows with the category: lightningPower 2 and category 3 add 6. A strike during a
  // running arc still adds its power but starts no second arc.
  SetPower(Power() + lightningPower * static_cast<float>(category));
  if (!arcs_.contains(rod)) arcs_[rod] = StartRoutine(RodArcSequence(rod));
}

void SpecialSetpiecePowerGrid::OnObstacleRemoved(IObstacle* obstacle) {
  if (!obstacle) return;
  if (obstacle->DisasterType() == ::DisasterType::Tornado)
    std::erase_if(windTurbines, [obstacle](const Handle<WindTurbine>& t) {
      // Empty entries are swept out along with the removed turbine; until then FixedUpdate skips
      // them.
      return t.Get() == nullptr || static_cast<IObstacle*>(t.Get()) == obstacle;
    });
  auto* rod = dynamic_cast<ILightningRod*>(obstacle);
  if (!rod) return;
  std::erase_if(lightningRods, [rod](const Handle<ILightningRod>& r) { return r.Get() == rod; });
  if (auto token = strikeTokens_.find(rod); token != strikeTokens_.end()) {
    rod->OnStrike.Remove(token->second);
    strikeTokens_.erase(token);
  }
}

// --- Arcs ---

GameObject* SpecialSetpiecePowerGrid::CreateArc(GameObject& from, const Vector3& offset) {
  PlantMegastructure* plant = Megastructure();
  const GameObject* source = lightningTemplate.Get();
  // A null result means no arc is drawn; the calling routine still runs its course and the defense
  // still feeds power.
  if (!plant || !source) return nullptr;
  plant->ActivateSparks(true);
  GameObject* arc = ::Instantiate(*source, &transform(), false);
  arc->SetActive(true);
  if (ArcLine* line = arc->GetComponent<ArcLine>()) line->SetAnchors(&from, offset, plant->gameObject(), plantOffset);
  return arc;
}

void SpecialSetpiecePowerGrid::EndArc(const void* defense, GameObject* arc) {
  // Erased before the emptiness test below, so the last arc to end is the one that switches the
  // sparks off.
  arcs_.erase(defense);
  if (arc) {
    arc->SetActive(false);
    Object::Destroy(arc);
  }
  if (arcs_.empty())
    if (PlantMegastructure* plant = Megastructure()) plant->ActivateSparks(false);
}

Routine SpecialSetpiecePowerGrid::RodArcSequence(Handle<ILightningRod> rod) {
  // Kept as a bare address because the rod may be gone after the wait, and EndArc still has to
  // erase its entry; the address is never dereferenced.
  const void* key = rod.Get();
  GameObject* arc = nullptr;
  // The arc's anchor is relative to the rod's object: a rod at (2, 0, 5) with its pinnacle at (2,
  // 3, 5) gives an offset of (0, 3, 0).
  if (auto* component = dynamic_cast<Component*>(rod.Get()))
    arc = CreateArc(*component->gameObject(), rod->PinnaclePosition() - component->transform().position());
  co_await WaitForSeconds(kRodArcTime);
  EndArc(key, arc);
}

Routine SpecialSetpiecePowerGrid::TurbineArcSequence(Handle<WindTurbine> turbine) {
  const void* key = turbine.Get();
  GameObject* arc = CreateArc(*turbine->gameObject(), kTurbineArcOffset);
  // This wait has no fixed end, so the arc is held by handle; if it is destroyed meanwhile, EndArc
  // receives null and only does the bookkeeping.
  Handle<GameObject> arcHandle = arc;
  co_await WaitWhile([turbine] {
    const WindTurbine* t = turbine.Get();
    // The same test that started the arc ends it, and so does the loss of the turbine.
    return t && Feeds(*t);
  });
  EndArc(key, arcHandle.Get());
}

// --- Lifecycle ---

void SpecialSetpiecePowerGrid::OnEnable() {
  // Remembers which manager was subscribed to, so OnDisable unsubscribes from that one even if
  // `obstacleManager` has since been reassigned.
  subscribedObstacles_ = obstacleManager;
  if (ObstacleManager* obstacles = subscribedObstacles_.Get())
    removedToken_ = obstacles->OnObstacleRemoved.Add(this, &SpecialSetpiecePowerGrid::OnObstacleRemoved);
}

void SpecialSetpiecePowerGrid::OnDisable() {
  if (ObstacleManager* obstacles = subscribedObstacles_.Get()) obstacles->OnObstacleRemoved.Remove(removedToken_);
  subscribedObstacles_ = nullptr;
  removedToken_ = 0;
  // The token map holds bare addresses, so the rods are reached through their handles, and those
  // already gone are skipped.
  for (const Handle<ILightningRod>& entry : lightningRods)
    if (ILightningRod* rod = entry.Get())
      if (auto token = strikeTokens_.find(rod); token != strikeTokens_.end()) rod->OnStrike.Remove(token->second);
  strikeTokens_.clear();
}

void SpecialSetpiecePowerGrid::Start() {
  if (!lightningTemplate.Get())
    Log::Error("{0}: SpecialSetpiecePowerGrid.lightningTemplate is missing; the defenses feed the plant without arcs",
               DataPlace(*this));
  if (ObstacleManager* obstacles = obstacleManager.Get()) {
    for (const Handle<IObstacle>& d : obstacles->GetObstacles(::DisasterType::Tornado))
      windTurbines.emplace_back(dynamic_cast<WindTurbine*>(d.Get()));
    for (const Handle<IObstacle>& d : obstacles->GetObstacles(::DisasterType::Lightning))
      if (auto* rod = dynamic_cast<ILightningRod*>(d.Get())) {
        lightningRods.emplace_back(rod);
        // The token is stored under the rod's address so that OnObstacleRemoved can end the
        // subscription of just that rod.
        strikeTokens_[rod] = rod->OnStrike.Add([this](ILightningRod* r, int category) { OnStrike(r, category); });
      }
  } else {
    Log::Error("{0}: SpecialSetpiecePowerGrid.obstacleManager is missing; nothing feeds the plant", DataPlace(*this));
  }
  if (GameObject* view = powerGridView.Get()) view->SetActive(true);
}

void SpecialSetpiecePowerGrid::DescribeType(Reflect::TypeBuilder<SpecialSetpiecePowerGrid>& t) {
  t.Base<Component>();
  t.Field("lightningTemplate", &SpecialSetpiecePowerGrid::lightningTemplate);
  t.Field("gameState", &SpecialSetpiecePowerGrid::gameState);
  t.Field("obstacleManager", &SpecialSetpiecePowerGrid::obstacleManager);
  t.Field("powerGridView", &SpecialSetpiecePowerGrid::powerGridView);
  t.Field("tornadoPower", &SpecialSetpiecePowerGrid::tornadoPower);
  t.Field("lightningPower", &SpecialSetpiecePowerGrid::lightningPower);
  t.Field("powerDepletionRate", &SpecialSetpiecePowerGrid::powerDepletionRate);
  t.Field("maximumPower", &SpecialSetpiecePowerGrid::maximumPower);
  t.Field("plantOffset", &SpecialSetpiecePowerGrid::plantOffset);
  t.Field("power", &SpecialSetpiecePowerGrid::power);
}

REGISTER_TYPE(SpecialSetpiecePowerGrid)
