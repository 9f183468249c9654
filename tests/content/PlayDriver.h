#pragma once
// A small player for headless runs. It earns strikes by planting trees when
// the level charges for them (charging fully before a big release), clicks
// through the introduction's tutorials, and aims the level's disasters
// through the disaster cursor as a pointer would, until the level has
// ended: at the megastructure (the power plant through its lightning rods),
// at the defenses its tasks eliminate, at its typed targets with their own
// disaster once a defense of that kind beside them is struck down (those
// whose disaster harms no other target first), or else at the building it
// need not protect that no defense of the disaster's kind covers (the
// largest, or for an earthquake the one with the most around it). Near
// another target that wants other damage, or a building to protect, it
// starts small and grows the release while the aim stands, and it keeps
// fires, discs and floods released at a defense off the targets beside it.
// The tower, which only water opens to harm, takes meteors released under
// its rain.
#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <vector>

#include "LevelRun.h"
#include "control/input/PlayerController.h"
#include "disasters/kinds/Disaster.h"
#include "disasters/kinds/DisasterManager.h"
#include "disasters/megastructures/LaunchPadMegastructure.h"
#include "disasters/megastructures/Megastructure.h"
#include "disasters/megastructures/PlantMegastructure.h"
#include "disasters/megastructures/TowerMegastructure.h"
#include "disasters/records/IObstacle.h"
#include "foundation/persistence/SessionDetails.h"
#include "foundation/rules/GameExtensions.h"
#include "foundation/rules/Helpers.h"
#include "play/objectives/CustomObjectiveManager.h"
#include "play/objectives/TargetProgressTracker.h"
#include "screens/tutorial/TutorialManager.h"
#include "world/buildings/SimpleBuildingBehaviour.h"
#include "world/terrain/WorldBehaviour.h"

struct PlayOutcome {
  GameEndType end = GameEndType::None;
  float seconds = 0.0f;  // game time to the completed end
  int releases = 0;
  std::optional<int> stars;  // the stored record's score
};

class PlayDriver {
 public:
  PlayDriver(Engine& engine, GameState& state) : engine_(engine), state_(state) {}

  // Plays until the completed end or `limit` seconds of game time, in steps
  // of `dt` (a coarse step fast-forwards the level).
  PlayOutcome Play(float limit, float dt = 1.0f / 20.0f) {
    PlayOutcome out;
    // A story win may move the run on to the day it unlocks: the record is
    // read for the level played.
    const int city = SaveState::City(), level = SaveState::Level();
    player_ = FindFirstObjectOfType<PlayerController>();
    buildings_ = FindFirstObjectOfType<City::BuildingManager>();
    world_ = FindFirstObjectOfType<City::WorldBehaviour>();
    disasters_ = FindFirstObjectOfType<DisasterManager>();
    obstacles_ = FindFirstObjectOfType<ObstacleManager>();
    TutorialManager* tutorials = FindFirstObjectOfType<TutorialManager>();
    float t = 0.0f;
    for (; t < limit && !state_.IsGameEndComplete(); t += dt) {
      engine_.Step(dt);
      // A shown tutorial holds the game: its skip button, as a player would.
      if (tutorials && tutorials->IsRunning()) {
        tutorials->Skip();
        continue;
      }
      if (!player_ || state_.IsGameEnded()) continue;
      // While a disaster runs the driver waits, but for a wet meteor: one
      // released under rain carries its water to the aim.
      const bool busy = disasters_ && disasters_->HasAnyActive(false);
      if (busy && !RainOnly()) continue;
      const std::optional<Shot> shot = Aim();
      if (!shot || (busy && !shot->wet)) continue;
      const bool manual = state_.levelConfiguration.strikeMode == StrikeMode::Manual;
      if (state_.StrikeCount() < WantedStrikes(*shot) && manual && PlantTree()) continue;
      if (state_.StrikeCount() < 1) continue;
      if (Release(*shot)) ++out.releases;
    }
    out.end = state_.gameEnd;
    out.seconds = t;
    if (const std::optional<SessionDetails> record = SaveState::Load<SessionDetails>(city, level))
      out.stars = record->score;
    return out;
  }

