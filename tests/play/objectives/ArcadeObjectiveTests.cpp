// The arcade: the count, combos and their strikes and popups, the damage
// tally and its thresholds, the defense ramp, the defense level, the
// power-ups still to be had, the win on an empty schedule, and the fixed
// score of a won level.
#include <gtest/gtest.h>

#include "ObjectiveFixture.h"
#include "disasters/defenses/FireResponseManager.h"
#include "engine/ui/Text.h"
#include "foundation/events/ApplicationEvents.h"
#include "foundation/events/EventAggregator.h"
#include "play/objectives/ArcadeObjectiveManager.h"
#include "play/objectives/OverrideScore.h"
#include "toolkit/effects/WorldspacePopup.h"

namespace {

// Builds a world with a started arcade manager whose popups, strikes and tallies can be watched.
// The popup template gets a label because the tests read the popups' text from it.
class ArcadeTest : public ObjectiveTest {
 protected:
  void SetUp() override {
    ObjectiveTest::SetUp();
    GameObject& popup = recorder->Template(EffectType::PopupText);
    auto* label = popup.AddComponent<Text>();
    auto* text = popup.AddComponent<WorldspacePopupText>();
    text->label = label;
    text->cleanup = EffectCleanupType::None;
    fire = GameObject::Create("Fire Response")->AddComponent<FireResponseManager>();
    city = Grid(2, 30, 2);
    state->maxStrikeCount.SetValue(5);
    arcade = Manager<ArcadeObjectiveManager>(Configuration(ObjectiveType::Arcade, 0));
    arcade->obstacleManager = registry;
    arcade->disasterManager = manager;
    arcade->effectManager = recorder->service;
    arcade->fireResponseManager = fire;
    Frame();  // it starts: its tallies and routines
  }
  // Removes the next standing buildings, each `gap` seconds after the last.
  void Destroy(int n, DamageType lastDamage = DamageType::Ground, float gap = 0.1f) {
    for (City::SimpleBuildingBehaviour*& b : city) {
      if (n == 0) break;
      if (!b) continue;
      // The wait comes before the removal, so the gap also separates the first building of a call
      // from the last one of the call before.
      Run(gap, 0.1f);
      Remove(*b, lastDamage);
      // Cleared so that later calls pass over it and no pointer to a removed building is used
      // again.
      b = nullptr;
      --n;
    }
  }
  std::vector<City::SimpleBuildingBehaviour*> city;
  ArcadeObjectiveManager* arcade = nullptr;
  FireResponseManager* fire = nullptr;
};

TEST_F(ArcadeTest, CombosEarnAStrikeAtEveryTenthLinkAndAPauseRestartsThem) {
  struct Case {
    int buildings;
    float gap;
    int energy, combo;
  };
  // The cases build on one another. Twenty quick links earn 100 strike energy at the 10th and
  // again at the 20th. At 2.6 s apart a building comes too late for the combo, which starts again
  // at 1, so the energy stays at 200 while the count still reaches 29.
  for (const Case c : {Case{10, 0.1f, 100, 10}, Case{10, 0.1f, 200, 20}, Case{9, 2.6f, 200, 1}}) {
    Destroy(c.buildings, DamageType::Ground, c.gap);
    EXPECT_EQ(state->strikeEnergy.Value(), c.energy) << c.buildings << " more at " << c.gap << " s";
    EXPECT_EQ(arcade->destroyedBuildingCombo, c.combo);
  }
  EXPECT_EQ(arcade->destroyedBuildingCount.Value(), 29);
  EXPECT_EQ(arcade->highestCombo, 20);
}

TEST_F(ArcadeTest, EachLinkPopsUpAboveItsBuildingAtAGrowingScale) {
  // The values fit a scale that grows from 1 by 0.05 a link: link 1 gives 1.05, link 80 gives 1 +
  // 4 = 5, and link 100 is held at 5.
  EXPECT_FLOAT_EQ(arcade->PopupScale(1), 1.05f);
  EXPECT_FLOAT_EQ(arcade->PopupScale(80), 5.0f);
  EXPECT_FLOAT_EQ(arcade->PopupScale(100), 5.0f);
  City::SimpleBuildingBehaviour* first = city[0];
  first->height = 4;
  // Copied before the building is removed. With a height of 4 the popup is expected 3 above this
  // position.
  const Vector3 at = first->transform().position();
  Destroy(2);
  std::vector<std::string> texts;
  for (GameObject* g : recorder->Requested(EffectType::PopupText)) {
    texts.push_back(g->GetComponent<Text>()->text);
    if (texts.back() == "+1") {
      EXPECT_NEAR(g->transform().position().y, at.y + 3.0f, 1e-4f);
    }
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"+1", "+2"}));
}

