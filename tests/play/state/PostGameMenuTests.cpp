// The end of a level played with a gamepad alone: once the post-game
// buttons come, the pad's selection is on "Continue", and pressing it
// leaves for the home screen.
#include <gtest/gtest.h>

#include <string>

#include "../../world/LevelStart.h"
#include "../PlayFixture.h"
#include "engine/core/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "play/state/GameState.h"
#include "support/PlatformScene.h"

namespace {

class PostGameMenu : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    ASSERT_TRUE(scene.Install(*engine));
  }

  PlatformScene scene;
};

}  // namespace

TEST_F(PostGameMenu, ALostLevelSelectsContinueForThePadWhichLeavesForTheMenu) {
  SaveState::SetLevel(-1);  // the arcade: its end goes home
  SaveState::SetCity(0);
  SceneManager::LoadScene("City");
  ASSERT_TRUE(RunUntilLevelStarted(*engine));
  auto* state = FindFirstObjectOfType<GameState>();
  ASSERT_NE(state, nullptr);
  scene.Pad(InputEventType::GamepadAttached);
  Frames(2);
  state->EndGame(GameEndType::Lose);
  ASSERT_TRUE(scene.RunUntil([] { return GameObject::Find("Retry") != nullptr; }, 60 * 40)) << "no post-game buttons";
  EXPECT_TRUE(scene.RunUntil([] { return PlatformScene::Selected() == "Continue"; }, 30))
      << "selected: " << PlatformScene::Selected();
  scene.Tap(GamepadControl::Action1);
  EXPECT_TRUE(scene.RunUntil([] { return PlatformScene::SceneName() == "Menu"; }, 60 * 10));
}