 private:
  // Where to release and with what: `wanted` the damage the aim asks for,
  // `avoid` a disaster the aim stops (a defense of that kind), `small` a
  // release that starts at category 1 and grows with each one at the same
  // `key` (what is aimed at), `roof` a building's top (meteors come in at
  // a slant and are aimed where a pointer meets the building), `wet` an
  // aim that needs water with its blow (rain first, then a meteor under it).
  struct Shot {
    Vector3 at;
    DamageType wanted = DamageType::None;
    DisasterType avoid = DisasterType::None;
    bool small = false;
    std::optional<Vector3> roof;
    const void* key = nullptr;
    bool wet = false;
    bool atDefense = false;  // `avoid` is the kind of the defense aimed at
  };

  static constexpr float kNearTarget = 24.0f;
  static constexpr float kNearPad = 24.0f;
  static constexpr int kShotsPerBuilding = 3;
  // A meteor's fires and fireballs spread this far to the targets beside
  // its aim; its blast reaches less far.
  static constexpr float kNearFire = 16.0f;
  static constexpr float kNearBlast = 12.0f;
  static constexpr float kDebrisReach = 6.0f;
  // Bolts at a target before its rod is knocked down whatever stands near.
  static constexpr int kBoltsAtRod = 6;

  static bool SingleDamage(DamageType d) {
    const int v = static_cast<int>(d);
    return v > 0 && (v & (v - 1)) == 0;
  }

  static Vector3 Roof(const City::SimpleBuildingBehaviour& b) {
    return b.transform().position() + Vector3::up() * (static_cast<float>(b.height) * 0.5f);
  }

  // The point on the ground under a building's or a defense's centre, as a
  // pointer picks it: a release aimed in the air falls short of it.
  Vector3 Ground(Vector3 at) const {
    if (!world_) return at;
    at.y = world_->GetWorldPositionFromTile(world_->GetTileFromWorldPosition(at)).y;
    return at;
  }

  // Standing targets other than `except` within reach of `at`: typed ones
  // (but those that want `harmless`, the damage of the aim), or (`protect`)
  // the ones to keep standing.
  bool NearTarget(const Vector3& at, bool protect, const City::SimpleBuildingBehaviour* except = nullptr,
                  float reach = kNearTarget, DamageType harmless = DamageType::None) const {
    for (TargetProgressTracker* tracker : FindObjectsOfType<TargetProgressTracker>())
      for (City::SimpleBuildingBehaviour* b : tracker->Targets()) {
        if (!b || b == except || b->IsDestroyed()) continue;
        const DamageType type = tracker->GetTargetType(*b);
        if ((type == DamageType::None) == protect && (protect || type != harmless) &&
            (b->transform().position() - at).magnitude() < reach)
          return true;
      }
    return false;
  }

  // Rain alone is falling (the window for a wet meteor).
  bool RainOnly() const {
    if (!disasters_ || !disasters_->HasActive(DisasterType::Rain)) return false;
    for (DisasterType t :
         {DisasterType::Earthquake, DisasterType::Meteor, DisasterType::Tornado, DisasterType::Lightning})
      if (disasters_->HasActive(t)) return false;
    return true;
  }

