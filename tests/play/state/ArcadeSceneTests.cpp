// The arcade in the City scene, played from an input script as a headless
// run with --script plays it: meteors over the city make combos, then the
// bomb ends the game, and its end stores the arcade's record.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../../world/LevelStart.h"
#include "../PlayFixture.h"
#include "control/camera/OrbitCamera.h"
#include "control/input/PlayerController.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/PlatformSetup.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "foundation/persistence/SessionDetails.h"
#include "play/objectives/ArcadeObjectiveManager.h"
#include "play/state/GameEndManager.h"
#include "play/state/GameState.h"
#include "world/generation/CityGenerator.h"
#include "world/terrain/WorldBehaviour.h"

namespace {

class ArcadeScene : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    std::string error;
    ASSERT_TRUE(Platform::Install(*engine, PlatformConfig{}, error)) << error;
  }
  // Plays the script's lines, their times counted in real seconds from now.
  void Play(const std::string& lines) {
    const std::filesystem::path file = SaveDir() / "arcade.script";
    std::filesystem::create_directories(SaveDir());
    std::ofstream(file) << lines;
    engine->GetSystem<InputSystem>()->AddSource(ScriptedInput::Load(file));
  }
  static std::string At(double seconds, const std::string& command) {
    return std::to_string(seconds) + " " + command + "\n";
  }
};

TEST_F(ArcadeScene, MeteorsMakeCombosAndTheBombEndsTheGameWithANewRecord) {
  SaveState::SetLevel(-1);
  SaveState::SetCity(0);
  SceneManager::LoadScene("City");
  ASSERT_TRUE(RunUntilLevelStarted(*engine));
  auto* state = FindFirstObjectOfType<GameState>();
  auto* arcade = dynamic_cast<ArcadeObjectiveManager*>(state->objectiveManager.Get());
  ASSERT_NE(arcade, nullptr);
  auto* end = FindFirstObjectOfType<GameEndManager>();
  ASSERT_NE(end, nullptr);
  // The camera holds still over the city's core, where the releases go.
  auto* rig = FindFirstObjectOfType<OrbitCamera>();
  ASSERT_NE(rig, nullptr);
  rig->SetAutoRotate(false);
  Frame();
  const auto* generator = FindFirstObjectOfType<City::CityGenerator>();
  const auto* world = FindFirstObjectOfType<City::WorldBehaviour>();
  const Vector3 core = Camera::main()->WorldToScreenPoint(
      world->GetWorldPositionFromTile(static_cast<int>(generator->core.x), static_cast<int>(generator->core.y)));
  const auto release = [](double at, int x, int y) {
    const std::string from = std::to_string(x) + " " + std::to_string(y);
    const std::string to = std::to_string(x + 6) + " " + std::to_string(y);
    return At(at, "mouse down 0 " + from) + At(at + 0.1, "mouse move " + to) + At(at + 0.2, "mouse up 0 " + to);
  };
  const double now = Time::unscaledTime();
  const int cx = static_cast<int>(core.x), cy = static_cast<int>(core.y);
  std::string script;
  // A meteor whenever the recharge has made a strike; the cursor is set as
  // the toolbar sets it (the bomb has no toggle of its own).
  const int dx[] = {0, -60, 60, -30, 30};
  std::vector<double> choices;  // when the cursor is set to the meteor
  for (int i = 0; i < 5; ++i) {
    const double at = now + 2.5 + 2.2 * i;
    choices.push_back(at - 0.3);
    script += release(at, cx + dx[i], cy + (i % 2 ? 25 : -25));
  }
  // The bomb at its largest.
  const double bombAt = now + 15.0;
  script += release(bombAt, cx, cy);
  Play(script);
  auto* player = FindFirstObjectOfType<PlayerController>();
  ASSERT_NE(player, nullptr);
  size_t nextChoice = 0;
  bool bombChosen = false;
  for (int frames = 0; frames < 60 * 80 && !state->IsGameEndComplete(); ++frames) {
    if (nextChoice < choices.size() && Time::unscaledTime() >= choices[nextChoice]) {
      ++nextChoice;
      player->SelectDisaster(static_cast<int>(DisasterType::Meteor));
    } else if (!bombChosen && Time::unscaledTime() >= bombAt - 1.0) {
      bombChosen = true;
      player->SelectDisaster(static_cast<int>(DisasterType::Bomb));
      for (int i = 0; i < 4; ++i) player->ChangeCategory(1);
    }
    Frame();
  }
  ASSERT_EQ(state->gameEnd, GameEndType::WinComplete);
  EXPECT_GE(arcade->highestCombo, 2);
  const int destroyed = arcade->destroyedBuildingCount.Value();
  EXPECT_GT(destroyed, 1);
  EXPECT_TRUE(log->Contains(LogLevel::Info, "New high score on -1-0: " + std::to_string(destroyed)));
  EXPECT_EQ(SaveState::Load<SessionDetails>(0, -1)->score, destroyed);
  EXPECT_FALSE(end->isNewRecord) << "a first record";
  Frames(60 * 3);
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
}

}  // namespace
