/*
 * Runs the arcade rules from three sources: building removals, tile statistics and two routines.
 * Each removal feeds the score, the combo and the damage tallies; Update turns the score into a
 * defense level, while the ramp routine spends the tallies on new defenses and lowers the price of
 * the next one. Start must fill the tallies and thresholds before the routines use them, and
 * IsOver is the shared condition that stops both. OverrideScore, at the end, is a separate
 * component that replaces the score when a game is won.
 */
#include "play/objectives/ArcadeObjectiveManager.h"

#include <algorithm>
#include <string>

#include "control/input/PlayerController.h"
#include "disasters/defenses/FireResponseManager.h"
#include "disasters/defenses/ObstacleManager.h"
#include "disasters/defenses/ObstacleSpawner.h"
#include "disasters/kinds/DataPlace.h"
#include "disasters/kinds/DisasterManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "foundation/events/ApplicationEvents.h"
#include "foundation/events/DependencyLocator.h"
#include "foundation/events/EventAggregator.h"
#include "foundation/persistence/SaveState.h"
#include "foundation/rules/EnumOrder.h"
#include "foundation/util/CollectionExtensions.h"
#include "play/objectives/GameScore.h"
#include "play/objectives/OverrideScore.h"
#include "play/state/GameState.h"
#include "toolkit/effects/EffectManager.h"
#include "world/buildings/BuildingManager.h"
#include "world/buildings/SimpleBuildingBehaviour.h"
#include "world/generation/CityGenerator.h"
#include "world/props/Billboard.h"
#include "world/props/PropManager.h"

// These lookups resolve again at each call, so no raw pointer is held between frames. The event
// subscriptions keep handles of their own.
City::BuildingManager* ArcadeObjectiveManager::Buildings() const { return DependencyLocator::Resolve(buildingManager); }
City::CityGenerator* ArcadeObjectiveManager::Generator() const { return DependencyLocator::Resolve(cityGenerator); }
::ObstacleManager* ArcadeObjectiveManager::Obstacles() const { return DependencyLocator::Resolve(obstacleManager); }
FireResponseManager* ArcadeObjectiveManager::FireResponse() const {
  return DependencyLocator::Resolve(fireResponseManager);
}
::DisasterManager* ArcadeObjectiveManager::Disasters() const { return DependencyLocator::Resolve(disasterManager); }
City::PropManager* ArcadeObjectiveManager::Props() const { return DependencyLocator::Resolve(propManager); }
::EffectManager* ArcadeObjectiveManager::Effects() const { return DependencyLocator::Resolve(effectManager); }

// --- Rules ---

int ArcadeObjectiveManager::PowerupOpportunityCount() const {
  const GameState* state = gameState.Get();
  // Without a game state the count is zero, which also ends the power-up routine at its first
  // test.
  if (!state) return 0;
  int count = 0;
  for (UpgradeType type : EnumMembersInOrder<UpgradeType>()) count += state->GetPowerupOpportunityCount(type);
  return count;
}

::DisasterType ArcadeObjectiveManager::GetDefenseFromDamageType(DamageType damageType) const {
  // Matches single kinds only: None or a combination of flags falls through to Tree.
  switch (damageType) {
    case DamageType::Ground: return DisasterType::Earthquake;
    case DamageType::Water: return DisasterType::Rain;
    case DamageType::Fire: {
      // Fire is answered by another airplane once none is left.
      FireResponseManager* fire = FireResponse();
      return fire && fire->AirplaneCount() > 0 ? DisasterType::Lightning : DisasterType::Fire;
    }
    case DamageType::Wind: return DisasterType::Tornado;
    case DamageType::Meteor: return DisasterType::Meteor;
    default: return DisasterType::Tree;
  }
}

bool ArcadeObjectiveManager::DamageCountExceedsObstacleThreshold(DamageType& type) const {
  // The limit is taken from the kind passed in and then applied to every kind. The ramp routine
  // polls with the same variable, so after a poll that finds nothing, the next one uses the
  // threshold of the kind that was leading.
  const auto threshold = spawnObstacleBuildingCount.find(type);
  const int limit = threshold != spawnObstacleBuildingCount.end() ? threshold->second : spawnObstacleBuildingCountMax;
  DamageType largest = DamageType::None;
  int largestTally = 0;
  for (DamageType kind : EnumMembersInOrder<DamageType>()) {
    const auto entry = destroyedBuildingDamageCount.find(kind);
    const int tally = entry != destroyedBuildingDamageCount.end() ? entry->second : 0;
    // Strictly above: with a limit of 50, a tally of 50 waits and 51 answers. The first kind in
    // enum order to exceed it wins, even if a later one has a larger tally.
    if (tally > limit) {
      type = kind;
      return true;
    }
    if (tally > largestTally) {  // the earlier kind keeps a tie
      largest = kind;
      largestTally = tally;
    }
  }
  type = largest;
  return false;
}

