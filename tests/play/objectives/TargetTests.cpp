// Targets: which kinds may stand together, what a placement near a defense
// weighs, the verdicts of destroyed targets, and the choice of targets in a
// seeded city (low-lying water targets, kinds kept apart, defenses matched,
// the brute-force fallback, explosive neighbourhoods left out, landmarks,
// close targets, the same targets for the same seed).
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>

#include "TargetFixture.h"
#include "engine/physics/BoxCollider.h"
#include "foundation/rules/Helpers.h"

namespace {

// The five lowest bits together. The generator's log prints this mask as Any, and a target of this
// kind passes even when the last damage was None.
constexpr DamageType kAny = static_cast<DamageType>(31);
// A target that needs both kinds in its last damage; Fire alone fails it.
constexpr DamageType kFireWind = DamageType::Fire | DamageType::Wind;

TEST(TargetRules, CompatibleKindsAndPlacementWeights) {
  struct Case {
    DamageType a, b;
    bool compatible;
  };
  // None goes only with None, so even the full mask is refused beside it. Wind may stand with Fire
  // or with Water, but Fire and Water may not stand together, nor may Ground and Meteor.
  for (const Case c : {Case{DamageType::None, DamageType::None, true}, Case{kAny, DamageType::Ground, true},
                       Case{DamageType::Wind, DamageType::Water, true}, Case{DamageType::Fire, DamageType::Wind, true},
                       Case{DamageType::Fire, DamageType::Fire, true}, Case{DamageType::None, DamageType::Fire, false},
                       Case{kAny, DamageType::None, false}, Case{DamageType::Fire, DamageType::Water, false},
                       Case{DamageType::Ground, DamageType::Meteor, false}}) {
    EXPECT_EQ(TargetGenerator::TargetTypesAreCompatable(c.a, c.b), c.compatible)
        << static_cast<int>(c.a) << " with " << static_cast<int>(c.b);
    EXPECT_EQ(TargetGenerator::TargetTypesAreCompatable(c.b, c.a), c.compatible) << "either order";
  }
  struct Weight {
    float d, w;
  };
  // The expected weights fit 1 - |min(d / radius, 1) - 0.75|, which peaks at three quarters of the
  // radius. For 4 of 8 that is 1 - |0.5 - 0.75| = 0.75. At 12 the ratio is held at 1, so the
  // weight stays at the 0.75 it has on the rim.
  for (const Weight c :
       {Weight{0.0f, 0.25f}, Weight{4.0f, 0.75f}, Weight{6.0f, 1.0f}, Weight{8.0f, 0.75f}, Weight{12.0f, 0.75f}})
    EXPECT_FLOAT_EQ(TargetGenerator::PlacementWeight(c.d, 8.0f), c.w) << "at " << c.d << " of 8";
}

TEST(TargetRules, VerdictsByRequiredAndLastDamage) {
  struct Case {
    DamageType required, last;
    Result verdict;
  };
  // The last damage must contain each required bit, and extra bits do no harm: Ground is satisfied
  // by Ground with Water. Two kinds depart from that. None marks a protected building, so Fire
  // fails it although no bit is required, and the full mask passes on None although it has five
  // bits set.
  for (const Case c :
       {Case{kFireWind, DamageType::Fire, Result::Fail}, Case{kFireWind, kFireWind, Result::Pass},
        Case{DamageType::None, DamageType::Fire, Result::Fail}, Case{kAny, DamageType::None, Result::Pass},
        Case{DamageType::Ground, DamageType::Ground | DamageType::Water, Result::Pass},
        Case{DamageType::Water, DamageType::Ground, Result::Fail}})
    EXPECT_EQ(TargetProgressTracker::Verdict(c.required, c.last), c.verdict)
        << static_cast<int>(c.required) << " hit by " << static_cast<int>(c.last);
}

class TargetTrackerTest : public TargetTest {
 protected:
  void SetUp() override {
    TargetTest::SetUp();
    // Added after TargetTest::SetUp because that call creates the tracker. The stored pointers
    // belong to buildings that are being removed, so the tests read only the Result beside them.
    tracker->OnTargetDestroyed.Add([this](City::BuildingFootprint& b, Result r) { heard.push_back({&b, r}); });
  }
  std::vector<std::pair<City::BuildingFootprint*, Result>> heard;
};

TEST_F(TargetTrackerTest, AProtectedKillFailsAndTheLastTypedKillPassesBesideProtectedOnes) {
  // This early read settles the answer. Fire and Ground targets are added below, yet the next call
  // still returns false, so code that needs the real answer has to add its targets before it asks.
  EXPECT_FALSE(tracker->HasTypedTargets()) << "read before any target";
  City::SimpleBuildingBehaviour* kept = Build(4, 4);
  City::SimpleBuildingBehaviour* fire = Build(8, 4);
  City::SimpleBuildingBehaviour* ground = Build(12, 4);
  tracker->AddTarget(*kept, DamageType::None);
  tracker->AddTarget(*fire, DamageType::Fire);
  tracker->AddTarget(*ground, DamageType::Ground);
  EXPECT_FALSE(tracker->HasTypedTargets()) << "kept from the first read";
  // A building can be a target only once, even under another kind, and asking for the kind of a
  // building that is no target throws instead of returning None.
  EXPECT_THROW(tracker->AddTarget(*fire, DamageType::Water), std::invalid_argument);
  EXPECT_THROW(tracker->GetTargetType(*Build(16, 4)), std::out_of_range);

  // An arrow over each, standing on the ground at the building's height.
  const std::vector<GameObject*> arrows = recorder->Requested(EffectType::PopupArrow);
  // Three arrows for three targets: the refused second AddTarget requested none.
  ASSERT_EQ(arrows.size(), 3u);
  WorldspaceArrow* first = arrows[0]->GetComponent<WorldspaceArrow>();
  EXPECT_EQ(first->target.Get(), kept);
  EXPECT_NEAR(arrows[0]->transform().position().y,
              City::WorldSurface::GroundHeight(world, kept->transform().position()) + static_cast<float>(kept->height),
              1e-3f);

  Remove(*fire, DamageType::Fire);
  EXPECT_EQ(tracker->result.Value(), Result::Wait) << "a typed target is left";
  Remove(*ground, DamageType::Ground);
  EXPECT_EQ(tracker->result.Value(), Result::Pass) << "only the protected one is left";
  // A Pass is not final. The protected building is still watched after the last typed target is
  // gone, and losing it turns the result to Fail.
  Remove(*kept, DamageType::Wind);
  EXPECT_EQ(tracker->result.Value(), Result::Fail);
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_EQ(heard[0].second, Result::Pass);
  EXPECT_EQ(heard[2].second, Result::Fail);
  EXPECT_EQ(tracker->TargetCount(), 0);
}

TEST_F(TargetTrackerTest, AfterAFailARightKillIsHeardAsAPassAndTheWholeStaysFailed) {
  City::SimpleBuildingBehaviour* strict = Build(4, 4);
  City::SimpleBuildingBehaviour* second = Build(8, 4);
  City::SimpleBuildingBehaviour* third = Build(12, 4);
  tracker->AddTarget(*strict, kFireWind);
  tracker->AddTarget(*second, kFireWind);
  tracker->AddTarget(*third, kAny);
  EXPECT_FALSE(tracker->HasTypedTargets()) << "a mix of kinds is not a typed target";
  // The required mask is Fire and Wind, so Fire alone is half of it and fails the whole set.
  Remove(*strict, DamageType::Fire);
  EXPECT_EQ(tracker->result.Value(), Result::Fail);
  // Each building is still judged by itself after the failure: this one gets both its kinds, and
  // the next one passes with no damage type at all. Only the overall result stays at Fail.
  Remove(*second, kFireWind);
  Remove(*third, DamageType::None);
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_EQ(heard[1].second, Result::Pass);
  EXPECT_EQ(heard[2].second, Result::Pass);
  EXPECT_EQ(tracker->result.Value(), Result::Fail);
  // Reset is what takes the result out of Fail, so it has to come before another set is judged.
  tracker->Reset();
  EXPECT_EQ(tracker->result.Value(), Result::Wait);
}

class TargetCityTest : public TargetTest {
 protected:
  void SetUp() override {
    TargetTest::SetUp();
    // The far half of the map stands high above the water line.
    const int n = world->worldData.heightMapSize;
    // The map is stored row by row, so a point lies at x + y * n. Raising only the rows from n / 2
    // leaves low ground for water targets in the near half and gives the tests high buildings that
    // must be refused.
    for (int y = n / 2; y < n; ++y)
      for (int x = 0; x < n; ++x) world->worldData.heightMap[static_cast<size_t>(x + y * n)] = 4;
    int hi, lo;
    float avg;
    // The heights were written straight into the array, so the world is told before buildings are
    // placed on them. The three values it hands back are not used.
    world->ResetHeightmap(hi, lo, avg);
    // Odd tiles from 1 to 29 both ways, 225 buildings in all, placed once the ground has its final
    // height.
    city = Grid(1, 31, 2);
  }
  int Height(const City::SimpleBuildingBehaviour& b) const {
    return world->GetTileHeightOverWaterLineByKey(b.PositionKey());
  }
  std::vector<City::SimpleBuildingBehaviour*> city;
};

TEST_F(TargetCityTest, MatchedDefensesGiveTheFirstKindsWaterStaysLowAndKindsStayApart) {
  // Rain is countered as Water and Earthquake as Ground. Both are allowed below, so these two
  // defenses fix the kinds of the first two targets.
  Defense({8, 8}, ::DisasterType::Rain);
  Defense({22, 22}, ::DisasterType::Earthquake);
  Defense({4, 20}, ::DisasterType::Tornado);  // Wind is not allowed here, so it is not matched
  const DamageType allowed = DamageType::Ground | DamageType::Water;
  const std::vector<City::SimpleBuildingBehaviour*> drawn = Walk(3, TargetRules::MatchDefenses, allowed);
  ASSERT_EQ(drawn.size(), 3u);
  // Compared as a set because the order in which the two defenses are matched is not part of the
  // rule.
  std::set<DamageType> matched{tracker->GetTargetType(*drawn[0]), tracker->GetTargetType(*drawn[1])};
  EXPECT_EQ(matched, (std::set<DamageType>{DamageType::Ground, DamageType::Water}));
  // Both usable defenses are taken by now, so the third target may be of either allowed kind.
  const DamageType third = tracker->GetTargetType(*drawn[2]);
  EXPECT_TRUE(third == DamageType::Ground || third == DamageType::Water);
  for (City::SimpleBuildingBehaviour* a : drawn) {
    if (tracker->GetTargetType(*a) == DamageType::Water) {
      EXPECT_LE(Height(*a), 1) << "water targets are low-lying";
    }
    for (City::SimpleBuildingBehaviour* b : drawn) {
      // The loops visit each pair in both orders, so testing Ground against Water is enough. Two
      // targets of one kind are not held to the separation.
      if (tracker->GetTargetType(*a) == DamageType::Ground && tracker->GetTargetType(*b) == DamageType::Water) {
        EXPECT_GE(Helpers::BeelineDistance(a->transform().position(), b->transform().position()),
                  generator->minimumTargetSeparation);
      }
    }
  }
  // The defenses' own targets lie within their reach (a building counts
  // when its body reaches in).
  for (int i = 0; i < 2; ++i) {
    // Turns the target's kind back into the disaster its defense counters. One defense of each
    // matched type was registered, so front() is the one that was matched.
    const ::DisasterType counter = Helpers::GetDisasterType(tracker->GetTargetType(*drawn[i]));
    const IObstacle* d = registry->GetObstacles(counter).front().Get();
    EXPECT_LE(Helpers::BeelineDistance(drawn[i]->transform().position(), d->Position()), d->InfluenceRadius() + 1.0f);
  }
  EXPECT_FALSE(log->ContainsSubstring(LogLevel::Info, "defaulting to brute force")) << "both placed by the rules";
}

TEST_F(TargetCityTest, WithoutItsDefenseAKindFallsBackToAPlainDraw) {
  City::SimpleBuildingBehaviour* found = nullptr;
  // No defense is registered in this test, so the placement rules have nothing to work with. The
  // call still succeeds through the plain draw, and the log is the only sign of which way was
  // taken.
  ASSERT_TRUE(generator->TryAddTarget(DamageType::Fire, found));
  EXPECT_TRUE(
      log->Contains(LogLevel::Info, "no Fire target found using obstacle placement rules, defaulting to brute force"));
  ASSERT_TRUE(generator->TryAddTarget(kAny, found));
  EXPECT_TRUE(
      log->Contains(LogLevel::Info, "no Any target found using obstacle placement rules, defaulting to brute force"));
  // Water by the fallback is low-lying too.
  for (int i = 0; i < 20; ++i) {
    // A single draw could land on low ground by luck, so the limit is checked over twenty.
    ASSERT_TRUE(generator->TryAddTarget(DamageType::Water, found));
    EXPECT_LE(Height(*found), 1);
  }
}

TEST_F(TargetCityTest, ExplosiveNeighbourhoodsAndUnfinishedBuildingsAreNeverDrawn) {
  // Row 7, column 7 of the 15 by 15 grid, which is tile (15, 15), the middle building. Its blast
  // therefore has neighbours on all sides.
  City::SimpleBuildingBehaviour* bomb = city[7 * 15 + 7];
  bomb->destructionFlags = City::SimpleBuildingBehaviour::DestructionFlags::Explosive;
  bomb->category = 5;  // a blast of 10
  // The corner building, far from the blast. It must not be among the prone ones, or the sum below
  // would count it twice.
  City::SimpleBuildingBehaviour* unfinished = city[0];
  unfinished->instanceData.constructionState = City::BuildingConstructionState::UnderConstruction;
  std::vector<City::SimpleBuildingBehaviour*> prone = generator->GetExplosionProneBuildings();
  EXPECT_NE(std::find(prone.begin(), prone.end(), bomb), prone.end()) << "the explosive itself";
  // More than the 3 x 3 block of grid buildings around the explosive, itself included.
  EXPECT_GT(prone.size(), 9u);
  // Asks for as many targets as there are buildings, more than can be drawn, so the walk ends when
  // the candidates run out and what is missing shows what was left out.
  const std::vector<City::SimpleBuildingBehaviour*> drawn =
      Walk(static_cast<int>(city.size()), TargetRules::Random, DamageType::Meteor);
  // Drawn, unfinished and prone buildings must add up to the 225 of the city. The set drops
  // repeats, since a building may be listed as prone more than once.
  EXPECT_EQ(drawn.size() + 1 + std::set<City::SimpleBuildingBehaviour*>(prone.begin(), prone.end()).size(), city.size())
      << "every other building was drawn";
  for (City::SimpleBuildingBehaviour* b : drawn) {
    EXPECT_NE(b, unfinished);
    EXPECT_EQ(std::find(prone.begin(), prone.end(), b), prone.end());
  }
}

TEST_F(TargetCityTest, LandmarksComeFirstAndCloseTargetsStandNearTheFirst) {
  GameObject* g = GameObject::Create("Landmark");
  g->SetLayer(10);
  g->AddComponent<BoxCollider>();
  auto* plain = g->AddComponent<City::SimpleBuildingBehaviour>();
  plain->isSceneBuilding = true;
  // Registered before the special landmark, so its second place in the draw shows that the order
  // of registration does not decide.
  buildings->RegisterBuilding(*plain);
  GameObject* h = GameObject::Create("Special Landmark");
  auto* special = h->AddComponent<City::SimpleBuildingBehaviour>();
  special->isSceneBuilding = true;
  special->destructionFlags = static_cast<City::SimpleBuildingBehaviour::DestructionFlags>(5);  // Breakable, Flammable
  buildings->RegisterBuilding(*special);
  std::vector<City::SimpleBuildingBehaviour*> drawn = Walk(2, TargetRules::Random, DamageType::Meteor, false, true);
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0], special) << "the first whose destruction is more than a plain break";
  EXPECT_EQ(drawn[1], plain);
  tracker->Reset();
  drawn = Walk(6, TargetRules::Random, DamageType::Meteor, true, false);
  ASSERT_EQ(drawn.size(), 6u);
  // Each later target is measured from the first one, not from the one before it, so the group
  // cannot creep across the map.
  for (size_t i = 1; i < drawn.size(); ++i)
    EXPECT_LE(Helpers::BeelineDistance(drawn[i]->transform().position(), drawn[0]->transform().position()),
              2.0f * generator->minimumTargetSeparation + 1.0f);

  // A second walk of one set draws afresh and registers further targets.
  tracker->Reset();
  TargetSet set = generator->GenerateTargetSet(2, TargetRules::Random, DamageType::Meteor, false, false);
  // Nothing is reset between the walks, so the tracker holds 2 targets after the first and 4 after
  // the second.
  for (int walk = 1; walk <= 2; ++walk) {
    int n = 0;
    for (City::SimpleBuildingBehaviour* b : set) n += b != nullptr;
    EXPECT_EQ(n, 2);
    EXPECT_EQ(tracker->TargetCount(), 2 * walk);
  }
}

TEST_F(TargetCityTest, TheSameSeedDrawsTheSameTargets) {
  Defense({8, 8}, ::DisasterType::Rain);
  Defense({22, 22}, ::DisasterType::Earthquake);
  Defense({20, 6}, ::DisasterType::Meteor);
  auto keys = [this] {
    // Seeded inside the lambda so that both runs start from the same random state. The Reset at
    // its end matters as much: targets left in the tracker would change what the second run can
    // draw.
    Random::InitState(51);
    std::vector<int> out;
    // Packs building and kind into one number. Kinds go up to 31, below 64, so two different pairs
    // cannot give the same value.
    for (City::SimpleBuildingBehaviour* b : Walk(8, TargetRules::MatchDefenses, kAny))
      out.push_back(b->PositionKey() * 64 + static_cast<int>(tracker->GetTargetType(*b)));
    tracker->Reset();
    return out;
  };
  const std::vector<int> first = keys();
  // Without this check two empty draws would count as equal.
  EXPECT_EQ(first.size(), 8u);
  EXPECT_EQ(keys(), first);
}

}  // namespace
