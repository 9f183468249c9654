// The City scene started through its level hub, and the game started on a
// chosen level and city.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "../../world/LevelStart.h"
#include "../PlayFixture.h"
#include "disasters/kinds/DisasterManager.h"
#include "disasters/wind/WindState.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneManager.h"
#include "play/objectives/ArcadeObjectiveManager.h"
#include "play/objectives/CustomObjectiveManager.h"
#include "play/objectives/GrowthObjectiveManager.h"
#include "play/objectives/GrowthProgressTracker.h"
#include "play/records/LevelTimer.h"
#include "play/state/GameState.h"
#include "play/state/GameTimer.h"
#include "toolkit/app/PauseManager.h"
#include "water/hydrix/HydrixSimulation.h"
#include "world/buildings/BuildingManager.h"
#include "world/generation/HandMadeCity.h"

namespace {

using PlayScene = PlayTest;

// Level and city go into SaveState before the load because LoadScene takes only the scene's name.
// A start that never completes gives null, so the callers assert on the pointer before using it.
GameState* StartCity(Engine& engine, int level, int city) {
  SaveState::SetLevel(level);
  SaveState::SetCity(city);
  SceneManager::LoadScene("City");
  return RunUntilLevelStarted(engine) ? FindFirstObjectOfType<GameState>() : nullptr;
}

// The game's output for a headless run of `frames` frames with `args`.
std::string RunGame(const std::string& args, int frames) {
  // popen hands back standard output alone. Joining the error stream to it lets the counts below
  // see a line whichever stream it was written to.
  const std::string command = std::string(GAME_EXECUTABLE) + " --scene City --headless --frames " +
                              std::to_string(frames) + " " + args + " 2>&1";
  std::string output;
  // If the command cannot be started the output stays empty, and the tests' expected counts of 1
  // then fail with 0.
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    // A line longer than 511 characters arrives in several pieces, which the appending joins
    // again.
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    ::pclose(pipe);
  }
  // The exit status is not passed on, so callers judge a run by its text and by the files it
  // leaves behind.
  return output;
}

// The search resumes one character after each match, so overlapping matches count too: "aa" occurs
// twice in "aaa". The messages counted here cannot overlap themselves.
int Occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

}  // namespace

// No level or city is set before the load, and the save lookup and the expected warning both use
// city 0. The warning is part of a normal start here, which is why only errors must be absent.
TEST_F(PlayScene, TheCitySceneStartsTheTemporaryCityWithFiftyBuildingsUnsaved) {
  SceneManager::LoadScene("City");
  auto* sim = FindFirstObjectOfType<HYDRIX::HydrixSimulation>();
  ASSERT_NE(sim, nullptr);
  // Read before a single frame is run, so it shows the state the scene loads with; the same flag
  // is read again after the start.
  EXPECT_FALSE(sim->simulating) << "still until the city stands";
  ASSERT_TRUE(RunUntilLevelStarted(*engine));
  auto* state = FindFirstObjectOfType<GameState>();
  ASSERT_NE(state, nullptr);
  auto* buildings = FindFirstObjectOfType<City::BuildingManager>();
  EXPECT_GE(buildings->BuildingCount(), 50);
  EXPECT_TRUE(state->endConditionsSet.Value());
  EXPECT_TRUE(state->cityGenerationComplete);
  EXPECT_TRUE(FindFirstObjectOfType<WindState>()->initialized.Value()) << "bound to the end conditions";
  // The cast does two jobs: it proves which kind of objective the level chose, and it gives access
  // to the tracker that only this kind is asked for.
  auto* growth = dynamic_cast<GrowthObjectiveManager*>(state->objectiveManager.Get());
  ASSERT_NE(growth, nullptr);
  ASSERT_NE(growth->growthProgressTracker.Get(), nullptr);
  EXPECT_TRUE(growth->growthProgressTracker->Initialized()) << "its end conditions set from the city's coverage";
  EXPECT_GT(state->tileStatistics.Value().landTiles, 0);
  EXPECT_GT(state->tileStatistics.Value().buildingCompletedTiles, 0);
  EXPECT_TRUE(sim->simulating) << "the water moves once the city stands";
  EXPECT_FALSE(City::BuildingManager::HasSaveData(0, 0)) << "the temporary city is never saved";
  EXPECT_TRUE(log->Contains(LogLevel::Warning, "Failed to load city 0 details"));
  EXPECT_TRUE(state->CityName().empty());
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
}