  // The disaster for a shot: the one whose damage it asks for, else the
  // next available core disaster in turn that the aim does not stop and no
  // working defense of its kind covers (the last in turn whatever covers
  // it); every other shot at a defense is lightning, which disables it,
  // and a lightning rod takes a meteor. A wet aim: rain, then meteors.
  DisasterType Choose(const Shot& shot) {
    const AvailableDisasters available = state_.availableDisasters.Value();
    if (shot.wet && GameExtensions::IsAvailable(available, DisasterType::Meteor) &&
        GameExtensions::IsAvailable(available, DisasterType::Rain))
      return disasters_ && disasters_->HasActive(DisasterType::Rain) ? DisasterType::Meteor : DisasterType::Rain;
    if (SingleDamage(shot.wanted)) {
      const DisasterType t = Helpers::GetDisasterType(shot.wanted);
      if (GameExtensions::IsAvailable(available, t)) return t;
    }
    const bool defense = shot.atDefense;
    if (defense && shot.avoid == DisasterType::Lightning &&
        GameExtensions::IsAvailable(available, DisasterType::Meteor))
      return DisasterType::Meteor;
    if (defense && shot.avoid != DisasterType::Lightning && !Burns(shot.at) && (defenseShots_++ % 2) == 0 &&
        GameExtensions::IsAvailable(available, DisasterType::Lightning))
      return DisasterType::Lightning;
    static constexpr DisasterType kOrder[] = {DisasterType::Earthquake, DisasterType::Meteor, DisasterType::Tornado,
                                              DisasterType::Lightning, DisasterType::Rain};
    // A first pass spares the targets beside a defense from every disaster
    // whose fires, disc or flood would reach them; a second, as before,
    // takes rain or whatever covers the aim as the last in turn.
    for (int pass = 0; pass < 2; ++pass)
      for (int i = 0; i < 5; ++i) {
        const DisasterType t = kOrder[(turn_ + i) % 5];
        const bool last = i == 4;
        // A meteor's fires spread to the targets beside a defense; rain
        // seldom brings a defense down.
        if (defense && t == DisasterType::Meteor && Fires(shot.at)) continue;
        if (defense && t == DisasterType::Rain && !last) continue;
        if (defense && pass == 0 &&
            ((t == DisasterType::Lightning && Burns(shot.at)) || (t == DisasterType::Earthquake && Quakes(shot.at)) ||
             (t == DisasterType::Rain && NearTarget(shot.at, false, nullptr, kNearTarget, DamageType::Water))))
          continue;
        if (t != shot.avoid && GameExtensions::IsAvailable(available, t) &&
            !(obstacles_ && !last && obstacles_->GetClosest(t, shot.at, true, true))) {
          turn_ = (turn_ + i + 1) % 5;
          return t;
        }
      }
    return DisasterType::None;
  }

  // Fires at `at` would spread to a target that wants other damage.
  bool Burns(const Vector3& at) const { return NearTarget(at, false, nullptr, kNearFire, DamageType::Fire); }

  // A meteor at `at` would harm a target: its blast any, its fires one
  // that wants other damage than fire.
  bool Fires(const Vector3& at) const { return NearTarget(at, false, nullptr, kNearBlast) || Burns(at); }

  // How far a damage's disaster strays from its aim, in rank.
  static int Wander(DamageType d) {
    switch (d) {
      case DamageType::Ground: return 0;
      case DamageType::Fire: return 1;
      case DamageType::Meteor: return 2;
      case DamageType::Water: return 3;
      default: return 4;
    }
  }

  // A typed target behind a working defense of its own kind: first that
  // defense, with another disaster; then the target with its own. A
  // lightning rod takes every bolt inside its reach: a meteor brings it
  // down where its fall and its fires reach no target, else bolts at the
  // target try to wear it down first. A water target drowns in rain.
  // Releases start small only where they would reach another target that
  // wants other damage: targets of one kind fall to full ones together.
  Shot AimAtTarget(const City::SimpleBuildingBehaviour& b, DamageType type) const {
    const Vector3 at = b.transform().position();
    const bool near = NearTarget(at, false, &b, kNearTarget, type);
    if (SingleDamage(type) && obstacles_) {
      const DisasterType kind = Helpers::GetDisasterType(type);
      if (IObstacle* defense = obstacles_->GetClosest(kind, at, true, true)) {
        // A rod is knocked down only where its fall and its fires reach
        // no target.
        const bool rod = kind == DisasterType::Lightning;
        const bool fires = Fires(defense->Position());
        if (!rod || !fires || ShotsAt(&b) >= kBoltsAtRod)
          return Shot{defense->Position(), DamageType::None, kind, fires, defense->Position(), defense, false, true};
      }
    }
    return Shot{at, type, DisasterType::None, near, Roof(b), &b};
  }