float ArcadeObjectiveManager::PopupScale(int link) const {
  // Link 1 gives 1.05 and link 20 gives 2.0; a maximum of 5 is reached at link 80. The inner max
  // keeps the upper bound from falling below 1, since std::clamp requires ordered bounds.
  return std::clamp(1.0f + 0.05f * static_cast<float>(link), 1.0f, std::max(maxPopupScale, 1.0f));
}

bool ArcadeObjectiveManager::HasActiveSetpiece() const {
  const ::DisasterManager* d = Disasters();
  return d && d->HasActiveSetpiece();
}

bool ArcadeObjectiveManager::IsOver() const {
  const GameState* state = gameState.Get();
  return (state && state->IsGameEnded()) || HasActiveSetpiece();
}

// --- Lifecycle ---

void ArcadeObjectiveManager::Start() {
  if (GameState* state = gameState.Get()) {
    const DisasterType chosen = SaveState::SetpieceDisaster();
    // The player's saved choice, with Volcano standing in for None. Billboards spawned later copy
    // this value.
    state->setpieceDisaster.SetValue(chosen == DisasterType::None ? DisasterType::Volcano : chosen);
  }
  // Every kind starts with an empty tally and the highest threshold; the ramp routine then adjusts
  // each threshold separately.
  for (DamageType kind : EnumMembersInOrder<DamageType>()) {
    destroyedBuildingDamageCount[kind] = 0;
    spawnObstacleBuildingCount[kind] = spawnObstacleBuildingCountMax;
  }
  StartRoutine(RampDefensesSequence());
  StartRoutine(SpawnPowerupsSequence());
}

void ArcadeObjectiveManager::Update() {
  // Runs before the IsOver test, because buildings that fall during the end period still use the
  // combo window.
  if (comboTimer > 0.0f) comboTimer -= Time::deltaTime();
  if (IsOver()) return;
  if (City::BuildingManager* b = Buildings()) {
    // Integer division: with 150 per level, 149 buildings give level 0, 150 give 1, and from 600
    // on the clamp holds it at 4. A divisor of zero means level 0.
    const int level = levelUpBuildingCount != 0 ? destroyedBuildingCount.Value() / levelUpBuildingCount : 0;
    b->defenseLevel.SetValue(std::clamp(level, 0, 4));
  }
}

void ArcadeObjectiveManager::OnEnable() {
  // The subscribed objects are remembered so that OnDisable removes the listeners from the same
  // ones, even if a lookup would give another by then.
  subscribedBuildings_ = Buildings();
  if (City::BuildingManager* b = subscribedBuildings_.Get())
    removedToken_ = b->OnBuildingRemoved.Add(this, &ArcadeObjectiveManager::OnBuildingRemoved);
  subscribedState_ = gameState;
  if (GameState* state = subscribedState_.Get())
    statisticsToken_ = state->tileStatistics.OnValueChanged.Add([this](const TileStatistics&) { OnTileStatistics(); });
}

void ArcadeObjectiveManager::OnDisable() {
  if (City::BuildingManager* b = subscribedBuildings_.Get()) b->OnBuildingRemoved.Remove(removedToken_);
  if (GameState* state = subscribedState_.Get()) state->tileStatistics.OnValueChanged.Remove(statisticsToken_);
  subscribedBuildings_ = nullptr;
  subscribedState_ = nullptr;
  removedToken_ = statisticsToken_ = 0;
}

// --- Counting ---

