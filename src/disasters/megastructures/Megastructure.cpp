/*
 * Runs the fight over one large building, from the first damage to the end of the level. Damage is
 * scaled in TakeDamage and taken from integrity; at zero it calls Destroy, whose hooks here lead
 * to DestroyMegastructure and then EndGame. The timer reaches EndGame from the other side, and
 * EndGame does nothing once the game has ended. Level events start the crane routine and refresh
 * the city-size modifier, so the subscriptions of OnEnable must stand before those events fire.
 */
#include "disasters/megastructures/Megastructure.h"

#include <cmath>

#include "disasters/defenses/ObstacleManager.h"
#include "disasters/kinds/DataPlace.h"
#include "disasters/kinds/DisasterManager.h"
#include "disasters/records/IObstacle.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/io/Log.h"
#include "engine/math/Mathf.h"
#include "engine/physics/MeshShatter.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeBuilder.h"
#include "foundation/events/DependencyLocator.h"
#include "foundation/rules/Constants.h"
#include "play/records/GameEnd.h"
#include "play/records/GrowthTracker.h"
#include "play/records/LevelEvents.h"
#include "play/records/LevelTimer.h"
#include "play/records/SetpieceSequence.h"
#include "toolkit/behaviours/ChangeLayerOnDelay.h"
#include "toolkit/effects/EffectManager.h"
#include "water/records/FluidContactHandler.h"
#include "world/buildings/BuildingManager.h"
#include "world/buildings/DestroyedBuildingView.h"
#include "world/buildings/InheritCrumbleEffect.h"
#include "world/props/CraneView.h"
#include "world/props/Sprinkler.h"

namespace {
// The located service is not stored in the handle, so an unset handle is looked up again on each
// call. The result can be null, and callers have to check for it.
template <class T>
T* Found(const Handle<T>& set) {
  if (T* t = set.Get()) return t;
  return DependencyLocator::Locate<T>().Get();
}
}  // namespace

IGameEnd* Megastructure::GameEnd() const { return Found(gameState); }
ILevelTimer* Megastructure::Timer() const { return Found(gameTimer); }
ISetpieceSequence* Megastructure::Setpiece() const { return Found(setpieceSequence); }
DisasterManager* Megastructure::Disasters() const { return Found(disasterManager); }
::EffectManager* Megastructure::Effects() const { return Found(effectManager); }
Rigidbody* Megastructure::OwnBody() const { return rigidbody_.Get(); }

Vector3 Megastructure::Position() const { return transform().position(); }

void Megastructure::Awake() {
  SimpleBuildingBehaviour::Awake();
  rigidbody_ = GetComponent<Rigidbody>();
}

void Megastructure::Start() { StartRoutine(ActivateSequence()); }

Routine Megastructure::ActivateSequence() {
  co_await NextFrame();
  for (const Handle<Rigidbody>& r : managedRigidbodies)
    if (Rigidbody* b = r.Get()) b->SetConstraints(RigidbodyConstraints::None);
  // Cranes attach one second apart; the first unset one ends the loop, so those after it are not
  // attached.
  for (const Handle<City::CraneView>& c : cranes) {
    City::CraneView* crane = c.Get();
    if (!crane) break;
    // Its cranes show the time left, not the repair: they go with the timer.
    crane->retractOnRepair = false;
    crane->Attach(*this);
    co_await WaitForSeconds(1.0f);
  }
}

void Megastructure::OnEnable() {
  // The service is remembered because Found may give a different one later, and the tokens belong
  // to this one.
  if (ILevelEvents* e = Found(levelEvents)) {
    subscribedEvents_ = e;
    initializedToken_ = e->Initialized().Add([this] { StartRoutine(RetractCranesSequence()); });
    statisticsToken_ = e->TileStatisticsChanged().Add([this] { UpdateCitySize(); });
  }
  if (ILevelTimer* t = Timer()) {
    subscribedTimer_ = t;
    timerToken_ = t->OnStateChanged.Add([this](int state) { OnTimerState(state); });
  }
}

void Megastructure::OnDisable() {
  if (ILevelEvents* e = subscribedEvents_.Get()) {
    e->Initialized().Remove(initializedToken_);
    e->TileStatisticsChanged().Remove(statisticsToken_);
  }
  if (ILevelTimer* t = subscribedTimer_.Get()) t->OnStateChanged.Remove(timerToken_);
  subscribedEvents_ = nullptr;
  subscribedTimer_ = nullptr;
}

void Megastructure::FixedUpdate() { Damp(); }

// Runs each physics step: a speed of 10 becomes 9, then 8.1, so pushes die out quickly without
// freezing the body.
void Megastructure::Damp() {
  if (Rigidbody* b = OwnBody()) b->SetVelocity(b->velocity() * 0.9f);
}