  std::optional<Shot> Aim() {
    GameObject* mega = obstacles_ ? obstacles_->MegastructureObject() : nullptr;
    const auto* m = obstacles_ ? dynamic_cast<const Megastructure*>(obstacles_->Megastructure()) : nullptr;
    // The launch pad is won by the city falling before the countdown ends;
    // the pad itself must stand.
    if (dynamic_cast<const LaunchPadMegastructure*>(m)) mega = nullptr;
    if (mega) {
      // The power plant falls to the power its lightning rods feed it.
      if (dynamic_cast<const PlantMegastructure*>(m))
        for (const Handle<IObstacle>& o : obstacles_->GetObstacles(DisasterType::Lightning))
          if (const IObstacle* rod = o.Get())
            return Shot{rod->Position(), DamageType::Fire, DisasterType::None, false, std::nullopt, rod};
      // The tower shrugs off every blow until water overwhelms it: wet
      // meteors. Rain wears the others down too slowly for the clock:
      // the others in turn, rain left out.
      const bool tower = dynamic_cast<const TowerMegastructure*>(m) != nullptr;
      // A missile launcher beside the tower shoots its meteors down: it
      // goes first, with another disaster.
      if (tower && obstacles_)
        if (IObstacle* launcher =
                obstacles_->GetClosest(DisasterType::Meteor, mega->transform().position(), true, true))
          return Shot{
              launcher->Position(), DamageType::None, DisasterType::Meteor, true, std::nullopt, launcher, false, true};
      DamageType weakness = m ? m->weakness : DamageType::None;
      if (weakness == DamageType::Water) weakness = DamageType::None;
      return Shot{mega->transform().position(), weakness, DisasterType::Rain, false, std::nullopt, m, tower};
    }
    // A task list: its defenses to eliminate first, then the damage it
    // counts; under a limit of destruction only small releases at them.
    bool limited = false;
    DamageType counted = DamageType::None;
    if (auto* custom = dynamic_cast<CustomObjectiveManager*>(state_.objectiveManager.Get())) {
      for (const Task& task : custom->Tasks()) limited = limited || task.directive == Task::Directive::DestroyLessThan;
      for (const Task& task : custom->Tasks()) {
        if (task.state.Value() == Result::Pass) continue;
        if (task.directive == Task::Directive::EliminateObstacles && obstacles_) {
          const DisasterType kind = Helpers::GetDisasterType(task.damageType);
          for (const Handle<IObstacle>& o : obstacles_->GetObstacles(kind))
            if (const IObstacle* defense = o.Get())
              return Shot{defense->Position(), DamageType::None, kind, limited, std::nullopt, defense, false, true};
        }
        if (task.directive == Task::Directive::DestroyMoreThan && counted == DamageType::None)
          counted = task.damageType;
      }
    }
    // Typed targets: first those no release at them harms another target,
    // then by how closely their disaster keeps to its aim (a tornado, which
    // wanders into the neighbours, last).
    std::vector<TargetProgressTracker*> trackers = FindObjectsOfType<TargetProgressTracker>();
    const City::SimpleBuildingBehaviour* next = nullptr;
    DamageType nextType = DamageType::None;
    int nextRank = 0;
    for (TargetProgressTracker* tracker : trackers)
      for (City::SimpleBuildingBehaviour* b : tracker->Targets()) {
        // One whose integrity is gone is falling already: nothing more at it.
        const DamageType type =
            b && !b->IsDestroyed() && b->integrity > 0.0f ? tracker->GetTargetType(*b) : DamageType::None;
        if (type == DamageType::None) continue;
        const int rank = (NearTarget(b->transform().position(), false, b, kNearTarget, type) ? 10 : 0) + Wander(type);
        if (!next || rank < nextRank) {
          next = b;
          nextType = type;
          nextRank = rank;
        }
      }
    if (next) return AimAtTarget(*next, nextType);
    if (limited) return std::nullopt;
    // The largest standing building that is no target, that no defense of
    // the disaster's kind covers, and that has not stood up to a few
    // releases already; the disasters in turn (rain wears too slowly).
    auto isTarget = [&](const City::SimpleBuildingBehaviour& b) {
      return std::any_of(trackers.begin(), trackers.end(), [&](TargetProgressTracker* t) { return t->IsTarget(b); });
    };
    static constexpr DamageType kDamage[] = {DamageType::Ground, DamageType::Meteor, DamageType::Wind,
                                             DamageType::Fire};
    const AvailableDisasters available = state_.availableDisasters.Value();
    for (int i = 0; i < 4; ++i) {
      const DamageType damage = SingleDamage(counted) ? counted : kDamage[(turn_ + i) % 4];
      const DisasterType kind = Helpers::GetDisasterType(damage);
      if (!GameExtensions::IsAvailable(available, kind)) continue;
      // A tornado wanders into the launch pad, its rocket draws bolts, and
      // a meteor's fires throw fireballs onto it.
      const bool pad = dynamic_cast<const LaunchPadMegastructure*>(m) != nullptr;
      if ((kind == DisasterType::Tornado || kind == DisasterType::Lightning || kind == DisasterType::Meteor) && pad)
        continue;
      // An earthquake at the building with the most standing around it
      // within its disc; the others at the largest building.
      const Disaster* quake = kind == DisasterType::Earthquake && disasters_
                                  ? disasters_->TemplateDisaster(DisasterType::Earthquake)
                                  : nullptr;
      const float disc = quake ? quake->GetRadius(std::clamp(state_.maxStrikeCount.Value(), 1, 5)) : 0.0f;
      const auto worth = [&](const City::SimpleBuildingBehaviour& b) {
        int area = 0;
        if (disc > 0.0f)
          for (City::SimpleBuildingBehaviour* o : buildings_->Buildings())
            if (o && !o->IsDestroyed() && !isTarget(*o) &&
                (o->transform().position() - b.transform().position()).magnitude() < disc)
              area += o->width * o->length;
        return std::max(area, b.width * b.length);
      };
      City::SimpleBuildingBehaviour* best = nullptr;
      int bestWorth = 0;
      for (City::SimpleBuildingBehaviour* b :
           buildings_ ? buildings_->Buildings() : std::vector<City::SimpleBuildingBehaviour*>{}) {
        if (!b || b->IsDestroyed() || isTarget(*b) || ShotsAt(b) >= kShotsPerBuilding) continue;
        if (m && b->gameObject() == obstacles_->MegastructureObject()) continue;
        // Nothing goes down beside the pad: its fires and debris reach it.
        if (pad && (b->transform().position() - obstacles_->MegastructureObject()->transform().position()).magnitude() <
                       kNearPad + disc)
          continue;
        if (obstacles_ && obstacles_->GetClosest(kind, b->transform().position(), true, true)) continue;
        if (const int w = worth(*b); !best || w > bestWorth) {
          best = b;
          bestWorth = w;
        }
      }
      if (best) return Shot{best->transform().position(), damage, DisasterType::None, false, Roof(*best), best};
    }
    // With rain alone (the introduction's last stage): the lowest building,
    // where the water gathers first.
    if (GameExtensions::IsAvailable(available, DisasterType::Rain) && world_ && buildings_) {
      City::SimpleBuildingBehaviour* lowest = nullptr;
      int lowestOver = 0;
      for (City::SimpleBuildingBehaviour* b : buildings_->Buildings()) {
        if (!b || b->IsDestroyed() || isTarget(*b) || ShotsAt(b) >= kShotsPerBuilding) continue;
        const int over = world_->GetTileHeightOverWaterLineByKey(b->PositionKey());
        if (!lowest || over < lowestOver) {
          lowest = b;
          lowestOver = over;
        }
      }
      if (lowest)
        return Shot{lowest->transform().position(), DamageType::Water, DisasterType::None, false, std::nullopt, lowest};
    }
    shotsAt_.clear();
    return std::nullopt;
  }