TEST_F(ArcadeTest, TheTallyWeighsDefensesAndCountsEveryFlagButNone) {
  struct Case {
    const char* what;
    bool defense;
    DamageType lastDamage;
    int fire, wind, none;
  };
  int x = 1;
  // The tallies add up over the cases: the defense is worth 10, the next building 1 for Fire and 1
  // for Wind, which makes 11 and 1, and the last adds nothing.
  for (const Case c : {Case{"a defense by fire", true, DamageType::Fire, 10, 0, 0},
                       Case{"a building by fire and wind", false, DamageType::Fire | DamageType::Wind, 11, 1, 0},
                       Case{"a building without damage", false, DamageType::None, 11, 1, 0}}) {
    City::SimpleBuildingBehaviour* b =
        c.defense ? DefenseOn(x, 31, ::DisasterType::Tornado) : city[static_cast<size_t>(x)];
    x += 2;
    Remove(*b, c.lastDamage);
    EXPECT_EQ(arcade->destroyedBuildingDamageCount[DamageType::Fire], c.fire) << c.what;
    EXPECT_EQ(arcade->destroyedBuildingDamageCount[DamageType::Wind], c.wind) << c.what;
    EXPECT_EQ(arcade->destroyedBuildingDamageCount[DamageType::None], c.none) << c.what;
  }
}

TEST_F(ArcadeTest, TheThresholdOfTheHeldTypeDecidesAndTheLargestTallyIsKept) {
  struct Case {
    const char* what;
    DamageType held;
    int fireThreshold, fire, ground, water;
    bool exceeds;
    DamageType after;
  };
  for (const Case c : {Case{"Ground over Fire's 45", DamageType::Fire, 45, 0, 46, 0, true, DamageType::Ground},
                       Case{"none over: the largest", DamageType::Fire, 45, 20, 30, 0, false, DamageType::Ground},
                       Case{"a tie: the earlier kind", DamageType::None, 50, 0, 7, 7, false, DamageType::Ground},
                       Case{"nothing counted: None", DamageType::Wind, 50, 0, 0, -5, false, DamageType::None}}) {
    arcade->spawnObstacleBuildingCount[DamageType::Fire] = c.fireThreshold;
    arcade->destroyedBuildingDamageCount[DamageType::Fire] = c.fire;
    arcade->destroyedBuildingDamageCount[DamageType::Ground] = c.ground;
    arcade->destroyedBuildingDamageCount[DamageType::Water] = c.water;
    // Goes in and out: the type passed in picks the threshold, and the call replaces it with the
    // leading type. In the first case Ground's 46 is held against Fire's 45. In the last, a tally
    // of -5 does not count as leading, so None comes back.
    DamageType type = c.held;
    EXPECT_EQ(arcade->DamageCountExceedsObstacleThreshold(type), c.exceeds) << c.what;
    EXPECT_EQ(type, c.after) << c.what;
  }
}

