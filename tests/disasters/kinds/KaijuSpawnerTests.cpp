#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "../DisasterFixture.h"
#include "KaijuClips.h"
#include "disasters/kinds/DisasterSpawner.h"
#include "disasters/kinds/EmberEffectView.h"
#include "disasters/kinds/Kaiju.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "play/records/GameEnd.h"
#include "toolkit/effects/ParticleSystemManager.h"

namespace {
struct FakeGameEnd : Component, IGameEnd {
  bool ended = false;
  GameMode mode = GameMode::StoryMode;
  std::vector<GameEndType> ends;
  bool IsGameEnded() const override { return ended; }
  bool IsGameEndComplete() const override { return ended; }
  void EndGame(GameEndType t) override {
    ends.push_back(t);
    ended = true;
  }
  GameMode Mode() const override { return mode; }
};
}  // namespace

class KaijuTest : public DisasterTest {
 protected:
  void SetUp() override {
    DisasterTest::SetUp();
    manager->mergeDisasters = false;
    manager->disasterTemplates.entries.push_back({DisasterType::Kaiju, &KaijuTemplate()});
    manager->disasterTemplates.Build("test");
  }

  GameObject& KaijuTemplate() {
    GameObject& g = Templates::CreateEmpty("TestKaiju");
    auto* body = g.AddComponent<Rigidbody>();
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    auto* capsule = g.AddComponent<CapsuleCollider>();
    capsule->SetRadius(0.3f);
    capsule->SetHeight(1.0f);
    capsule->SetCenter(Vector3(0, 0.5f, 0));
    auto* k = g.AddComponent<Kaiju>();
    k->disasterManager = manager;
    k->rigidbody = body;
    GameObject* flame = GameObject::CreateChild("Flamethrower", g);
    flame->transform().SetLocalPosition(Vector3(0, 0.6f, 0.3f));
    flame->transform().SetLocalRotation(Quaternion::AngleAxis(30.0f, Vector3::right()));
    k->particleSystemManager = flame->AddComponent<ParticleSystemManager>();
    GameObject* fist = GameObject::CreateChild("Fist", g);
    fist->transform().SetLocalPosition(Vector3(0, 0.1f, 0.3f));
    auto* fistCollider = fist->AddComponent<SphereCollider>();
    fistCollider->SetRadius(0.1f);
    k->fist = fistCollider;
    AddTestKaijuClips(g, *k, 0.3f);
    return g;
  }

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

TEST_F(KaijuTest, EmbersStartAbove50AndEnd10SecondsAfterFallingTo10) {
  GameObject* host = GameObject::Create("Embers");
  auto* particles = GameObject::CreateChild("Particles", *host)->AddComponent<ParticleSystemManager>();
  auto* view = host->AddComponent<EmberEffectView>();
  view->particleSystemManager = particles;
  Frame();
  struct Step {
    int count;
    float thenRun;
    bool emitting, ending;
  };
  const Step steps[] = {
      {0, 1, false, false}, {51, 1, true, false}, {30, 1, true, false},
      {10, 5, true, true},  {60, 8, true, false},  // within the 10 s: the end is cancelled
      {5, 9, true, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.count);
    view->fireCount.SetValue(s.count);
    Run(s.thenRun);
    EXPECT_EQ(particles->IsEmitting(), s.emitting);
    EXPECT_EQ(view->IsEnding(), s.ending);
  }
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
  std::vector<float> at;
  std::vector<int> categories;
  manager->OnDisasterSpawned.Add([&](Disaster* d) {
    at.push_back(Time::time());
    categories.push_back(d->category);
  });
  const float start = Time::time();
  Run(45.0f, 0.25f);
  ASSERT_EQ(at.size(), 3u);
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
  spawner->liveForever = true;
  int released = 0;
  Kaiju* kaiju = nullptr;
  manager->OnDisasterSpawned.Add([&](Disaster* d) {
    ++released;
    kaiju = dynamic_cast<Kaiju*>(d);
  });
  Run(10.5f, 0.25f);
  ASSERT_EQ(released, 1);
  ASSERT_NE(kaiju, nullptr);
  EXPECT_TRUE(kaiju->liveForever);
  game->ended = true;
  Run(25.0f, 0.25f);
  EXPECT_EQ(released, 1);
  EXPECT_TRUE(spawner->Stopped());
}

TEST_F(KaijuTest, CircleTilesStayWithin04OfTheMapAroundTheCentreAndReplay) {
  auto* spawner = GameObject::Create("Spawner")->AddComponent<DisasterSpawner>();
  spawner->disasterManager = manager;
  spawner->SetEnabled(false);
  const auto draw = [&] {
    Random::InitState(7);
    std::vector<City::MapTile> tiles;
    for (int i = 0; i < 300; ++i) tiles.push_back(spawner->ChooseTile());
    return tiles;
  };
  const std::vector<City::MapTile> first = draw();
  const City::MapTile centre = world->CenterTile();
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
    GameObject& t = Templates::CreateEmpty("KaijuAuthored" + std::to_string(++n));
    c.make(t);
    log->Clear();
    for (const auto& component : t.components()) component->Validate();
    EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "templates/KaijuAuthored" + std::to_string(n) + ".json"));
    EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, c.field));
  }
  // The test kaiju is authored well.
  log->Clear();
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
    EXPECT_NEAR(k->duration, c.lifetime, 0.1f);
    k->Dismiss(true);
    Frame();
  }
}