  int ShotsAt(const void* key) const {
    const auto it = shotsAt_.find(key);
    return it == shotsAt_.end() ? 0 : it->second;
  }

  // The category of a shot: all the strikes a player would charge, or for
  // a small one 1, growing every second release at the same aim; 1 beside
  // a building to protect.
  int Category(const Shot& shot) const {
    const int full = std::clamp(state_.maxStrikeCount.Value(), 1, PlayerController::kMaxCategory);
    if (NearTarget(shot.at, true)) return 1;
    // The launch pad must outlast the city: small releases beside it.
    if (obstacles_ && dynamic_cast<const LaunchPadMegastructure*>(obstacles_->Megastructure()))
      if (const GameObject* pad = obstacles_->MegastructureObject())
        if ((pad->transform().position() - shot.at).magnitude() < kNearPad) return 1;
    if (shot.small) return std::min(full, std::max(1 + ShotsAt(shot.key) / 2, Reach(shot, full)));
    return full;
  }

  // An earthquake keeps to its disc, and what it brings down falls a little
  // beyond: the largest category whose disc and debris spare every other
  // target that wants other damage than the ground (0 where even the
  // smallest would not, or no earthquake is to be had).
  int QuakeReach(const Vector3& at, const void* except, int full) const {
    const Disaster* model = disasters_ ? disasters_->TemplateDisaster(DisasterType::Earthquake) : nullptr;
    if (!model) return 0;
    float clear = std::numeric_limits<float>::max();
    for (TargetProgressTracker* tracker : FindObjectsOfType<TargetProgressTracker>())
      for (City::SimpleBuildingBehaviour* b : tracker->Targets())
        if (b && b != except && !b->IsDestroyed() && tracker->GetTargetType(*b) != DamageType::Ground)
          // A tile is two units: the footprint's half reaches `width` units.
          clear = std::min(
              clear, (b->transform().position() - at).magnitude() - static_cast<float>(std::max(b->width, b->length)));
    for (int c = full; c >= 1; --c)
      if (model->GetRadius(c) + kDebrisReach <= clear) return c;
    return 0;
  }

