/*
 * Gives the prop tests a complete small world: a prop manager with templates on top of the
 * building fixture, and fakes for the services that props ask. Tests change the fakes' public
 * fields to set up a situation and read them back to see what a prop did. The game state fake
 * holds observables and passes their changes on as interface events, so a direct change by a test
 * reaches a billboard just as a change through a setter does. SetUp wires everything in a fixed
 * order, with the template table built last.
 */
#pragma once
// The building fixture with a prop manager over it, fakes of the game
// state, the disasters with their tornadoes, the defenses with a
// megastructure and the fire response, and hand-made prop templates.
#include <vector>

#include "../buildings/BuildingFixture.h"
#include "engine/physics/SphereCollider.h"
#include "foundation/rules/GameExtensions.h"
#include "foundation/rules/Helpers.h"
#include "foundation/util/Helpers.h"
#include "play/records/IGameState.h"
#include "toolkit/tween/TransformTweens.h"
#include "toolkit/tween/TweenCoordinator.h"
#include "world/props/Billboard.h"
#include "world/props/Blimp.h"
#include "world/props/CraneView.h"
#include "world/props/PropManager.h"
#include "world/props/PropServices.h"
#include "world/props/Shark.h"

// Mirrors the game state as far as props use it. The four observable values announce their
// changes; strikes, cost and ended are plain fields, so a prop sees a new value in them only when
// it next asks.
struct FakeGameState : Component, IGameState {
  Int maxStrikes{3};
  Bool massPlant{false};
  ObservableAvailableDisasters available{::AvailableDisasters::Default};
  Int charge{0};
  int cost = 100;
  int strikes = 1;
  bool ended = false;
  // Each observable is tied to its interface event here. Without this a test could change a value
  // and no listener of the interface would hear of it.
  FakeGameState() {
    maxStrikes.OnValueChanged.Add([this](const int& v) { MaxStrikeCountChanged.Invoke(v); });
    massPlant.OnValueChanged.Add([this](const bool& v) { MassPlantTreesChanged.Invoke(v); });
    available.OnValueChanged.Add([this](const ::AvailableDisasters& v) { AvailableDisastersChanged.Invoke(v); });
    charge.OnValueChanged.Add([this](const int& v) { SetpieceDisasterChargeChanged.Invoke(v); });
  }
  int MaxStrikeCount() const override { return maxStrikes.Value(); }
  void SetMaxStrikeCount(int v) override { maxStrikes.SetValue(v); }
  bool MassPlantTrees() const override { return massPlant.Value(); }
  void SetMassPlantTrees(bool v) override { massPlant.SetValue(v); }
  ::AvailableDisasters AvailableDisasters() const override { return available.Value(); }
  void SetAvailableDisasters(::AvailableDisasters v) override { available.SetValue(v); }
  // Uses the game's own rule for matching a disaster to the flags, so the fake cannot disagree
  // with it.
  bool IsDisasterAvailable(::DisasterType t) const override {
    return GameExtensions::IsAvailable(available.Value(), t);
  }
  int SetpieceDisasterCharge() const override { return charge.Value(); }
  void SetSetpieceDisasterCharge(int v) override { charge.SetValue(v); }
  int SetpieceDisasterCost() const override { return cost; }
  int StrikeCount() const override { return strikes; }
  // There is no cap at the number of slots, which lets a test see whether the caller respects the
  // limit.
  void AddStrike(int n) override { strikes += n; }
  // Whole strikes only: 250 energy adds 2, and 99 adds none, with the remainder dropped.
  void AddStrikeEnergy(int energy) override { strikes += energy / 100; }
  void SaveCity(int, int, SaveFlags, const City::SupplementaryData*) override {}
  // Tells how many more times an upgrade would still be of use, which is what decides whether an
  // offer is skipped. With the starting values Strike gives 5 - 3 = 2, and MassPlantTrees and
  // ControlWind give 1 each.
  int GetPowerupOpportunityCount(UpgradeType type) const override {
    switch (type) {
      case UpgradeType::Strike: return 5 - maxStrikes.Value();
      case UpgradeType::MassPlantTrees: return massPlant.Value() ? 0 : 1;
      case UpgradeType::ControlWind:
        return (static_cast<int>(available.Value()) & static_cast<int>(::AvailableDisasters::Wind)) ? 0 : 1;
      // Setpieces share one charge, so each of them counts 1 while it is below the cost. Types
      // that are neither core nor setpiece, such as None, give 0.
      default: return Helpers::IsSetpiece(type) && charge.Value() < cost ? 1 : 0;
    }
  }
  bool IsGameEnded() const override { return ended; }
  // Derived from the same flag as IsGameEnded, so the two cannot contradict each other; a game
  // that has ended counts as lost.
  GameEndType GameEndState() const override { return ended ? GameEndType::Lose : GameEndType::None; }
  ObjectiveType ActiveObjectiveType() const override { return ObjectiveType::General; }
};