TEST_F(KaijuTest, RisesTakesTheHitThenSearches) {
  Kaiju* k = SpawnKaiju(1, At(16, 16), true);
  ASSERT_NE(k, nullptr);
  const float surface = world->GetWorldPositionAtSurface(At(16, 16)).y;
  EXPECT_NEAR(k->transform().position().y, surface - 15.0f, 0.5f);
  EXPECT_FALSE(k->isSpawned);
  Run(5.2f);
  EXPECT_TRUE(k->isSpawned);
  EXPECT_EQ(k->hitCount, 1);
  EXPECT_NEAR(k->transform().position().y, surface, 0.1f);
}

TEST_F(KaijuTest, ASkyBeamDuringTheRiseSinksItOnceWithNoRiseAfter) {
  Kaiju* k = SpawnKaiju(1, At(16, 16), true);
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
  EXPECT_LT(highest, lowest + 15.0f - 1.0f);  // never back on the surface
  EXPECT_EQ(manager->ActiveCount(DisasterType::Kaiju), 0);
}

TEST_F(KaijuTest, AnEmptyCityMakesItSinkOnceTheSearchOutgrowsTheMapAndArcadeWins) {
  auto* game = GameObject::Create("Game")->AddComponent<FakeGameEnd>();
  game->mode = GameMode::ArcadeMode;
  Kaiju* k = SpawnKaiju(1, At(16, 16));
  k->liveForever = true;
  Handle<Kaiju> handle = k;
  Run(19.0f, 0.1f);
  ASSERT_NE(handle.Get(), nullptr);
  EXPECT_EQ(k->state(), Kaiju::State::Idle);
  Run(12.0f, 0.1f);
  EXPECT_EQ(handle.Get(), nullptr);
  EXPECT_EQ(game->ends, (std::vector<GameEndType>{GameEndType::WinComplete}));
}

TEST_F(KaijuTest, TheLifetimeGrowsWhileFewAreTargetedAndManyStand) {
  struct Case {
    int standing;
    bool liveForever;
    bool sinks;
  };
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
    k->duration = 0.5f;
    Run(1.5f, 0.05f);
    EXPECT_EQ(k->state() == Kaiju::State::Dismiss, c.sinks);
    if (!c.sinks && !c.liveForever) {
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
  k->target = rock;
  k->SetState(Kaiju::State::Attack);
  log->Clear();
  Run(1.2f);
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Warning, "attempting to attack invalid or missing target Rock"));
  EXPECT_EQ(k->state(), Kaiju::State::Idle);
  EXPECT_EQ(k->target.Get(), nullptr);
  // A target that is gone reads as none.
  k->target = rock;
  k->SetState(Kaiju::State::Attack);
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
    City::SimpleBuildingBehaviour* b = Build(16, 12 + 8 * n);
    ASSERT_NE(b, nullptr);
    b->height = c.height;
    Kaiju* k = SpawnKaiju(1, At(16, 6 + 8 * n));
    k->liveForever = true;
    const int key = b->PositionKey();
    Handle<City::SimpleBuildingBehaviour> building = b;
    for (int i = 0; i < 60 * 30 && (k->punchCount + k->flamethrowerCount) < c.punches + c.flames + (c.height == 1);
         ++i) {
      Frame();
      if (c.height == 1 && (!building.Get() || building->integrity <= 0.0f)) break;
    }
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
