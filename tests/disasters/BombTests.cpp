#include <gtest/gtest.h>

#include "DisasterFixture.h"
#include "disasters/kinds/Bomb.h"
#include "disasters/kinds/BombWater.h"
#include "disasters/kinds/Meteor.h"
#include "disasters/kinds/Tornado.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "foundation/rules/Enumerations.h"
#include "play/records/GameEnd.h"
#include "water/hydrix/HydrixModifier.h"
#include "water/hydrix/HydrixSampleArea.h"

namespace {

// Sums what it is dealt, by type.
struct Target : Component, City::IDamageable {
  float taken = 0.0f;
  int hits = 0;
  DamageType last = DamageType::None;
  void TakeDamage(float d, DamageType t) override {
    taken += d;
    ++hits;
    last = t;
  }
};

struct ArcadeEnd : Component, IGameEnd {
  std::vector<GameEndType> ends;
  GameMode mode = GameMode::ArcadeMode;
  bool IsGameEnded() const override { return !ends.empty(); }
  bool IsGameEndComplete() const override { return false; }
  void EndGame(GameEndType t) override { ends.push_back(t); }
  GameMode Mode() const override { return mode; }
};

constexpr int TargetLayer = 10;

}  // namespace

class BombTest : public DisasterTest {
 protected:
  void SetUp() override {
    DisasterTest::SetUp();
    GameObject& t = Templates::CreateEmpty("TestBomb");
    bombTemplate = t.AddComponent<Bomb>();
    bombTemplate->mask = 1 << TargetLayer;
    bombTemplate->forceFalloffCurve = AnimationCurve::Constant(0.0f, 1.0f, 0.5f);
    bombTemplate->scaleRange = Range(2.0f, 2.0f);
    GameObject* water = GameObject::Create("Water");
    water->transform().SetParent(&t.transform(), false);
    area = water->AddComponent<HYDRIX::HydrixSampleArea>();
    area->check = HYDRIX::HydrixSampleArea::CheckType::Manually;
    auto* modifier = water->AddComponent<HYDRIX::HydrixModifier>();
    modifier->SetApply(HYDRIX::ApplyType::Manually);
    auto* part = water->AddComponent<BombFluidSubsystemManager>();
    part->hydrixSampleArea = area;
    part->hydrixModifier = modifier;
    bombTemplate->fluidSubsystem = part;
    bombTemplate->subsystemManagers.emplace_back(part);
    auto& entries = manager->disasterTemplates.entries;
    std::erase_if(entries,
                  [](const auto& e) { return e.key == DisasterType::Tornado || e.key == DisasterType::Meteor; });
    entries.push_back({DisasterType::Bomb, &t});
    entries.push_back({DisasterType::Tornado, &Templates::Require("Tornado")});
    entries.push_back({DisasterType::Meteor, &Templates::Require("Meteor")});
    manager->disasterTemplates.Build("test");
    step = Time::fixedDeltaTime();
  }

  Bomb* SpawnBomb(int category, const Vector3& at) {
    auto* b = dynamic_cast<Bomb*>(manager->SpawnDisaster(DisasterType::Bomb, category, at, Vector3::up(), false));
    Frame(step);
    return b;
  }
  // A body of `colliders` boxes on the blast's layer.
  Target* Body(const Vector3& at, int colliders) {
    GameObject* g = GameObject::Create("Body");
    g->SetLayer(TargetLayer);
    g->transform().SetPosition(at);
    g->AddComponent<Rigidbody>()->SetUseGravity(false);
    for (int i = 0; i < colliders; ++i) {
      GameObject* c = GameObject::Create("Part");
      c->SetLayer(TargetLayer);
      c->transform().SetParent(&g->transform(), false);
      c->AddComponent<BoxCollider>()->SetSize(Vector3(0.2f, 0.2f, 0.2f));
    }
    return g->AddComponent<Target>();
  }
  Vector3 Middle() const { return world->GetWorldPositionFromTile(16, 16); }