struct FakeScore : Component, City::IGameScore {
  int score = 1;
  int MinPassingScore() const override { return score; }
  // Holds the score between 1 and 3, so raising it from 3 changes nothing.
  void SetMinPassingScore(int v) override { score = std::clamp(v, 1, 3); }
};

struct FakeTornado : Component, City::ITornado {
  float radius = 2.0f;
  float Radius() const override { return radius; }
  // The pull point lies 7.5 up in the tornado's own space, so it follows when a test moves the
  // tornado.
  Vector3 PullPoint() const override { return transform().TransformPoint(Vector3(0, 7.5f, 0)); }
  Vector3 Position() const override { return transform().position(); }
};

struct FakeDisasters : Component, City::IDisasterQueries {
  std::vector<Handle<FakeTornado>> tornadoes;
  bool earthquake = false;
  // Compares squared distances, which gives the same order without a root. Destroyed tornadoes are
  // skipped through their handles, the first of two equally near ones wins, and the result is null
  // when none is left.
  City::ITornado* GetClosestTornado(const Vector3& p) const override {
    City::ITornado* best = nullptr;
    float d = 1e30f;
    for (const auto& h : tornadoes)
      if (FakeTornado* t = h.Get())
        if (float s = (t->Position() - p).sqrMagnitude(); s < d) {
          d = s;
          best = t;
        }
    return best;
  }
  // Earthquake is the one type that can be active here; tornadoes in the list do not count.
  bool HasActive(DisasterType type) const override { return type == DisasterType::Earthquake && earthquake; }
};

struct FakeMegastructure : Component, City::IMegastructure {
  // At 1 the size of the city leaves damage as it is, so a test can work out a hit from the other
  // factors alone.
  float sizeFactor = 1.0f;
  std::vector<std::pair<float, DamageType>> hits;
  float CitySizeDamageModifier() const override { return sizeFactor; }
  Vector3 Position() const override { return transform().position(); }
  // Hits are recorded as they arrive, without any reduction, so a test sees the exact amount and
  // type that the attacker sent.
  void TakeDamage(float damage, DamageType type) override { hits.emplace_back(damage, type); }
};

struct FakeObstacles : Component, City::IObstacleQueries {
  std::vector<City::MapTile> blocked;
  Handle<FakeMegastructure> mega;
  // A tile is blocked only when both coordinates match an entry; an empty list blocks nothing.
  bool HasNonBuildingObstacleInTile(City::MapTile tile) const override {
    for (const auto& b : blocked)
      if (b.x == tile.x && b.y == tile.y) return true;
    return false;
  }
  // Null until a test sets one, and null again once that object has been destroyed.
  City::IMegastructure* Megastructure() const override { return mega.Get(); }
};

// Base for the prop tests. The building fixture must be set up first, since its manager and world
// are handed to the prop manager here.
class PropTest : public BuildingTest {
 protected:
  void SetUp() override {
    BuildingTest::SetUp();
    GameObject* level = GameObject::Create("Level");
    state = level->AddComponent<FakeGameState>();
    score = level->AddComponent<FakeScore>();
    disasters = level->AddComponent<FakeDisasters>();
    obstacles = level->AddComponent<FakeObstacles>();
    propParent = GameObject::Create("Props");
    // The component wakes as soon as it is added, before any of its fields are set. That is why
    // the template table has to be built by hand at the end.
    props = GameObject::Create("PropManager")->AddComponent<City::PropManager>();
    props->instanceParent = propParent;
    props->buildingManager = manager;
    props->world = world;
    props->obstacleManager = obstacles;
    Add(City::PropType::Crane, CraneTemplate());
    Add(City::PropType::Billboard, BillboardTemplate());
    Add(City::PropType::Shark, SharkTemplate());
    Add(City::PropType::Boat, BoatTemplate());
    Add(City::PropType::Blimp, BlimpTemplate());
    // Must follow the last Add, so that the table is made from the full list of entries.
    props->propTemplates.Build("test props");
  }