// Destructions during the end period still count; only a completed end
// stops the count.
void ArcadeObjectiveManager::OnBuildingRemoved(City::SimpleBuildingBehaviour* building) {
  if (!building) return;
  GameState* state = gameState.Get();
  if (state && state->IsGameEndComplete()) return;
  destroyedBuildingCount.SetValue(destroyedBuildingCount.Value() + 1);
  // Time left on the timer means this removal continues the combo; otherwise a new one starts at
  // 1.
  if (comboTimer > 0.0f) {
    ++destroyedBuildingCombo;
    highestCombo = std::max(highestCombo, destroyedBuildingCombo);
    // With the default of 10, links 10, 20, 30 and so on each add energy. The test for zero guards
    // the modulo.
    if (addBonusStrikesForCombos && bonusStrikeCombo != 0 && destroyedBuildingCombo % bonusStrikeCombo == 0 && state)
      state->AddStrikeEnergy(100);
  } else {
    destroyedBuildingCombo = 1;
    highestCombo = std::max(highestCombo, destroyedBuildingCombo);
  }
  // Renewed by every removal, so the window is measured from the latest one and not from the start
  // of the combo.
  comboTimer = comboTime;
  if (::EffectManager* effects = Effects()) {
    // Half the height plus one unit above the building's position: a height of 4 lifts the popup
    // by 3.
    const Vector3 at =
        building->transform().position() + Vector3::up() * (static_cast<float>(building->height) * 0.5f + 1.0f);
    effects->QueuePopup("+" + std::to_string(destroyedBuildingCombo), at, PopupScale(destroyedBuildingCombo));
  }
  // A destroyed defense weighs more in the damage tallies, but it still adds just 1 to the score
  // and to the combo.
  const int value = dynamic_cast<const IObstacle*>(building) ? obstacleDestroyedValue : 1;
  // A building last hit by two kinds of damage adds its full value to both tallies.
  for (DamageType flag : CollectionExtensions::GetFlags(building->LastDamageType()))
    if (flag != DamageType::None) destroyedBuildingDamageCount[flag] += value;
}

void ArcadeObjectiveManager::OnTileStatistics() {
  GameState* state = gameState.Get();
  // Until the end conditions are set, an empty schedule must not be taken for a finished city.
  if (!state || !state->endConditionsSet.Value() || state->IsGameEnded()) return;
  const City::CityGenerator* g = Generator();
  if (!g || g->ScheduledBuildings().empty()) state->EndGame(GameEndType::Win);
}

// --- Routines ---

Routine ArcadeObjectiveManager::RampDefensesSequence() {
  // Lives in the coroutine's frame, so the waiting lambda can hold a reference to it across
  // suspensions. It also carries the last kind into the next round.
  DamageType type = DamageType::None;
  for (;;) {
    if (IsOver()) co_return;
    // Past this time the leading kind is answered even below its threshold. If nothing has been
    // tallied, the kind is None and the defense a Tree.
    const float deadline = Time::time() + maxTimeBeforeSpawningNewObstacle;
    co_await WaitUntil(
        [this, &type, deadline] { return DamageCountExceedsObstacleThreshold(type) || Time::time() > deadline; });
    // The wait may have lasted many seconds, so the end of the game is tested again before
    // anything spawns.
    if (IsOver()) co_return;
    const DisasterType defense = GetDefenseFromDamageType(type);
    if (defense == DisasterType::Fire) {
      if (FireResponseManager* fire = FireResponse()) fire->SetAirplaneCount(fire->AirplaneCount() + 1);
    } else {
      ::ObstacleManager* obstacles = Obstacles();
      GameObject* instance = nullptr;
      if (!obstacles || !obstacles->TrySpawnObstacle(defense, instance, false, false) || !instance) {
        Log::Info("Failed to spawn defense of type {0}, backing off temporarily", Reflect::EnumName(defense));
        // Raises the price of this kind, for example from 50 to 55, and leaves its tally alone;
        // the next round begins with a fresh deadline.
        spawnObstacleBuildingCount[type] += spawnObstacleBuildingCountDecrement;
        continue;
      }
      // The next round waits for the introduction to finish, so defenses are introduced one at a
      // time.
      co_await ObstacleSpawner::IntroduceSequence(instance, Effects(), defense);
    }
    // May go below zero: a defense bought with more than the tally held.
    int& threshold = spawnObstacleBuildingCount[type];
    // The tally pays the current threshold before that is lowered: 51 against 50 leaves 1, and the
    // next answer needs more than 45. After a timeout, 12 against 50 leaves -38, which delays the
    // next answer to this kind.
    destroyedBuildingDamageCount[type] -= threshold;
    if (threshold > spawnObstacleBuildingCountMin) threshold -= spawnObstacleBuildingCountDecrement;
  }
}