TEST_F(PlayScene, TheArcadeKeepsItsObjectiveAndRechargesItsStrikes) {
  GameState* state = StartCity(*engine, -1, 0);
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->gameMode, GameMode::ArcadeMode);
  EXPECT_NE(dynamic_cast<ArcadeObjectiveManager*>(state->objectiveManager.Get()), nullptr);
  EXPECT_EQ(state->setpieceDisaster.Value(), DisasterType::Volcano) << "none chosen in the front end";
  EXPECT_TRUE(state->endConditionsSet.Value());
  EXPECT_EQ(state->StrikeMode(), StrikeMode::Automatic);
  // The energy is kept from just after the start, so the comparison does not depend on how much
  // the level grants at first. Only a rise is expected, not an exact amount.
  const int energy = state->strikeEnergy.Value();
  Frames(60 * 3);
  EXPECT_GT(state->strikeEnergy.Value(), energy) << "the automatic recharge runs";
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
}

TEST_F(PlayScene, TheCustomSampleLevelPlaysItsTaskList) {
  GameState* state = StartCity(*engine, 0, 3);
  ASSERT_NE(state, nullptr);
  auto* custom = dynamic_cast<CustomObjectiveManager*>(state->objectiveManager.Get());
  ASSERT_NE(custom, nullptr);
  const std::vector<Task>& tasks = custom->Tasks();
  // This has to stop the test on a short list, since front() and back() on an empty vector are
  // undefined.
  ASSERT_GE(tasks.size(), 3u);
  // Addresses are compared, not contents: the manager must hand out the level configuration's own
  // list and not a copy of it.
  EXPECT_EQ(&tasks, &state->levelConfiguration.city.tasks);
  EXPECT_EQ(tasks.front().directive, Task::Directive::DestroyMoreThan);
  EXPECT_EQ(tasks.back().directive, Task::Directive::Custom);
  EXPECT_EQ(state->setpieceDisaster.Value(), DisasterType::Bomb) << "the charge tracker's";
  auto* timer = FindFirstObjectOfType<GameTimer>();
  EXPECT_NE(timer->state.Value(), TweenBase::State::Disabled) << "the countdown runs";
  EXPECT_EQ(state->gameEnd, GameEndType::None);
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
}

TEST_F(PlayScene, TheStoryHarbourIsHandMadeAndTakesTheCoursesDefenseLevel) {
  // The city is loaded a second time, apart from the scene, as the reference for the building
  // count. The test therefore keeps holding when buildings are added to or removed from the data.
  const std::optional<City::HandMadeCity> harbour = City::HandMadeCity::Load("Harbour");
  ASSERT_TRUE(harbour.has_value());
  // A value other than 0 means the hand-made city really has a defense level of its own for the
  // course to replace.
  ASSERT_NE(harbour->supplementary.defenseLevel, 0);
  GameState* state = StartCity(*engine, 1, 1);
  ASSERT_NE(state, nullptr);
  auto* buildings = FindFirstObjectOfType<City::BuildingManager>();
  EXPECT_EQ(buildings->BuildingCount(), static_cast<int>(harbour->buildings.size()));
  // The introductory course lowers it for its stages, whatever the
  // hand-made city holds.
  EXPECT_EQ(buildings->defenseLevel.Value(), -4) << "the course's, not the hand-made city's";
  // The name holds a no-break space, so typing an ordinary space here would make the comparison
  // fail.
  EXPECT_EQ(state->CityName(), "Cedar\u00a0Falls");
  EXPECT_FALSE(City::BuildingManager::HasSaveData(1, 1)) << "a hand-made city is not saved";
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
}