void Megastructure::TakeDamage(float damage, DamageType damageType) {
  if (integrity <= 0.0f) return;
  if (IGameEnd* g = GameEnd(); g && g->IsGameEnded()) return;
  // Negative damage is a heal and skips the modifiers. For a real hit the factors multiply: 10
  // points with a weakness factor of 2, a manager modifier of 0.5 and a city modifier of 1.5 take
  // 15.
  if (damage > 0.0f) {
    // What its debris shows it died of.
    if (damageType != DamageType::None) {
      SetLastDamageType(damageType);
      SetLastDamageTime(Time::time());
    }
    if ((damageType & weakness) == weakness) damage *= weaknessDamageMultiplier;
    if (City::BuildingManager* m = buildingManager.Get()) damage *= m->DamageModifier();
    damage *= citySizeDamageModifier;
  }
  integrity -= damage;
  Tint();
  if (integrity <= 0.0f) {
    Destroy(Vector3::zero());
    return;
  }
  // The flag is set before the routine starts, so further fire hits during the extinguishing do
  // not start a second one.
  if ((damageType & DamageType::Fire) == DamageType::Fire && sprinkler.Get() && !extinguishing_) {
    extinguishing_ = true;
    StartRoutine(ExtinguishSequence());
  }
}

Routine Megastructure::ExtinguishSequence() {
  if (City::Sprinkler* s = sprinkler.Get()) s->SetIsOn(true);
  co_await WaitForSeconds(1.5f);
  for (;;) {
    // The burning tiles are asked for again after each pass, since new fires may start during the
    // waits. The manager and the sprinkler are looked up anew after a wait because they may be
    // gone by then.
    DisasterManager* d = Disasters();
    if (!d || !d->IsOnFire(*this)) break;
    for (City::MapTile tile : d->GetBurningTiles(*this)) {
      if (DisasterManager* still = Disasters()) still->ExtinguishFire(tile, true);
      co_await WaitForSeconds(Random::Range(0.0f, 0.1f));
    }
  }
  co_await WaitForSeconds(1.5f);
  if (City::Sprinkler* s = sprinkler.Get()) s->SetIsOn(false);
  extinguishing_ = false;
}

void Megastructure::UpdateCitySize() {
  IGrowthTracker* tracker = Found(growthTracker);
  if (!tracker) return;
  const float coverage = tracker->CoveragePercent();
  const float win = tracker->WinPercentage(), lose = tracker->LosePercentage();
  // With a win mark of 20 and a lose mark of 80, a coverage of 50 gives (50 - 20) / (80 - 20) =
  // 0.5, and 20 or less gives 0. Equal marks would divide by zero, so they count as 0.
  const float ratio = win == lose ? 0.0f : Mathf::Clamp01((coverage - win) / (lose - win));
  isWinning = coverage < win;
  citySizeDamageModifier = damageModifierRange.Lerp(ratio);
}

void Megastructure::OnTimerState(int state) {
  if (state == ILevelTimer::Disabled) EndGame(GameEndType::Lose);
}

void Megastructure::EndGame(GameEndType type) {
  IGameEnd* g = GameEnd();
  if (!g || g->IsGameEnded()) return;
  // The heal must come before g->EndGame, as TakeDamage does nothing once the game has ended. At
  // integrity 30 of 100 the damage is -70, which brings it back to 100; at zero integrity
  // TakeDamage returns and nothing is healed.
  if (static_cast<int>(type) <= static_cast<int>(GameEndType::LoseComplete))
    TakeDamage(integrity - maxIntegrity, DamageType::None);
  if (ISetpieceSequence* s = Setpiece()) s->Activate(type);
  g->EndGame(type);
}

Routine Megastructure::RetractCranesSequence() {
  ILevelTimer* timer = Timer();
  if (!timer) co_return;
  const float duration = timer->RemainingTime();
  co_await WaitForSeconds(std::max(timer->StartDelay(), static_cast<float>(cranes.size())));
  const int n = static_cast<int>(cranes.size());
  if (n <= 0) co_return;
  const float step = duration / static_cast<float>(n);
  // Cranes go from the back of the list, so erasing one leaves the lower indices valid. With 4
  // cranes and 120 seconds the step is 30: they retract at 90, 60, 30 and 0 seconds left. Should
  // the timer vanish, the wait ends and the crane goes.
  for (int i = n - 1; i >= 0; --i) {
    const float at = step * static_cast<float>(i);
    co_await WaitWhile([this, at] {
      ILevelTimer* t = Timer();
      return t && t->RemainingTime() > at;
    });
    if (static_cast<size_t>(i) < cranes.size()) {
      if (City::CraneView* c = cranes[static_cast<size_t>(i)].Get()) c->Retract();
      cranes.erase(cranes.begin() + i);
    }
  }
}