  Bomb* bombTemplate = nullptr;
  HYDRIX::HydrixSampleArea* area = nullptr;
  float step = 0.02f;
};

TEST_F(BombTest, CentreRateByCategoryTimesCurveFallingToZeroAtTheRadius) {
  struct Case {
    int category;
    float centre;
  };
  for (const Case c : {Case{1, 100.0f}, Case{5, 1000.0f}}) {
    Bomb* b = SpawnBomb(c.category, Middle());
    ASSERT_NE(b, nullptr);
    EXPECT_FLOAT_EQ(b->modifier, 1.0f);
    EXPECT_FLOAT_EQ(b->blastRadius, 8.0f);
    EXPECT_FLOAT_EQ(b->DamageRate(0.0f), c.centre * 0.5f) << c.category;
    EXPECT_FLOAT_EQ(b->DamageRate(4.0f), c.centre * 0.25f) << c.category;
    EXPECT_FLOAT_EQ(b->DamageRate(8.0f), 0.0f) << c.category;
    b->Dismiss(true);
    Frame(step);
  }
}

TEST_F(BombTest, AtLevelFourEachColliderInReachBurnsWithTheBombsModifier) {
  buildings->defenseLevel.SetValue(4);
  const Vector3 at = Middle();
  Target* three = Body(at + Vector3(0, 1, 0), 3);
  Target* one = Body(at + Vector3(0, 1, 0), 1);
  Target* far = Body(at + Vector3(20, 1, 0), 1);
  Bomb* b = SpawnBomb(1, at);
  ASSERT_NE(b, nullptr);
  EXPECT_NEAR(b->modifier, 0.28f, 1e-6f);
  const float before3 = three->taken, before1 = one->taken;
  Frame(step);
  const float rate = b->DamageRate(0.9f) * step;  // the boxes' near faces
  EXPECT_NEAR((three->taken - before3) / (one->taken - before1), 3.0f, 0.05f);
  EXPECT_NEAR(one->taken - before1, rate, rate * 0.15f);
  EXPECT_EQ(one->last, DamageType::Fire);
  EXPECT_EQ(far->hits, 0);
}

TEST_F(BombTest, ShockwaveBreaksTornadoesAndMeteorsOnceThenStopsAtItsDuration) {
  const Vector3 at = Middle();
  for (float dx : {2.0f, -2.0f, 3.0f})
    manager->SpawnDisaster(DisasterType::Tornado, 1, at + Vector3(dx, 0, 0), Vector3::up(), false);
  manager->mergeDisasters = false;
  std::vector<Meteor*> meteors;
  for (int i = 0; i < 2; ++i)
    meteors.push_back(dynamic_cast<Meteor*>(manager->SpawnDisaster(DisasterType::Meteor, 1, at, Vector3::up(), false)));
  Frame(step);
  // Held still in the air just over the blast.
  for (size_t i = 0; i < meteors.size(); ++i) {
    ASSERT_NE(meteors[i], nullptr);
    const Vector3 p = at + Vector3(0, 1, i == 0 ? 2.0f : -2.0f);
    meteors[i]->startPosition = p;
    meteors[i]->position = p;
    meteors[i]->transform().SetPosition(p);
  }
  ASSERT_EQ(manager->ActiveCount(DisasterType::Tornado), 3);
  SpawnBomb(1, at);
  Run(1.0f, step);
  EXPECT_EQ(manager->ActiveCount(DisasterType::Tornado), 0);
  EXPECT_EQ(manager->ActiveCount(DisasterType::Meteor), 0);
  Run(1.2f, step);
  // Past its 2 s the ring is gone: a fire lit within the blast radius stays.
  const City::MapTile tile = world->GetTileFromWorldPosition(at);
  ASSERT_TRUE(manager->RequestFire(tile, 1.0f));
  Run(0.5f, step);
  EXPECT_TRUE(manager->IsOnFire(tile));
}