  void Add(City::PropType type, GameObject& t) { props->propTemplates.entries.push_back({type, &t}); }

  // A tower that rises and an arm that swings out, each over 0.2 s.
  static GameObject& CraneTemplate() {
    // Both parts start with collider off and body kinematic, so a standing crane neither pushes
    // anything nor falls. A test can then see a collapse turn both around.
    GameObject& t = Templates::CreateEmpty("TestCrane");
    auto* view = t.AddComponent<City::CraneView>();
    for (const char* part : {"Base", "Arm"}) {
      GameObject* g = GameObject::CreateChild(part, t);
      g->AddComponent<BoxCollider>()->SetEnabled(false);  // off while standing
      g->AddComponent<Rigidbody>()->SetIsKinematic(true);
      auto* tween = g->AddComponent<TweenTransform>();
      // Left off so that the tween waits for its coordinator instead of playing as soon as the
      // crane is made.
      tween->SetEnabled(false);
      tween->duration = 0.2f;
      // The tween follows game time, which is the time the tests advance.
      tween->ignoreTimeScale = false;
      tween->from = Vector3(0, -1, 0);
      tween->to = Vector3(0, 0, 0);
      auto* c = g->AddComponent<TweenCoordinator>();
      c->tweens.push_back(tween);
      (std::string(part) == "Base" ? view->baseTweenCoordinator : view->armTweenCoordinator) = c;
    }
    return t;
  }
  static GameObject& BillboardTemplate() {
    GameObject& t = Templates::CreateEmpty("TestBillboard");
    // This offset is added on top of the roof height, so a sign sits 0.25 above the roof.
    t.transform().SetLocalPosition(Vector3(0, 0.25f, 0));
    t.AddComponent<City::Billboard>();
    return t;
  }
  static GameObject& SharkTemplate() {
    GameObject& t = Templates::CreateEmpty("TestShark");
    // x and z serve as the home position for a shark added at zero. The height of 3 should never
    // show up, because the water line replaces it.
    t.transform().SetLocalPosition(Vector3(7, 3, 9));
    t.AddComponent<SphereCollider>()->SetRadius(0.5f);
    auto* rb = t.AddComponent<Rigidbody>();
    // Without gravity, any rise or drift of a shark in a test comes from the tornado or from a
    // velocity the test has set.
    rb->SetUseGravity(false);
    t.AddComponent<City::Shark>();
    return t;
  }
  static GameObject& BoatTemplate() {
    GameObject& t = Templates::CreateEmpty("TestBoat");
    // The collider is needed even though boats do nothing here: the spawner keeps track of its
    // props by their colliders.
    t.AddComponent<SphereCollider>()->SetRadius(0.5f);
    return t;
  }
  static GameObject& BlimpTemplate() {
    GameObject& t = Templates::CreateEmpty("TestBlimp");
    t.transform().SetLocalPosition(Vector3(16, 20, 16));
    t.AddComponent<SphereCollider>()->SetRadius(1.0f);
    auto* rb = t.AddComponent<Rigidbody>();
    // Kinematic while it flies, so the blimp is moved by its own code; a test can tell a downed
    // one by this flag being cleared.
    rb->SetIsKinematic(true);
    rb->SetUseGravity(false);
    // With 100 as the maximum, damage in the tests reads as a percentage.
    t.AddComponent<City::Blimp>()->maxIntegrity = 100.0f;
    return t;
  }

  // Reads the scene rather than the manager's register, so the two can be checked against each
  // other after a loss.
  std::vector<City::Billboard*> Billboards() const { return propParent->GetComponentsInChildren<City::Billboard>(); }

  // Plain pointers to components owned by their scene objects, set anew in SetUp for each test.
  FakeGameState* state = nullptr;
  FakeScore* score = nullptr;
  FakeDisasters* disasters = nullptr;
  FakeObstacles* obstacles = nullptr;
  // Stays at the origin, so local and world positions of a prop placed directly under it are the
  // same.
  GameObject* propParent = nullptr;
  City::PropManager* props = nullptr;
};
