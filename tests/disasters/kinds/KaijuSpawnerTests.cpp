/*
 * Follows the kaiju from its rise through searching, walking and attacking to its sinking, and
 * checks the spawner that releases disasters and the ember view that follows the number of burning
 * tiles. The fixture puts a hand-built kaiju into the manager's template table, and SpawnKaiju
 * spawns from it and runs one frame, so tests get a kaiju that has started. They then step frames
 * and read its state, target and attack counters. Cases within one test share a world, so they
 * dismiss their kaiju, put out fires or move to other tiles before the next case. Tests that need
 * repeatable draws seed Random first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <sstream>

#include "../DisasterFixture.h"
#include "KaijuClips.h"
#include "disasters/kinds/DisasterSpawner.h"
#include "disasters/kinds/EmberEffectView.h"
#include "disasters/kinds/Kaiju.h"
#include "disasters/megastructures/ShipMegastructure.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/SceneManager.h"
#include "foundation/binding/Binder.h"
#include "foundation/util/Helpers.h"
#include "play/records/GameEnd.h"
#include "toolkit/effects/ParticleSystemManager.h"
#include "world/props/Blimp.h"

class KaijuTest : public DisasterTest {
 protected:
  // The entry has to be in place before the table is built, and both before any spawn. The replay
  // test calls this a second time, so it must work again after a TearDown.
  void SetUp() override {
    DisasterTest::SetUp();
    manager->mergeDisasters = false;
    manager->disasterTemplates.entries.push_back({DisasterType::Kaiju, &KaijuTemplate()});
    manager->disasterTemplates.Build("test");
  }

  // The flamethrower is tilted 30 degrees down. The clips hold the fist at 0.3, where
  // BuildTestKaiju puts it.
  GameObject& KaijuTemplate() {
    GameObject& g = Templates::CreateEmpty("TestKaiju");
    Kaiju& k = BuildTestKaiju(g, 30.0f);
    k.disasterManager = manager;
    AddTestKaijuClips(g, k, 0.3f);
    return g;
  }

  // The rise is written to the template on every call, so a test that asked for it does not pass
  // it on to a later spawn. Returns null if the spawn failed.
  Kaiju* SpawnKaiju(int category, const Vector3& at, bool rise = false) {
    auto& entries = manager->disasterTemplates.entries;
    for (auto& e : entries)
      if (e.key == DisasterType::Kaiju) e.value->GetComponent<Kaiju>()->animateSpawn = rise;
    auto* k = dynamic_cast<Kaiju*>(manager->SpawnDisaster(DisasterType::Kaiju, category, at, Vector3::up(), false));
    Frame();
    return k;
  }
  Vector3 At(int x, int y) const { return world->GetWorldPositionFromTile(x, y); }
};

// --- Embers ---

// Fire counts and the seconds run after each: on above 50, the end starting
// at 10 or less, cancelled by 60 within its 10 s, then off 10 s after 5.
struct EmberStep {
  int count;
  float thenRun;
  bool emitting, ending;
};
// The 30 lies between the two limits and changes nothing: embers that are on stay on until the
// count reaches 10. In the 10 and 60 steps, 5 + 8 = 13 s pass after the fall to 10, so embers
// still on prove that the end was dropped, not just delayed.
constexpr EmberStep kEmberSteps[] = {
    {0, 1, false, false}, {51, 1, true, false}, {30, 1, true, false},
    {10, 5, true, true},  {60, 8, true, false},  // within the 10 s: the end is cancelled
    {5, 9, true, true},
};

TEST_F(KaijuTest, EmbersStartAbove50AndEnd10SecondsAfterFallingTo10) {
  GameObject* host = GameObject::Create("Embers");
  auto* particles = GameObject::CreateChild("Particles", *host)->AddComponent<ParticleSystemManager>();
  auto* view = host->AddComponent<EmberEffectView>();
  view->particleSystemManager = particles;
  Frame();
  for (const EmberStep& s : kEmberSteps) {
    SCOPED_TRACE(s.count);
    // The count is set directly here, without a fire table; the binding has its own test below.
    view->fireCount.SetValue(s.count);
    Run(s.thenRun);
    EXPECT_EQ(particles->IsEmitting(), s.emitting);
    EXPECT_EQ(view->IsEnding(), s.ending);
  }
  // 9 s have passed since the count fell to 5, so this reaches 10.5 s, just beyond the end.
  Run(1.5f);  // 10 s after falling to 5
  EXPECT_FALSE(particles->IsEmitting());
  EXPECT_FALSE(view->IsEnding());
}

// --- Spawner ---

TEST_F(KaijuTest, ASpawnerOfThreeReleasesAt10_20And30SecondsThenStops) {
  auto* spawner = GameObject::Create("Spawner")->AddComponent<DisasterSpawner>();
  spawner->disasterManager = manager;
  spawner->disasterType = DisasterType::Meteor;
  spawner->spawnType = DisasterSpawner::SpawnType::Square;
  spawner->limitSpawnCount = true;
  spawner->spawnCount = 3;
  spawner->category = 2;
  // Filled by the manager's spawn event, so the times are those at which disasters really
  // appeared, not the spawner's own account.
  std::vector<float> at;
  std::vector<int> categories;
  manager->OnDisasterSpawned.Add([&](Disaster* d) {
    at.push_back(Time::time());
    categories.push_back(d->category);
  });
  const float start = Time::time();
  // A fourth release would come at 40 s, so running to 45 s shows that the limit holds.
  Run(45.0f, 0.25f);
  ASSERT_EQ(at.size(), 3u);
  // The time moves in steps of 0.25 s, so the tolerance of 0.5 s allows a release to come two
  // steps off.
  for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(at[i] - start, 10.0f * static_cast<float>(i + 1), 0.5f);
  EXPECT_EQ(categories, (std::vector<int>{2, 2, 2}));
  EXPECT_TRUE(spawner->Stopped());
  EXPECT_TRUE(strikes->spent.empty());
}

TEST_F(KaijuTest, ASpawnerStopsOnceTheGameHasEndedAndAKaijuLivesForever) {
  auto* game = GameObject::Create("Game")->AddComponent<FakeGameEnd>();
  auto* spawner = GameObject::Create("Spawner")->AddComponent<DisasterSpawner>();
  spawner->disasterManager = manager;
  spawner->disasterType = DisasterType::Kaiju;
  // Set on the spawner, and expected below on the kaiju it releases.
  spawner->liveForever = true;
  int released = 0;
  Kaiju* kaiju = nullptr;
  manager->OnDisasterSpawned.Add([&](Disaster* d) {
    ++released;
    kaiju = dynamic_cast<Kaiju*>(d);
  });
  // Long enough for the first release at 10 s and too short for the second at 20 s.
  Run(10.5f, 0.25f);
  ASSERT_EQ(released, 1);
  ASSERT_NE(kaiju, nullptr);
  EXPECT_TRUE(kaiju->liveForever);
  game->ended = true;
  // The marks at 20 and 30 s both pass in this time, yet nothing more may be released.
  Run(25.0f, 0.25f);
  EXPECT_EQ(released, 1);
  EXPECT_TRUE(spawner->Stopped());
}

TEST_F(KaijuTest, CircleTilesStayWithin04OfTheMapAroundTheCentreAndReplay) {
  auto* spawner = GameObject::Create("Spawner")->AddComponent<DisasterSpawner>();
  spawner->disasterManager = manager;
  // Disabled so that it releases nothing of its own. Only ChooseTile is called, directly.
  spawner->SetEnabled(false);
  const auto draw = [&] {
    // Seeding at the start of each draw is what makes the two lists comparable. A tile choice that
    // used another source of chance would fail the equality below.
    Random::InitState(7);
    std::vector<City::MapTile> tiles;
    for (int i = 0; i < 300; ++i) tiles.push_back(spawner->ChooseTile());
    return tiles;
  };
  const std::vector<City::MapTile> first = draw();
  const City::MapTile centre = world->CenterTile();
  // The limit applies before the position becomes a whole tile. That can move it by half a tile on
  // each axis, at most about 0.707 along the diagonal, hence the 0.71 added in the comparison.
  const float limit = 0.4f * static_cast<float>(world->tileMapSize());
  for (const City::MapTile& t : first)
    EXPECT_LE(std::hypot(static_cast<float>(t.x - centre.x), static_cast<float>(t.y - centre.y)), limit + 0.71f);
  EXPECT_EQ(first, draw());
}

TEST_F(KaijuTest, AuthoringMistakesNameTheFileAndField) {
  struct Case {
    const char* name;
    const char* field;
    std::function<void(GameObject&)> make;
  };
  // The categories 0 and 6 lie just outside the range 1 to 5. A kaiju with nothing set appears
  // twice because it has several faults, and each row looks for a different one.
  const Case cases[] = {
      {"category 0", "DisasterSpawner.category",
       [&](GameObject& g) {
         auto* s = g.AddComponent<DisasterSpawner>();
         s->disasterManager = manager;
         s->disasterType = DisasterType::Meteor;
         s->category = 0;
       }},
      {"category 6", "DisasterSpawner.category",
       [&](GameObject& g) {
         auto* s = g.AddComponent<DisasterSpawner>();
         s->disasterManager = manager;
         s->disasterType = DisasterType::Meteor;
         s->category = 6;
       }},
      {"no template", "DisasterSpawner.disasterType",
       [&](GameObject& g) {
         auto* s = g.AddComponent<DisasterSpawner>();
         s->disasterManager = manager;
         s->disasterType = DisasterType::Volcano;
       }},
      {"kaiju without body", "Kaiju.rigidbody", [](GameObject& g) { g.AddComponent<Kaiju>(); }},
      {"kaiju without flamethrower", "Kaiju.particleSystemManager", [](GameObject& g) { g.AddComponent<Kaiju>(); }},
      {"kaiju without mask", "Kaiju.flamethrowerLayerMask",
       [](GameObject& g) { g.AddComponent<Kaiju>()->flamethrowerLayerMask = 0; }},
      {"embers without part", "EmberEffectView.particleSystemManager",
       [](GameObject& g) { g.AddComponent<EmberEffectView>(); }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new name per case, so that a message about an earlier template cannot match this one's
    // file.
    GameObject& t = Templates::CreateEmpty("KaijuAuthored" + std::to_string(++n));
    c.make(t);
    log->Clear();
    // Validated in place on the template; nothing is spawned. Further errors are allowed, as only
    // the named field and file are looked for.
    for (const auto& component : t.components()) component->Validate();
    EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "templates/KaijuAuthored" + std::to_string(n) + ".json"));
    EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, c.field));
  }
  // The test kaiju is authored well.
  log->Clear();
  // Guards the other tests: if the hand-built kaiju had a fault, their failures would be
  // misleading.
  for (const auto& component : Templates::Get("TestKaiju")->components()) component->Validate();
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
}

// --- Kaiju ---

TEST_F(KaijuTest, ScalesByCategory) {
  struct Case {
    int category;
    float scale, ratio;
    int reach, stomp;
    float range, search, flameRange, flameRadius, lifetime;
  };
  // The scale is 5 plus 0.5 for each category above 1, and the sizes grow by scale / 5. For
  // category 2 that is 1.1: search 20 x 1.1 = 22, flame range 17.5 x 1.1 = 19.25. Building heights
  // are rounded up, so 4 x 1.1 = 4.4 becomes 5 and 1 x 1.1 becomes 2. The lifetime is 5 s plus 5 s
  // per category.
  const Case cases[] = {
      {1, 5.0f, 1.0f, 4, 1, 5.0f, 20.0f, 17.5f, 5.0f, 10.0f},
      {2, 5.5f, 1.1f, 5, 2, 5.5f, 22.0f, 19.25f, 5.5f, 15.0f},
      {3, 6.0f, 1.2f, 5, 2, 6.0f, 24.0f, 21.0f, 6.0f, 20.0f},
      {5, 7.0f, 1.4f, 6, 2, 7.0f, 28.0f, 24.5f, 7.0f, 30.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.category);
    Kaiju* k = SpawnKaiju(c.category, At(16, 16));
    ASSERT_NE(k, nullptr);
    EXPECT_FLOAT_EQ(k->scale, c.scale);
    EXPECT_FLOAT_EQ(k->transform().localScale().x, c.scale);
    EXPECT_EQ(k->reachableBuildingHeight, c.reach);
    EXPECT_EQ(k->stompableBuildingHeight, c.stomp);
    EXPECT_FLOAT_EQ(k->attackRange, c.range);
    EXPECT_FLOAT_EQ(k->GetRadius(1), c.range);
    EXPECT_FLOAT_EQ(k->defaultSearchRadius, c.search);
    EXPECT_NEAR(k->flamethrowerRange, c.flameRange, 1e-4f);
    EXPECT_NEAR(k->flamethrowerRadius, c.flameRadius, 1e-4f);
    // The lifetime has already run for the frame in SpawnKaiju, so it is slightly below the
    // table's value.
    EXPECT_NEAR(k->duration, c.lifetime, 0.1f);
    k->Dismiss(true);
    Frame();
  }
}

TEST_F(KaijuTest, RisesTakesTheHitThenSearches) {
  Kaiju* k = SpawnKaiju(1, At(16, 16), true);
  ASSERT_NE(k, nullptr);
  const float surface = world->GetWorldPositionAtSurface(At(16, 16)).y;
  // It starts 15 below the surface. The tolerance covers the frame it has already risen.
  EXPECT_NEAR(k->transform().position().y, surface - 15.0f, 0.5f);
  EXPECT_FALSE(k->isSpawned);
  // The rise is over within 5.2 s. It counts as spawned only then, and has taken its one hit.
  Run(5.2f);
  EXPECT_TRUE(k->isSpawned);
  EXPECT_EQ(k->hitCount, 1);
  EXPECT_NEAR(k->transform().position().y, surface, 0.1f);
}

// A dismissal in the middle of the rise must win over it: the kaiju may not come up, count as
// spawned or leave the Dismiss state again before it is gone.
TEST_F(KaijuTest, ASkyBeamDuringTheRiseSinksItOnceWithNoRiseAfter) {
  Kaiju* k = SpawnKaiju(1, At(16, 16), true);
  // The kaiju is destroyed during the loop, so every later read goes through the handle.
  Handle<Kaiju> handle = k;
  Run(2.0f);
  k->SetState(Kaiju::State::Dismiss);
  const float lowest = world->GetWorldPositionAtSurface(At(16, 16)).y - 15.0f;
  float highest = -1e9f;
  for (int i = 0; i < 60 * 8 && handle.Get(); ++i) {
    EXPECT_EQ(handle->state(), Kaiju::State::Dismiss);
    EXPECT_FALSE(handle->isSpawned);
    highest = std::max(highest, handle->transform().position().y);
    Frame();
  }
  EXPECT_EQ(handle.Get(), nullptr);
  // The surface is lowest + 15, so the kaiju has to stay at least 1 below it all the way.
  EXPECT_LT(highest, lowest + 15.0f - 1.0f);  // never back on the surface
  EXPECT_EQ(manager->ActiveCount(DisasterType::Kaiju), 0);
}

TEST_F(KaijuTest, AnEmptyCityMakesItSinkOnceTheSearchOutgrowsTheMapAndArcadeWins) {
  auto* game = GameObject::Create("Game")->AddComponent<FakeGameEnd>();
  game->mode = GameMode::ArcadeMode;
  Kaiju* k = SpawnKaiju(1, At(16, 16));
  // Rules out the lifetime as the cause, so only the failed search can make it sink.
  k->liveForever = true;
  Handle<Kaiju> handle = k;
  // At 19 s the search is still widening and the kaiju is alive and idle. It must be gone by 31 s.
  Run(19.0f, 0.1f);
  ASSERT_NE(handle.Get(), nullptr);
  EXPECT_EQ(k->state(), Kaiju::State::Idle);
  Run(12.0f, 0.1f);
  EXPECT_EQ(handle.Get(), nullptr);
  // Comparing the whole list also catches a win reported twice.
  EXPECT_EQ(game->ends, (std::vector<GameEndType>{GameEndType::WinComplete}));
}

TEST_F(KaijuTest, TheLifetimeGrowsWhileFewAreTargetedAndManyStand) {
  struct Case {
    int standing;
    bool liveForever;
    bool sinks;
  };
  // With 10 targets wanted, the 3 buildings of the first row are too few and the kaiju sinks. By
  // the third row 3 + 3 + 12 = 18 stand, enough for the lifetime to be extended. The second row
  // shows that living forever needs no buildings.
  const Case cases[] = {{3, false, true}, {3, true, false}, {12, false, false}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    // Far buildings (the counts add up over the cases): out of the first
    // searches' reach.
    for (int i = 0; i < c.standing; ++i) Build(1 + 2 * (i % 12), 30 - 2 * (i / 12) - 2 * n);
    Kaiju* k = SpawnKaiju(1, At(16, 4));
    k->liveForever = c.liveForever;
    k->minTargetCount = 10;
    // Shortened after the spawn, so that it runs out well within the 1.5 s that follow.
    k->duration = 0.5f;
    Run(1.5f, 0.05f);
    EXPECT_EQ(k->state() == Kaiju::State::Dismiss, c.sinks);
    if (!c.sinks && !c.liveForever) {
      // It was set to 0.5, so a value above 3 can only come from an extension.
      EXPECT_GT(k->duration, 3.0f);
    }
    k->Dismiss(true);
    Frame();
    ++n;
  }
}

TEST_F(KaijuTest, AttackingAnInvalidTargetWarnsAndSearchesAgain) {
  Kaiju* k = SpawnKaiju(1, At(16, 16));
  GameObject* rock = GameObject::Create("Rock");
  // A bare object with no building on it, so it cannot be a valid target.
  k->target = rock;
  k->SetState(Kaiju::State::Attack);
  // Drops earlier messages, so the warning found below comes from this attack.
  log->Clear();
  Run(1.2f);
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Warning, "attempting to attack invalid or missing target Rock"));
  EXPECT_EQ(k->state(), Kaiju::State::Idle);
  EXPECT_EQ(k->target.Get(), nullptr);
  // A target that is gone reads as none.
  k->target = rock;
  k->SetState(Kaiju::State::Attack);
  // Destroyed after the attack began, so the kaiju still holds a target that no longer exists.
  Object::Destroy(rock);
  log->Clear();
  Run(1.2f);
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Warning, "attempting to attack invalid or missing target "));
  EXPECT_EQ(k->state(), Kaiju::State::Idle);
}

TEST_F(KaijuTest, StompsLowBuildingsAndPunchesTallOnes) {
  struct Case {
    const char* name;
    int height;
    int punches, flames;
  };
  // A mid-height building takes the flamethrower: its sweeps are not yet
  // shown to set the test building's tile alight, so that case waits.
  const Case cases[] = {{"stomped", 1, 0, 0}, {"punched", 5, 1, 0}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has its own stretch, with the kaiju six tiles in front of the building: 6 and 12,
    // then 14 and 22 would overlap nothing but 14 and 20 are used.
    City::SimpleBuildingBehaviour* b = Build(16, 12 + 8 * n);
    ASSERT_NE(b, nullptr);
    b->height = c.height;
    Kaiju* k = SpawnKaiju(1, At(16, 6 + 8 * n));
    k->liveForever = true;
    // Read now, because the building may be gone by the time the key is looked up.
    const int key = b->PositionKey();
    Handle<City::SimpleBuildingBehaviour> building = b;
    // A stomp raises neither counter, so for height 1 the bound is 1 and the loop ends through the
    // break below. For the tall building it ends at the first punch.
    for (int i = 0; i < 60 * 30 && (k->punchCount + k->flamethrowerCount) < c.punches + c.flames + (c.height == 1);
         ++i) {
      Frame();
      if (c.height == 1 && (!building.Get() || building->integrity <= 0.0f)) break;
    }
    // A stomped building is recorded as targeted just as a punched one is.
    EXPECT_EQ(k->targetedBuildings.count(key), 1u);
    EXPECT_EQ(k->punchCount, c.punches);
    EXPECT_EQ(k->flamethrowerCount, c.flames);
    if (c.flames) {
      EXPECT_GE(manager->BurningCount() + static_cast<int>(manager->QueuedFireCount()), 1);
      EXPECT_LE(manager->BurningCount() + static_cast<int>(manager->QueuedFireCount()), 6);
    } else {
      EXPECT_TRUE(!building.Get() || building->integrity <= 0.0f || building->IsDestroyed());
    }
    k->Dismiss(true);
    manager->ExtinguishAllFire();
    Frame();
    ++n;
  }
}

// --- Targets, flamethrower, cover, replay ---

namespace {
// Fires that neither spread nor burn out, so that every tile lit stays counted.
void LastingFires() {
  // Changes the template, so it has to run before the fires are lit, and again after a new set-up.
  auto* fire = Templates::Get("TestFire")->GetComponent<Fire>();
  fire->timePerFuel = 1000.0f;
  fire->windSpreadProbabilityRange = Range(0.0f, 0.0f);
}
}  // namespace

TEST_F(KaijuTest, TheFlamethrowerBurnsAMidHeightBuildingAtMostOneNewTileASweep) {
  LastingFires();
  struct Case {
    const char* name;
    bool blockBehind;  // a 3 x 3 block of mid-height buildings behind the target
    float radius;      // 0: as scaled; wider, the flame starts inside several
    size_t lit;
  };
  // Six tiles burn although ten buildings are in the sweep, which fits at most one new tile per
  // sweep. The third row widens the flame from the scaled 5 to 9, so it begins inside several
  // buildings at once.
  const Case cases[] = {{"the target alone", false, 0.0f, 1},
                        {"ten buildings in the sweep", true, 0.0f, 6},
                        {"ten buildings, starting inside several", true, 9.0f, 6}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int x = 5 + 11 * n;
    City::SimpleBuildingBehaviour* target = Build(x, 12);
    ASSERT_NE(target, nullptr);
    target->height = 3;
    // Handles, because buildings may be destroyed while burning and are visited again at the end.
    std::vector<Handle<City::SimpleBuildingBehaviour>> all{target};
    if (c.blockBehind)
      for (int dy = 1; dy <= 3; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          City::SimpleBuildingBehaviour* b = Build(x + dx, 12 + dy);
          ASSERT_NE(b, nullptr);
          b->height = 3;
          all.emplace_back(b);
        }
    Kaiju* k = SpawnKaiju(1, At(x, 6));
    k->liveForever = true;
    if (c.radius > 0.0f) k->flamethrowerRadius = c.radius;
    std::set<std::pair<int, int>> lit;
    std::vector<std::pair<int, int>> order;  // as the sweeps lit them, half a second apart
    // The counter rises when the attack is over, so the loop watches all of its sweeps.
    for (int i = 0; i < 60 * 30 && k->flamethrowerCount == 0; ++i) {
      Frame();
      // The set tells which tiles are new and the list keeps their order. Both are needed, as the
      // first tile lit is checked below.
      for (const City::MapTile& t : manager->fireTiles.Keys())
        if (lit.insert({t.x, t.y}).second) order.emplace_back(t.x, t.y);
    }
    EXPECT_EQ(k->flamethrowerCount, 1);
    EXPECT_EQ(k->punchCount, 0);
    // Only the chosen building counts as targeted, even when its neighbours burn too.
    EXPECT_EQ(k->targetedBuildings, (std::unordered_set<int>{target->PositionKey()}));
    EXPECT_EQ(lit.size(), c.lit);
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.front(), std::make_pair(x, 12));  // the target's own tile is the nearest
    EXPECT_TRUE(manager->IsOnFire(*target));
    EXPECT_EQ(manager->QueuedFireCount(), 0u);
    k->Dismiss(true);
    manager->ExtinguishAllFire();
    // The survivors lose their integrity so that they are no valid targets for the next kaiju.
    for (auto& b : all)
      if (b.Get()) b->integrity = 0.0f;
    Frame();
    ++n;
  }
}

TEST_F(KaijuTest, TheBuildingSearchSkipsInvalidTargetedAndOutnumberingFlamethrowerOnes) {
  struct Case {
    const char* name;
    int height;
    int flames, punches;
    bool keep;
    std::function<void(Kaiju&, City::SimpleBuildingBehaviour&)> spoil;
    bool found;
  };
  const auto none = [](Kaiju&, City::SimpleBuildingBehaviour&) {};
  // Height 3 needs the flamethrower, so it is refused while flames exceed punches: 1 against 0
  // fails, 1 against 1 passes. Heights 4 and 1 are punched and stomped, so even 2 flames against 0
  // punches do not matter to them.
  const Case cases[] = {
      {"valid", 3, 0, 0, true, none, true},
      {"targeted before", 3, 0, 0, true,
       [](Kaiju& k, City::SimpleBuildingBehaviour& b) { k.targetedBuildings.insert(b.PositionKey()); }, false},
      {"burning", 3, 0, 0, true,
       [this](Kaiju&, City::SimpleBuildingBehaviour& b) {
         manager->RequestFire(City::MapTile(b.instanceData.x, b.instanceData.y), 1.0f);
       },
       false},
      {"under construction", 3, 0, 0, true,
       [](Kaiju&, City::SimpleBuildingBehaviour& b) {
         b.instanceData.constructionState = City::BuildingConstructionState::UnderConstruction;
       },
       false},
      {"destroyed", 3, 0, 0, true, [](Kaiju&, City::SimpleBuildingBehaviour& b) { b.integrity = 0.0f; }, false},
      {"mid height, flames outnumber punches", 3, 1, 0, true, none, false},
      {"mid height, flames equal punches", 3, 1, 1, true, none, true},
      // Off drops only the count test: the kaiju still finds its targets.
      {"mid height, flames outnumber punches, count test off", 3, 1, 0, false, none, true},
      {"punchable, flames outnumber punches", 4, 2, 0, true, none, true},
      {"stompable, flames outnumber punches", 1, 2, 0, true, none, true},
  };
  // The kaiju is never started: only its search is asked.
  GameObject* host = GameObject::Create("Searcher");
  // Made inactive before the component is added; otherwise the kaiju would start and pick targets
  // on its own.
  host->SetActive(false);
  auto* k = host->AddComponent<Kaiju>();
  k->disasterManager = manager;
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int x = 3 + 3 * n;
    City::SimpleBuildingBehaviour* b = Build(x, 4);
    ASSERT_NE(b, nullptr);
    b->height = c.height;
    host->transform().SetPosition(At(x, 6));
    k->flamethrowerCount = c.flames;
    k->punchCount = c.punches;
    k->keepFlamethrowerCountBelowPunchCount = c.keep;
    // All cases share one searcher, so the record of an earlier case must not leak into this one.
    k->targetedBuildings.clear();
    c.spoil(*k, *b);
    // One frame for the spoiled state, such as the fire, to take effect before the search.
    Frame();
    City::SimpleBuildingBehaviour* found = nullptr;
    EXPECT_EQ(k->TryGetBuilding(4.0f, found), c.found);
    // A failed search must also leave the result null, not just return false.
    EXPECT_EQ(found, c.found ? b : nullptr);
    b->integrity = 0.0f;  // out of the later cases' way
    manager->ExtinguishAllFire();
    ++n;
  }
  // Of two valid ones the nearer wins.
  City::SimpleBuildingBehaviour* far = Build(16, 24);
  City::SimpleBuildingBehaviour* near = Build(16, 21);
  host->transform().SetPosition(At(16, 18));
  k->keepFlamethrowerCountBelowPunchCount = true;
  Frame();
  City::SimpleBuildingBehaviour* found = nullptr;
  ASSERT_TRUE(k->TryGetBuilding(8.0f, found));
  EXPECT_EQ(found, near);
  EXPECT_NE(found, far);
}

TEST_F(KaijuTest, AValidBlimpIsChosenFirstAndAttackingItOnlyWaits) {
  // A valid building within reach, so that choosing the blimp is a real preference.
  City::SimpleBuildingBehaviour* b = Build(24, 6);
  GameObject* airship = GameObject::Create("Blimp");
  airship->transform().SetPosition(At(16, 10) + Vector3(0, 12, 0));
  auto* blimp = airship->AddComponent<City::Blimp>();
  // Held still, so it stays valid and near for the 12 s watched.
  blimp->speed = 0.0f;
  Kaiju* k = SpawnKaiju(1, At(16, 6));
  k->liveForever = true;
  int attacks = 0;
  Kaiju::State last = k->state();
  for (int i = 0; i < 60 * 12; ++i) {
    Frame();
    // Counts entries into the attack, not frames spent in it.
    if (k->state() == Kaiju::State::Attack && last != Kaiju::State::Attack) ++attacks;
    last = k->state();
    if (k->state() != Kaiju::State::Idle) {
      EXPECT_EQ(k->target.Get(), airship);
    }
  }
  EXPECT_GE(attacks, 2);  // chosen again and again while it stays valid
  // The blimp is never recorded as targeted, which is why it can be chosen again.
  EXPECT_TRUE(k->targetedBuildings.empty());
  EXPECT_EQ(k->punchCount + k->flamethrowerCount, 0);
  EXPECT_GT(b->integrity, 0.0f);

  // Valid only with integrity, and within a quarter of the search radius of the map.
  struct Case {
    const char* name;
    Vector3 at;
    float integrity;
    bool valid;
  };
  // Tile 40 lies off the map, so clamping it gives a point on the edge to measure from. The search
  // radius of 20 allows a quarter, 5, beyond it: 4 passes and 6 does not.
  const Vector3 edge = k->ClampToMap(At(40, 16));
  const Case cases[] = {
      {"over the city", At(16, 16) + Vector3(0, 12, 0), 100.0f, true},
      {"4 past the edge", edge + Vector3(4, 12, 0), 100.0f, true},
      {"6 past the edge", edge + Vector3(6, 12, 0), 100.0f, false},
      {"destroyed", At(16, 16) + Vector3(0, 12, 0), 0.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    airship->transform().SetPosition(c.at);
    blimp->integrity = c.integrity;
    EXPECT_EQ(k->TargetIsValid(airship), c.valid);
  }
  // Once it is gone the building is next.
  for (int i = 0; i < 60 * 5 && k->targetedBuildings.empty(); ++i) Frame();
  EXPECT_EQ(k->targetedBuildings, (std::unordered_set<int>{b->PositionKey()}));
}

// The building stands eight tiles ahead, far enough for the kaiju to be caught while walking. It
// must then stay where it is as long as the cover lasts, and count the left building as used up
// afterwards.
TEST_F(KaijuTest, ACoveringQuakeOrTornadoStopsItsWalkAndItsLeftTargetIsNeverChosenAgain) {
  int n = 0;
  for (DisasterType kind : {DisasterType::Earthquake, DisasterType::Tornado}) {
    SCOPED_TRACE(Reflect::EnumName(kind));
    const int x = 8 + 16 * n;
    City::SimpleBuildingBehaviour* b = Build(x, 14);
    Kaiju* k = SpawnKaiju(1, At(x, 6));
    Handle<Kaiju> handle = k;
    // Long enough that the lifetime cannot end the kaiju during the waits below.
    k->duration = 100.0f;
    for (int i = 0; i < 60 * 2 && k->state() != Kaiju::State::Move; ++i) Frame();
    ASSERT_EQ(k->state(), Kaiju::State::Move);
    ASSERT_EQ(k->target.Get(), b->gameObject());
    Run(0.5f);
    TestKind* cover = Spawn(kind, 5, k->transform().position());  // a radius of 10
    ASSERT_NE(cover, nullptr);
    // The cover need not be noticed at once; a little over half a second is allowed.
    Run(0.55f);
    EXPECT_EQ(k->state(), Kaiju::State::Idle);
    const Vector3 stood = k->transform().position();
    const float lifetime = k->duration;
    bool moved = false;
    for (int i = 0; i < 60 * 3; ++i) {
      Frame();
      moved |= k->state() == Kaiju::State::Move;
    }
    EXPECT_FALSE(moved);
    EXPECT_LT(Helpers::BeelineDistance(stood, k->transform().position()), 0.01f);
    EXPECT_NEAR(k->duration, lifetime - 3.0f, 0.1f);  // the lifetime runs on
    cover->Dismiss(true);
    // The building it walked away from stays valid and in reach, yet is never
    // chosen again: nothing else is left, so the search outgrows the map.
    for (int i = 0; i < 60 * 30 && handle.Get(); ++i) {
      Frame();
      // Tested again because the kaiju may have been destroyed in the frame just run.
      if (handle.Get()) {
        EXPECT_NE(handle->state(), Kaiju::State::Move);
      }
    }
    EXPECT_EQ(handle.Get(), nullptr);
    // The building is unharmed, so the kaiju sank with a valid target still standing.
    EXPECT_GT(b->integrity, 0.0f);
    // Removes it as a target for the second kind's kaiju.
    b->integrity = 0.0f;
    ++n;
  }
}

TEST_F(KaijuTest, ATargetThatIsGoneReadsAsNoneWhileWalking) {
  City::SimpleBuildingBehaviour* b = Build(16, 14);
  Kaiju* k = SpawnKaiju(1, At(16, 8));
  k->liveForever = true;
  for (int i = 0; i < 60 * 2 && k->state() != Kaiju::State::Move; ++i) Frame();
  ASSERT_EQ(k->state(), Kaiju::State::Move);
  // Destroyed outright, not brought down, so no damage or fall tells the kaiju about it.
  Object::Destroy(b->gameObject());
  Frame();
  EXPECT_EQ(k->target.Get(), nullptr);
  // The target reads as null after the first frame; the second lets the kaiju act on that and
  // return to Idle.
  Frame();
  EXPECT_EQ(k->state(), Kaiju::State::Idle);
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
}

TEST_F(KaijuTest, TheShipIsChosenOnceAndLeftStanding) {
  GameObject* g = GameObject::Create("Ship");
  // Inactive until every field is set, so that the ship does not start half configured.
  g->SetActive(false);
  g->SetLayer(10);
  g->transform().SetPosition(At(16, 14) + Vector3(0, 1, 0));
  g->transform().SetLocalScale(Vector3(2, 2, 2));
  g->AddComponent<BoxCollider>();
  GameObject* body = GameObject::CreateChild("Body", *g);
  body->AddComponent<MeshFilter>()->SetPrimitive(PrimitiveType::Cube);
  body->AddComponent<MeshRenderer>();
  auto* ship = g->AddComponent<ShipMegastructure>();
  ship->body = body;
  ship->isSceneBuilding = true;
  ship->maxIntegrity = 100.0f;
  ship->crumble = false;
  ship->height = 5;
  ship->instanceData.constructionState = City::BuildingConstructionState::Complete;
  ship->disasterManager = manager;
  g->SetActive(true);
  // Called after activation, to hand the ship the building manager used by this test.
  ship->Setup(buildings);
  Kaiju* k = SpawnKaiju(1, At(16, 8));
  k->liveForever = true;
  Handle<Kaiju> handle = k;
  int chosen = 0;
  bool wasTarget = false;
  for (int i = 0; i < 60 * 60 && handle.Get(); ++i) {
    Frame();
    const bool isTarget = handle.Get() && handle->target.Get() == g;
    // Adds one when the ship becomes the target, not for each frame it remains so. A second choice
    // later would raise the count to 2.
    chosen += isTarget && !wasTarget;
    wasTarget = isTarget;
  }
  EXPECT_EQ(chosen, 1);
  EXPECT_EQ(handle.Get(), nullptr);  // nothing else to choose: it sank
  // Being chosen costs the ship nothing: the kaiju leaves without taking any integrity.
  EXPECT_FLOAT_EQ(ship->integrity, 100.0f);
  EXPECT_FALSE(ship->IsDestroyed());
}

TEST_F(KaijuTest, TwoSeededRunsChooseTheSameTargetsAndBurnTheSameTiles) {
  const auto once = [&] {
    LastingFires();
    // Seeded before anything is built or spawned, so that all draws of the run follow from the
    // same start.
    Random::InitState(4321);
    std::ostringstream trace;
    // Sixteen buildings take their heights from these ten in turn, so a run meets stomped, burned
    // and punched ones.
    const int heights[] = {1, 3, 5, 3, 2, 6, 3, 1, 4, 3};
    int i = 0;
    for (int y = 10; y <= 22; y += 4)
      for (int x = 10; x <= 22; x += 4) {
        City::SimpleBuildingBehaviour* b = Build(x, y);
        if (b) b->height = heights[i++ % 10];
      }
    Kaiju* k = SpawnKaiju(3, At(16, 4));
    k->liveForever = true;
    Handle<Kaiju> handle = k;
    GameObject* last = nullptr;
    for (int f = 0; f < 60 * 40 && handle.Get(); ++f) {
      Frame();
      if (!handle.Get()) break;
      GameObject* now = handle->target.Get();
      if (now && now != last) {
        // A target that is no building is written as -1, so it still shows in the trace.
        const auto* b = now->GetComponent<City::SimpleBuildingBehaviour>();
        trace << "t" << (b ? b->PositionKey() : -1) << "@" << f << ";";
      }
      last = now;
    }
    // Sorted, so that the trace depends on which tiles burn and not on the order in which the
    // table lists them.
    std::set<std::pair<int, int>> burning;
    for (const City::MapTile& t : manager->fireTiles.Keys()) burning.insert({t.x, t.y});
    for (const auto& [x, y] : burning) trace << "f" << x << "," << y << ";";
    trace << "|" << (handle.Get() ? handle->punchCount : -1) << "," << (handle.Get() ? handle->flamethrowerCount : -1);
    return trace.str();
  };
  const std::string first = once();
  // The fixture is torn down and set up again by hand to give the second run a fresh world. Only
  // the string from the first run is used afterwards.
  TearDown();
  SetUp();
  const std::string second = once();
  EXPECT_EQ(first, second);
  // The letter f is written only for burning tiles and t only for a change of target. These checks
  // keep two equal but empty runs from passing.
  EXPECT_NE(first.find('f'), std::string::npos);  // something burned
  EXPECT_GE(std::count(first.begin(), first.end(), 't'), 3);
}

// The scene's wiring on the real fire table: the view hears the count of
// burning tiles through a binding.
TEST_F(KaijuTest, EmbersFollowTheFireTableThroughTheBinding) {
  LastingFires();
  GameObject* host = GameObject::Create("Embers");
  auto* particles = GameObject::CreateChild("Particles", *host)->AddComponent<ParticleSystemManager>();
  auto* view = host->AddComponent<EmberEffectView>();
  view->particleSystemManager = particles;
  GameObject* wiring = GameObject::Create("Ember Binding");
  // Inactive while the binding is filled in, so the Binder first wakes with its list complete.
  wiring->SetActive(false);
  Binding link;
  link.source.node = manager->gameObject();
  link.source.component = manager;
  link.source.member = "fireTiles";
  link.target.node = host;
  link.target.component = view;
  link.target.member = "fireCount";
  link.direction = Binding::Direction::Forward;
  wiring->AddComponent<Binder>()->bindings.push_back(link);
  wiring->SetActive(true);
  Frame();
  std::vector<City::MapTile> lit;
  // Lights or puts out tiles until exactly count burn. The key continues from the number already
  // lit, so no tile is asked for twice: keys 0 to 27 fill the row y = 2 and key 28 starts the next
  // at (2, 3). The last tile lit goes out first.
  const auto burn = [&](int count) {
    for (int key = static_cast<int>(lit.size()); manager->BurningCount() < count; ++key) {
      const City::MapTile t(2 + key % 28, 2 + key / 28);
      ASSERT_TRUE(manager->RequestFire(t, 1.0f));
      lit.push_back(t);
    }
    while (manager->BurningCount() > count) {
      manager->ExtinguishFire(lit.back(), false);
      lit.pop_back();
    }
  };
  for (const EmberStep& s : kEmberSteps) {
    SCOPED_TRACE(s.count);
    burn(s.count);
    // Read with no frame in between, so the binding has to pass the change on at once.
    EXPECT_EQ(view->fireCount.Value(), s.count);
    Run(s.thenRun);
    EXPECT_EQ(particles->IsEmitting(), s.emitting);
    EXPECT_EQ(view->IsEnding(), s.ending);
  }
  Run(1.5f);  // 10 s after falling to 5
  EXPECT_FALSE(particles->IsEmitting());
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
}

using KaijuScene = EngineTest;

TEST_F(KaijuScene, TheCitysEmbersAreBoundToItsFireTable) {
  SceneManager::LoadScene("City");
  Frames(2);
  auto* manager = FindFirstObjectOfType<DisasterManager>();
  auto* view = FindFirstObjectOfType<EmberEffectView>();
  ASSERT_NE(manager, nullptr);
  ASSERT_NE(view, nullptr);
  const ParticleSystemManager* particles = view->particleSystemManager.Get();
  ASSERT_NE(particles, nullptr);
  // Nothing burns yet, so the emission checked at the end must come from the fires lit here.
  EXPECT_FALSE(particles->IsEmitting());
  const City::MapTile centre = manager->World()->CenterTile();
  // Tries up to 400 tiles in a 20 x 20 block around the centre and stops at 60 burning. The
  // surplus allows for tiles that do not catch fire.
  for (int i = 0; manager->BurningCount() < 60 && i < 400; ++i)
    manager->RequestFire(City::MapTile(centre.x - 10 + i % 20, centre.y - 10 + i / 20), 5.0f);
  Frame();
  // Compared with the manager's own count instead of 60, as fires may change during the frame.
  EXPECT_EQ(view->fireCount.Value(), manager->BurningCount());
  EXPECT_GT(view->fireCount.Value(), 50);
  EXPECT_TRUE(particles->IsEmitting());
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
}

TEST_F(KaijuTest, TheAuthoredSpawnerNamesItsFileWhenItsTypeHasNoTemplate) {
  GameObject* authored = Templates::Get("KaijuSpawner");
  ASSERT_NE(authored, nullptr);
  auto* spawner = authored->GetComponent<DisasterSpawner>();
  ASSERT_NE(spawner, nullptr);
  EXPECT_EQ(spawner->disasterType, DisasterType::Kaiju);
  EXPECT_TRUE(spawner->limitSpawnCount);
  // The authored template gets this test's manager, so its type is looked up in a table the test
  // can edit.
  spawner->disasterManager = manager;  // it holds a kaiju
  log->Clear();
  spawner->Validate();
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
  auto& entries = manager->disasterTemplates.entries;
  // The first validation passes with the entry and the second fails without it, so the missing
  // template is the one difference between them.
  std::erase_if(entries, [](const auto& e) { return e.key == DisasterType::Kaiju; });
  manager->disasterTemplates.Build("test");
  spawner->Validate();
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "templates/KaijuSpawner.json"));
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "DisasterSpawner.disasterType"));
  // Leaves the authored template without a reference to this test's manager.
  spawner->disasterManager = nullptr;
}