  int Reach(const Shot& shot, int full) const {
    return shot.wanted == DamageType::Ground ? std::max(QuakeReach(shot.at, shot.key, full), 1) : 0;
  }

  // Even the smallest earthquake at `at` would harm a target.
  bool Quakes(const Vector3& at) const { return disasters_ && QuakeReach(at, nullptr, 1) == 0; }

  int WantedStrikes(const Shot& shot) const {
    return state_.levelConfiguration.strikeMode == StrikeMode::Manual ? Category(shot) : 1;
  }

  bool Release(const Shot& shot) {
    const DisasterType type = Choose(shot);
    if (type == DisasterType::None) return false;
    const int category = std::min(Category(shot), state_.StrikeCount());
    if (shot.key) ++shotsAt_[shot.key];
    turn_ = (turn_ + 1) % 4;
    player_->disasterType.SetValue(type);
    player_->category.SetValue(std::clamp(category, PlayerController::kMinCategory, PlayerController::kMaxCategory));
    const Vector3 at = type == DisasterType::Meteor && shot.roof ? *shot.roof : Ground(shot.at);
    player_->Activate(InputType::Mouse, at, Vector3::up());
    player_->Deactivate(InputType::Mouse, true, Vector3::zero(), Vector3::zero(), true);
    return true;
  }

  // One tree on the next free dry tile, as a pointer planting by hand; a
  // few tiles more where a tree defense refuses it. True when it earned.
  bool PlantTree() {
    if (!world_ || !buildings_ || !GameExtensions::IsAvailable(state_.availableDisasters.Value(), DisasterType::Tree))
      return false;
    const int t = world_->tileMapSize();
    for (int tries = 0, attempts = 0; tries < t * t && attempts < 16; ++tries) {
      const int key = (plantKey_ = (plantKey_ + 37) % (t * t));
      const int x = key % t, y = key / t;
      if (x < 1 || y < 1 || x >= t - 1 || y >= t - 1 || buildings_->DoesTileHaveBuilding(x, y) ||
          !world_->IsTileAboveWaterLine(x, y))
        continue;
      player_->disasterType.SetValue(DisasterType::Tree);
      const Vector3 at = world_->GetWorldPositionFromTile(x, y);
      player_->lastPlantTime = -1.0f;
      player_->Activate(InputType::Mouse, at, Vector3::up());
      const int before = state_.strikeEnergy.Value();
      player_->Deactivate(InputType::Mouse, true, Vector3::zero(), Vector3::zero(), true);
      if (state_.strikeEnergy.Value() > before) return true;
      ++attempts;
    }
    return false;
  }

  Engine& engine_;
  GameState& state_;
  PlayerController* player_ = nullptr;
  City::BuildingManager* buildings_ = nullptr;
  City::WorldBehaviour* world_ = nullptr;
  DisasterManager* disasters_ = nullptr;
  ObstacleManager* obstacles_ = nullptr;
  std::map<const void*, int> shotsAt_;  // releases at each aim
  int turn_ = 0;
  int defenseShots_ = 0;
  int plantKey_ = 0;
};