TEST_F(ArcadeTest, TheRampAnswersTheLeadingDamageAndBacksOffWhenItCannotPlaceADefense) {
  EXPECT_EQ(arcade->GetDefenseFromDamageType(DamageType::Fire), ::DisasterType::Fire) << "no airplane left";
  fire->SetAirplaneCount(1);
  EXPECT_EQ(arcade->GetDefenseFromDamageType(DamageType::Fire), ::DisasterType::Lightning);
  EXPECT_EQ(arcade->GetDefenseFromDamageType(DamageType::Fire | DamageType::Wind), ::DisasterType::Tree);
  fire->SetAirplaneCount(0);

  // 51 by fire: one more airplane, the tally less the threshold, the
  // threshold lowered.
  arcade->destroyedBuildingDamageCount[DamageType::Fire] = 51;
  // The tally of 51 passes the threshold of 50: 51 - 50 leaves 1, and the threshold drops by 5 to
  // 45, so less damage by fire brings the next answer.
  Frames(2);
  EXPECT_EQ(fire->AirplaneCount(), 1);
  EXPECT_EQ(arcade->destroyedBuildingDamageCount[DamageType::Fire], 1);
  EXPECT_EQ(arcade->spawnObstacleBuildingCount[DamageType::Fire], 45);
  // Cleared so that the wait below runs without leading damage; the threshold kept under None is
  // the one that moves then.
  arcade->destroyedBuildingDamageCount[DamageType::Fire] = 0;

  // Nothing more for 30 s: a factory, which cannot be placed here.
  Run(30.5f, 1.0f / 3.0f);
  EXPECT_TRUE(log->Contains(LogLevel::Info, "Failed to spawn defense of type Tree, backing off temporarily"));
  EXPECT_EQ(arcade->spawnObstacleBuildingCount[DamageType::None], 55);
}

TEST_F(ArcadeTest, TheDefenseLevelFollowsTheCountUnlessTheGameEnded) {
  struct Case {
    int destroyed, level;
  };
  // One level per 150 buildings, at most 4: 149 gives 0, 600 gives 4, and 900 would give 6 but
  // stays at 4.
  for (const Case c : {Case{149, 0}, Case{150, 1}, Case{600, 4}, Case{900, 4}}) {
    arcade->destroyedBuildingCount.SetValue(c.destroyed);
    Frame();
    EXPECT_EQ(buildings->defenseLevel.Value(), c.level) << c.destroyed;
  }
  // A count of 150 would bring the level back to 1 if the game were still going.
  arcade->destroyedBuildingCount.SetValue(150);
  state->EndGame(GameEndType::Lose);
  Frame();
  EXPECT_EQ(buildings->defenseLevel.Value(), 4) << "frozen once ended";
}

TEST_F(ArcadeTest, PowerupsLeftAndTheWinOnAnEmptySchedule) {
  state->setpieceDisasterCosts = {4, 6};
  EXPECT_EQ(arcade->PowerupOpportunityCount(), 0 + 1 + 1 + 5) << "five strike slots, nothing else owned";
  state->massPlantTrees.SetValue(true);
  state->availableDisasters.SetValue(::AvailableDisasters::Default | ::AvailableDisasters::Wind);
  // Equal to both costs together, 4 + 6, so no set piece is left to earn. With the trees and the
  // Wind disaster owned as well, the count falls from 7 to 0.
  state->setpieceDisasterCharge.SetValue(10);
  EXPECT_EQ(arcade->PowerupOpportunityCount(), 0);

  Coverage(3);
  EXPECT_EQ(state->gameEnd, GameEndType::None) << "not before the end conditions";
  state->endConditionsSet.SetValue(true);
  Coverage(4);
  EXPECT_EQ(state->gameEnd, GameEndType::Win) << "no growth schedule";
  // A win opens an end period in which removals still count. SkipToGameOver() completes it, and
  // the next removal leaves the count at 1.
  Destroy(1);
  EXPECT_EQ(arcade->destroyedBuildingCount.Value(), 1) << "the end period still counts";
  state->SkipToGameOver();
  Destroy(1);
  EXPECT_EQ(arcade->destroyedBuildingCount.Value(), 1) << "not once it completed";
}

TEST_F(ArcadeTest, AnOverriddenScoreFixesTheStarsOfAWin) {
  auto* o = GameObject::Create("Override Score")->AddComponent<OverrideScore>();
  o->gameScore = score;
  o->score = 1;
  state->objectiveManager = nullptr;  // a story level
  score->SetMinPassingScore(2);
  score->SetScore(3);
  // Ending the game replaces the 3 with the override's 1 in the field, while Score() still answers
  // no less than the passing minimum of 2.
  state->EndGame(GameEndType::Win);
  EXPECT_EQ(score->score, 1);
  EXPECT_EQ(score->Score(), 2) << "the minimum still holds";
}

}  // namespace