Routine ArcadeObjectiveManager::SpawnPowerupsSequence() {
  // Once no opportunity is left at this test the routine ends for good; it does not resume if one
  // appears later.
  while (PowerupOpportunityCount() >= 1) {
    co_await WaitForSeconds(spawnPowerupsTimer);
    if (IsOver()) co_return;
    City::PropManager* props = Props();
    City::Billboard* billboard = nullptr;
    // There are never more billboards put up than opportunities counted at this moment; a failed
    // attempt just waits for the next interval.
    if (props && props->BillboardCount() < PowerupOpportunityCount() && props->TrySpawnBillboard(billboard) &&
        billboard)
      if (const GameState* state = gameState.Get()) billboard->setpieceDisaster = state->setpieceDisaster.Value();
  }
}

void ArcadeObjectiveManager::OnValidate() {
  ReportMissing("ArcadeObjectiveManager", {{"gameState", gameState.IsAssigned()}});
  const std::string where = DataPlace(*this);
  if (spawnObstacleBuildingCountMin > spawnObstacleBuildingCountMax)
    Log::Error("{0}: ArcadeObjectiveManager.spawnObstacleBuildingCountMin is above spawnObstacleBuildingCountMax",
               where);
  // Written as a negated comparison so that NaN is reported too.
  if (!(comboTime >= 0.0f)) Log::Error("{0}: ArcadeObjectiveManager.comboTime must not be negative", where);
}

void ArcadeObjectiveManager::DescribeType(Reflect::TypeBuilder<ArcadeObjectiveManager>& t) {
  t.Base<ObjectiveManager>();
  t.Field("cityGenerator", &ArcadeObjectiveManager::cityGenerator);
  t.Field("obstacleManager", &ArcadeObjectiveManager::obstacleManager);
  t.Field("fireResponseManager", &ArcadeObjectiveManager::fireResponseManager);
  t.Field("disasterManager", &ArcadeObjectiveManager::disasterManager);
  t.Field("propManager", &ArcadeObjectiveManager::propManager);
  t.Field("effectManager", &ArcadeObjectiveManager::effectManager);
  t.Field("playerController", &ArcadeObjectiveManager::playerController);
  t.Field("comboTime", &ArcadeObjectiveManager::comboTime);
  t.Field("addBonusStrikesForCombos", &ArcadeObjectiveManager::addBonusStrikesForCombos);
  t.Field("bonusStrikeCombo", &ArcadeObjectiveManager::bonusStrikeCombo);
  t.Field("levelUpBuildingCount", &ArcadeObjectiveManager::levelUpBuildingCount);
  t.Field("obstacleDestroyedValue", &ArcadeObjectiveManager::obstacleDestroyedValue);
  t.Field("spawnObstacleBuildingCountMax", &ArcadeObjectiveManager::spawnObstacleBuildingCountMax);
  t.Field("spawnObstacleBuildingCountMin", &ArcadeObjectiveManager::spawnObstacleBuildingCountMin);
  t.Field("spawnObstacleBuildingCountDecrement", &ArcadeObjectiveManager::spawnObstacleBuildingCountDecrement);
  t.Field("maxTimeBeforeSpawningNewObstacle", &ArcadeObjectiveManager::maxTimeBeforeSpawningNewObstacle);
  t.Field("spawnPowerupsTimer", &ArcadeObjectiveManager::spawnPowerupsTimer);
  // The member belongs to the base class, so its pointer has the base's type; the cast gives it
  // this class's type like the other fields.
  t.Field("maxPopupScale", static_cast<float ArcadeObjectiveManager::*>(&ArcadePopupScale::maxPopupScale));
  t.Field("destroyedBuildingCount", &ArcadeObjectiveManager::destroyedBuildingCount);
}

// --- The fixed score of a won level ---

void OverrideScore::OnEnable() {
  // Subscribing and unsubscribing must name the same object and method, so the two calls have to
  // change together.
  GlobalEventAggregator::GetEvent<GameOverEvent>().Subscribe({this, &OverrideScore::OnGameOver});
}

void OverrideScore::OnDisable() {
  GlobalEventAggregator::GetEvent<GameOverEvent>().Unsubscribe({this, &OverrideScore::OnGameOver});
}

void OverrideScore::OnGameOver(GameEndType type) {
  // Only the Win event sets the score; any other end type, WinComplete included, leaves it alone.
  if (type != GameEndType::Win) return;
  if (GameScore* s = DependencyLocator::Resolve(gameScore)) s->SetScore(score);
}

void OverrideScore::DescribeType(Reflect::TypeBuilder<OverrideScore>& t) {
  t.Base<Component>();
  t.Field("gameScore", &OverrideScore::gameScore);
  t.Field("score", &OverrideScore::score);
}

REGISTER_TYPE(ArcadeObjectiveManager)
REGISTER_TYPE(OverrideScore)