TEST_F(BombTest, ForestRingsThenCraterOrCraterAtOnceWhenSmall) {
  struct Case {
    float scale;
    int rings;
  };
  for (const Case c : {Case{2.0f, 3}, Case{0.4f, 0}}) {
    bombTemplate->scaleRange = Range(c.scale, c.scale);
    Forest(17, 16);
    Bomb* b = SpawnBomb(2, Middle());
    ASSERT_NE(b, nullptr);
    if (c.rings == 0) {
      EXPECT_TRUE(b->CraterDone());
    }
    Run(2.0f, step);
    EXPECT_EQ(b->ForestRingsDone(), c.rings) << c.scale;
    EXPECT_TRUE(b->CraterDone());
    b->Dismiss(true);
    Frame(step);
  }
}

TEST_F(BombTest, AtACornerNoOrderLeavesTheMap) {
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 4; ++y) Forest(x, y);
  world->terraformQueue.clear();
  SpawnBomb(5, world->GetWorldPositionFromTile(0, 0));
  Run(2.0f, step);
  const int n = world->tileMapSize();
  for (const auto& o : world->terraformQueue) {
    EXPECT_GE(o.x, 0);
    EXPECT_GE(o.y, 0);
    EXPECT_LT(o.x, n + 1);
    EXPECT_LT(o.y, n + 1);
  }
}

TEST_F(BombTest, ArcadeWinAndDismissedAtNineSeconds) {
  ArcadeEnd* end = GameObject::Create("Game")->AddComponent<ArcadeEnd>();
  SpawnBomb(1, Middle());
  Run(8.8f, 0.05f);
  EXPECT_TRUE(end->ends.empty());
  Run(0.4f, 0.05f);
  ASSERT_EQ(end->ends.size(), 1u);
  EXPECT_EQ(end->ends[0], GameEndType::Win);
  EXPECT_EQ(manager->ActiveCount(DisasterType::Bomb), 0);
}

TEST(BombWaterStrength, ByVolumeAndCategory) {
  struct Case {
    float volume;
    int category;
    std::optional<float> strength;
  };
  for (const Case c : {Case{30, 3, 1.0f}, Case{300, 3, 1.0f}, Case{15, 3, 0.5f}, Case{1, 3, std::nullopt},
                       Case{1.5f, 3, std::nullopt}, Case{-5, 1, std::nullopt}, Case{0, 1, std::nullopt}}) {
    const std::optional<float> s = BombFluidSubsystemManager::Strength(c.volume, 10.0f, c.category);
    ASSERT_EQ(s.has_value(), c.strength.has_value()) << c.volume;
    if (s) {
      EXPECT_FLOAT_EQ(*s, *c.strength);
    }
  }
}

TEST_F(BombTest, WaterBlastAtOneSecondOfTheBombsAgeEvenAfterTheBombHasGone) {
  Bomb* b = SpawnBomb(3, Middle());
  ASSERT_NE(b, nullptr);
  BombFluidSubsystemManager* part = b->fluidSubsystem.Get();
  ASSERT_NE(part, nullptr);
  area->totalFluidVolume = 30.0f;
  part->OnSampled(area);
  EXPECT_TRUE(part->BlastWaiting());
  Run(0.3f, step);
  b->Dismiss(true);  // the part outlives it and still fires by the bomb's clock
  Run(0.5f, step);
  EXPECT_EQ(part->BlastsApplied(), 0);
  Run(0.4f, step);
  EXPECT_EQ(part->BlastsApplied(), 1);
  EXPECT_FLOAT_EQ(part->LastStrength(), 1.0f);
}

TEST_F(BombTest, BadTemplateFieldsAreNamed) {
  GameObject* g = GameObject::Create("Broken");
  g->AddComponent<Bomb>()->Validate();
  g->AddComponent<BombFluidSubsystemManager>()->Validate();
  for (const char* field : {"Bomb.forceFalloffCurve", "Bomb.mask", "BombFluidSubsystemManager.hydrixSampleArea",
                            "BombFluidSubsystemManager.hydrixModifier"})
    EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, field)) << field;
}