bool Megastructure::AcceptsDestroy(const Vector3& /*position*/) { return integrity <= 0.0f; }

void Megastructure::DestroyBuilding(const Vector3& position) { DestroyMegastructure(position); }

void Megastructure::DestroyMegastructure(const Vector3& position) {
  if (integrity > 0.0f) return;
  for (const Handle<City::CraneView>& c : cranes)
    if (City::CraneView* crane = c.Get()) crane->Destroy();
  if (GameObject* b = body.Get()) {
    auto* shatter = b->GetComponent<MeshShatter>();
    if (!shatter) shatter = b->AddComponent<MeshShatter>();
    // The mass is read before the building's own rigidbody is removed below, so the debris weighs
    // as much as the building did.
    const float mass = OwnBody() ? OwnBody()->mass() : 1.0f;
    Rigidbody* own = b->GetComponent<Rigidbody>();
    if (!own) own = b->AddComponent<Rigidbody>();
    own->SetMass(mass);
    if (Rigidbody* mine = OwnBody(); mine && mine != own) {
      Object::Destroy(mine);
      rigidbody_ = nullptr;
    }
    b->transform().SetParent(transform().parent(), true);
    b->SetLayer(static_cast<int>(Constants::Layers::Destroyed));
    if (!b->GetComponent<ChangeLayerOnDelay>()) b->AddComponent<ChangeLayerOnDelay>();
    auto* view = b->GetComponent<City::DestroyedBuildingView>();
    if (!view) view = b->AddComponent<City::DestroyedBuildingView>();
    view->SetLastDamageType(LastDamageType());
    // A zero position means none was given, as in the call from TakeDamage; the break then starts
    // at the building itself.
    const Vector3 at = position.sqrMagnitude() < 1e-10f ? transform().position() : position;
    if (crumble) {
      shatter->sendPostSplitMessage = true;
      if (!b->GetComponent<City::InheritCrumbleEffect>()) b->AddComponent<City::InheritCrumbleEffect>();
    }
    shatter->Shatter(at);
  }
  if (auto* self = dynamic_cast<IObstacle*>(this))
    if (ObstacleManager* registry = Found(obstacleManager)) registry->Remove(*self);
  for (FluidContactHandler* h : gameObject()->GetComponentsInChildren<FluidContactHandler>(true))
    h->gameObject()->SetActive(false);
  if (City::Sprinkler* s = sprinkler.Get()) s->SetIsOn(false);
  // Goes through the virtual EndGame, so a derived class can give the destruction another outcome.
  EndGame(GameEndType::Win);
}

void Megastructure::OnValidate() {
  if (!body.IsAssigned()) Log::Error("{0}: Megastructure.body is missing", DataPlace(*this));
  // A NaN here would pass through citySizeDamageModifier into integrity, and since comparisons
  // with NaN are false, the test for zero integrity could no longer succeed.
  for (const Keyframe& k : damageModifierRange.curve.keys)
    if (!std::isfinite(k.time) || !std::isfinite(k.value))
      Log::Error("{0}: Megastructure.damageModifierRange has a non-finite key", DataPlace(*this));
  if (!std::isfinite(damageModifierRange.min) || !std::isfinite(damageModifierRange.max))
    Log::Error("{0}: Megastructure.damageModifierRange is not finite", DataPlace(*this));
}

// gameState, gameTimer, growthTracker and levelEvents are left out, as they are set at run time or
// located; citySizeDamageModifier and isWinning are computed by UpdateCitySize.
void Megastructure::DescribeType(Reflect::TypeBuilder<Megastructure>& t) {
  t.Base<City::SimpleBuildingBehaviour>();
  t.Field("obstacleManager", &Megastructure::obstacleManager);
  t.Field("disasterManager", &Megastructure::disasterManager);
  t.Field("effectManager", &Megastructure::effectManager);
  t.Field("setpieceSequence", &Megastructure::setpieceSequence);
  t.Field("body", &Megastructure::body);
  t.Field("cranes", &Megastructure::cranes);
  t.Field("sprinkler", &Megastructure::sprinkler);
  t.Field("managedRigidbodies", &Megastructure::managedRigidbodies);
  t.Field("weakness", &Megastructure::weakness);
  t.Field("weaknessDamageMultiplier", &Megastructure::weaknessDamageMultiplier);
  t.Field("damageModifierRange", &Megastructure::damageModifierRange);
}

REGISTER_TYPE(Megastructure)
