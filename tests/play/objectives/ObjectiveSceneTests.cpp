// The City scene plays its level's objective: the typed targets drawn with
// their arrows and destroyed for a win, the any-building level won by the
// first building to fall, the megastructure challenge kept for its level.
#include <gtest/gtest.h>

#include "../PlayFixture.h"
#include "engine/scene/SceneManager.h"
#include "play/objectives/GameScore.h"
#include "play/objectives/MegastructureObjectiveManager.h"
#include "play/objectives/TargetObjectiveManager.h"
#include "play/objectives/TargetProgressTracker.h"
#include "play/state/GameState.h"
#include "play/state/GameTimer.h"
#include "toolkit/ui/WorldMarkers.h"
#include "world/buildings/BuildingManager.h"
#include "world/buildings/SimpleBuildingBehaviour.h"

namespace {

// Plays the real City scene through PlayTest and checks that a level gets the objective its save
// state calls for and can be won. Start picks the level, loads the scene and steps frames until
// the end conditions stand; the tests then knock buildings down with Destroy and read the outcome
// from the game state. A failed start comes back as null after recording a failure, so callers
// assert on it before going further.
class ObjectiveScene : public PlayTest {
 protected:
  GameState* Start(int level, int city) {
    SaveState::SetLevel(level);
    SaveState::SetCity(city);
    // The level and city must be in the save state before this load, as the scene is told of them
    // in no other way here.
    SceneManager::LoadScene("City");
    // A story city generated anew is saved and loaded once more, with a new
    // game state: the live one is looked up every frame.
    for (int i = 0; i < 1500; ++i) {
      Frame();
      GameState* state = FindFirstObjectOfType<GameState>();
      if (state && state->endConditionsSet.Value()) return state;
    }
    ADD_FAILURE() << "the level " << level << "-" << city << " never set its end conditions";
    return nullptr;
  }
  static void Destroy(City::SimpleBuildingBehaviour& b, DamageType damage) {
    // The damage type goes in before the removal, because target and destruction results are
    // judged by the last damage when the building goes.
    b.SetLastDamageType(damage);
    b.buildingManager->RemoveBuilding(b, true);
  }
};

TEST_F(ObjectiveScene, TypedTargetsAreMarkedAndTheirRightDestructionWins) {
  GameState* state = Start(2, 12);
  ASSERT_NE(state, nullptr);
  auto* objective = dynamic_cast<TargetObjectiveManager*>(state->objectiveManager.Get());
  ASSERT_NE(objective, nullptr);
  TargetProgressTracker* tracker = objective->targetProgressTracker.Get();
  ASSERT_GT(objective->TargetCount(), 0);
  EXPECT_EQ(tracker->TargetCount(), objective->TargetCount());

  EXPECT_EQ(objective->DetailedObjective(), DetailedObjectiveType::TypedTarget);
  EXPECT_NE(objective->gameTimer->state.Value(), TweenBase::State::Disabled) << "the countdown runs";
  Frames(30);
  int arrows = 0;
  // Arrows whose target is gone are left out, so the count compares with the live targets alone.
  for (WorldspaceArrow* arrow : FindObjectsOfType<WorldspaceArrow>())
    if (arrow->target.IsAlive()) ++arrows;
  EXPECT_EQ(arrows, tracker->TargetCount());
  EXPECT_GT(FindFirstObjectOfType<GameScore>()->budget, 0);

  // Each target falls to the kind it asks for; a different kind would turn the result to Fail.
  for (City::SimpleBuildingBehaviour* target : tracker->Targets()) Destroy(*target, tracker->GetTargetType(*target));
  EXPECT_EQ(tracker->result.Value(), Result::Pass);
  EXPECT_EQ(state->gameEnd, GameEndType::Win);
  Frames(60);
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
}

TEST_F(ObjectiveScene, TheAnyBuildingLevelAndTheChallengeKeepTheirManagers) {
  GameState* state = Start(0, 4);
  ASSERT_NE(state, nullptr);
  ASSERT_NE(state->objectiveManager.Get(), nullptr);
  EXPECT_EQ(state->objectiveManager->DetailedObjective(), DetailedObjectiveType::AnyTarget);
  City::BuildingManager* buildings = state->Buildings();
  ASSERT_FALSE(buildings->Buildings().empty());
  // No damage kind is needed here: a removal with None already counts as a fallen building.
  Destroy(*buildings->Buildings().front(), DamageType::None);
  EXPECT_EQ(state->gameEnd, GameEndType::Win);

  // The second start loads the scene again, so the state is taken anew and the buildings pointer
  // from the first level is not used past this point.
  state = Start(2, 7);
  ASSERT_NE(state, nullptr);
  auto* challenge = dynamic_cast<MegastructureObjectiveManager*>(state->objectiveManager.Get());
  ASSERT_NE(challenge, nullptr);
  EXPECT_EQ(challenge->DetailedObjective(), DetailedObjectiveType::Megastructure);
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
}

}  // namespace