TEST_F(PlayScene, AChosenStoryCityIsGeneratedSavedReloadedOnceAndLoadedLater) {
  // Both runs use this one folder. What the first run saves is what the second must find, so their
  // order matters.
  const std::filesystem::path data = SaveDir() / "game";
  const std::string args = "--level 1 --city 3 --data-dir " + data.string();
  const std::string first = RunGame(args, 120);
  EXPECT_TRUE(std::filesystem::exists(data / "data")) << first;
  // The first run generates the city and then reads it back, so even this run reports one load.
  // The scene's start is still reported once.
  EXPECT_EQ(Occurrences(first, "City 1-3 loaded from save data"), 1) << "after the one reload\n" << first;
  EXPECT_EQ(Occurrences(first, "Started scene City"), 1) << first;
  const std::string second = RunGame(args, 120);
  EXPECT_EQ(Occurrences(second, "City 1-3 loaded from save data"), 1) << second;
  // The second run need only report fewer generations than the first, so the check does not rest
  // on an exact number of these lines.
  EXPECT_LT(Occurrences(second, "City generated with"), Occurrences(first, "City generated with"))
      << "loaded, not generated\n"
      << second;
  EXPECT_EQ(Occurrences(second, "[error]"), 0) << second;
}

TEST_F(PlayScene, ALockedLevelIsLostAThirdOfTheEndTimeAfterItsLastStrike) {
  GameState* state = StartCity(*engine, 0, 1);  // the dataset's locked level of 3 strikes
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->StrikeMode(), StrikeMode::Locked);
  EXPECT_EQ(state->strikeEnergy.Value(), 300);
  EXPECT_FLOAT_EQ(state->maxEndTime, 30.0f);
  auto* timer = DependencyLocator::Locate<ILevelTimer>().Get();
  ASSERT_NE(dynamic_cast<GameTimer*>(timer), nullptr);
  EXPECT_FLOAT_EQ(timer->StartDelay(), 4.0f);
  auto* disasters = FindFirstObjectOfType<DisasterManager>();
  // A player's release of category 3 spends three strikes of 100 each, taking the 300 to 0 at once
  // and leaving a locked supply empty.
  ASSERT_NE(disasters->SpawnDisaster(DisasterType::Earthquake, 3, Vector3::zero(), Vector3::up(), true), nullptr);
  EXPECT_EQ(state->strikeEnergy.Value(), 0);
  // Passing false leaves the level's environmental rain out of the question. The limit of 3600
  // frames turns a disaster that never ends into a failed assertion instead of a hang.
  int frames = 0;
  for (; disasters->HasAnyActive(false) && frames < 60 * 60; ++frames) Frame();
  ASSERT_FALSE(disasters->HasAnyActive(false));
  // The wait is measured from the first moment without a disaster, not from the strike. The 5 s
  // limit lies beyond the expected 3.333 s, so a late loss is still seen and its time reported.
  const float calm = Time::time();
  while (!state->IsGameEnded() && Time::time() < calm + 5.0f) Frame();
  EXPECT_EQ(state->gameEnd, GameEndType::Lose);
  EXPECT_NEAR(Time::time() - calm, 10.0f / 3.0f, 0.05f);
  EXPECT_TRUE(log->Contains(LogLevel::Info, "Game over: Lose"));
}

TEST_F(PlayScene, ALevelOpensWithItsCardsAndPausesFromItsButtonUntilItIsLeft) {
  GameState* state = StartCity(*engine, -1, 0);
  ASSERT_NE(state, nullptr);
  ASSERT_EQ(state->gameMode, GameMode::ArcadeMode);
  Frames(60 * 5);
  Transform& canvas = GameObject::Find("Level Start Canvas")->transform();
  EXPECT_TRUE(canvas.Find("Objective Popups")->gameObject()->activeSelf()) << "the objective card";
  // The card is looked up through its parent, which still finds it once it is inactive.
  EXPECT_FALSE(canvas.Find("Title Card")->gameObject()->activeSelf()) << "shown and gone";

  auto* pause = GameObject::Find("Pause")->GetComponent<PauseManager>();
  pause->Pause(true);
  // Frames go on being run while game time stands still, and the pause panel has to appear within
  // them.
  Frames(60);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_TRUE(canvas.Find("Pause Panel")->gameObject()->activeSelf());
  EXPECT_FALSE(canvas.Find("Pause Panel/Replay")->gameObject()->activeSelf()) << "the arcade cannot replay";
  EXPECT_TRUE(canvas.Find("Pause Panel/Replay Locked")->gameObject()->activeSelf());

  // The scene is left without lifting the pause first, so the time scale of 1 below must come from
  // the change of scene.
  SceneManager::LoadScene("Menu");
  Frames(2);
  EXPECT_EQ(Time::timeScale(), 1.0f) << "no front-end scene starts paused";
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
}
