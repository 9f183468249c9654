// The developer tools: the --dev switch, the save buttons, the resolution
// keys, the screenshots, the scripted texts, the spawner and the reload of
// the authoring scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../ControlFixture.h"
#include "control/devtools/CustomCityAuthoring.h"
#include "control/devtools/DebugResolution.h"
#include "control/devtools/DebugSaveButtons.h"
#include "control/devtools/DeveloperSwitch.h"
#include "control/devtools/ScriptedTextPlayer.h"
#include "control/devtools/TakeScreenshotScript.h"
#include "control/devtools/TestComponents.h"
#include "engine/core/Application.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Text.h"
#include "foundation/persistence/SaveData.h"
#include "foundation/persistence/SaveState.h"
#include "screens/records/ResolutionList.h"
#include "toolkit/app/ApplicationHelpers.h"

namespace {

// Named sizes; applying one sets the window to it and is written down.
struct DevFakeResolutions : Component, IResolutionList {
  std::vector<Vector2Int> sizes;
  std::vector<std::string> names;
  mutable std::vector<int> applied;
  int Count() const override { return static_cast<int>(sizes.size()); }
  void Set(int index) const override {
    applied.push_back(index);
    Screen::SetResolution(sizes[static_cast<size_t>(index)].x, sizes[static_cast<size_t>(index)].y,
                          FullScreenMode::Windowed);
  }
  std::string GetName(int index) const override { return names[static_cast<size_t>(index)]; }
};

struct ReloadRecordingAuthoring : CustomCityAuthoring {
  int reloads = 0;

 protected:
  void ReloadActiveScene() override { ++reloads; }
};

class DevToolsTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    engine->AddSystem<RenderSystem>(std::make_unique<NullRenderBackend>(1280, 720));
  }
  void TearDown() override {
    Application::SetDeveloperMode(false);
    ControlTest::TearDown();
  }
  void Tap(KeyCode key) {
    Key(key, true);
    Frame();
    Key(key, false);
    Frame();
  }
  DevFakeResolutions* Resolutions(int count) {
    auto* r = GameObject::Create("Resolutions")->AddComponent<DevFakeResolutions>();
    for (int i = 0; i < count; ++i) {
      r->sizes.push_back(Vector2Int(640 + 160 * i, 360 + 90 * i));
      r->names.push_back("Size \"" + std::to_string(i) + "\"");
    }
    return r;
  }
};

TEST_F(DevToolsTest, DeveloperObjectsWakeOnlyWithTheSwitch) {
  for (bool on : {false, true}) {
    Application::SetDeveloperMode(on);
    GameObject* developer = GameObject::Create("Developer");
    developer->SetActive(false);
    auto* hooks = developer->AddComponent<DebugResolution>();
    hooks->resolutions = Resolutions(3);
    GameObject* holder = GameObject::Create("Switch");
    holder->SetActive(false);
    holder->AddComponent<DeveloperSwitch>()->targets.push_back(developer);
    holder->SetActive(true);
    Frame();
    EXPECT_EQ(developer->activeSelf(), on);
    Tap(KeyCode::Alpha2);
    EXPECT_EQ(hooks->resolutions.Get()->Count(), 3);
    EXPECT_EQ(static_cast<const DevFakeResolutions*>(hooks->resolutions.Get())->applied.size(), on ? 1u : 0u);
  }
}

TEST_F(DevToolsTest, UnlockWritesEveryKeyToDiskAndClearKeepsTheVersion) {
  GameObject* menu = GameObject::Create("Menu");
  SaveState::automaticallySaveChanges = true;
  Files::CreateDirectory(Files::PersistentDataPath());  // as the game makes it at start
  menu->AddComponent<DebugUnlockOnClick>()->OnClick();
  SaveData::Unload();  // what follows is read from the file
  EXPECT_EQ(SaveData::GetInt("HighestLevelUnlocked"), 5);
  for (int level = 1; level <= 5; ++level)
    EXPECT_EQ(SaveData::GetInt(std::to_string(level) + "_HighestCityUnlocked"), 12) << level;
  EXPECT_EQ(SaveData::GetInt("2_Upgrade"), 1);
  EXPECT_EQ(SaveData::GetInt("3_Upgrade"), 1);
  EXPECT_EQ(SaveData::GetInt("1_Upgrade"), 4);

  menu->AddComponent<ClearSaveDataOnClick>()->OnClick();
  SaveData::Unload();
  EXPECT_FALSE(SaveData::HasKey("HighestLevelUnlocked"));
  EXPECT_FALSE(SaveData::HasKey("1_Upgrade"));
  EXPECT_EQ(SaveData::GetInt("VersionNumber"), ApplicationHelpers::Version());
  EXPECT_EQ(ApplicationHelpers::Version(), 950);
}

TEST_F(DevToolsTest, ResolutionKeysApplyEntriesAndStepTheIndex) {
  Application::SetDeveloperMode(true);
  auto* keys = GameObject::Create("Keys")->AddComponent<DebugResolution>();
  DevFakeResolutions* list = Resolutions(3);
  keys->resolutions = list;
  keys->label = GameObject::Create("Label")->AddComponent<Text>();
  Tap(KeyCode::Alpha3);
  Tap(KeyCode::Equals);
  EXPECT_EQ(list->applied, (std::vector<int>{2, 1}));
  EXPECT_EQ(keys->label.Get()->text, "Size \"1\"");
  keys->index = 0;
  Tap(KeyCode::Minus);
  EXPECT_EQ(list->applied.back(), 0);
  EXPECT_EQ(keys->index, 0);
  Tap(KeyCode::Alpha4);  // no fourth entry
  EXPECT_EQ(list->applied.size(), 3u);

  auto* empty = GameObject::Create("Empty Keys")->AddComponent<DebugResolution>();
  empty->resolutions = Resolutions(0);
  log->Clear();
  Tap(KeyCode::Equals);
  Tap(KeyCode::Alpha1);
  EXPECT_EQ(log->Count(LogLevel::Warning), 1);
  EXPECT_EQ(empty->index, 0);
}

TEST_F(DevToolsTest, MultiResolutionScreenshotWritesEverySizeAndRestoresTheWindow) {
  GameObject* camera = GameObject::Create("Main Camera");
  camera->SetTag("MainCamera");
  camera->AddComponent<Camera>();
  Screen::SetResolution(1024, 600, FullScreenMode::FullScreenWindow);
  Frame();
  const int width = Screen::width(), height = Screen::height();
  auto* shot = GameObject::Create("Screenshots")->AddComponent<City::TakeScreenshotScript>();
  shot->takeMultiResolution = true;
  shot->resolutions = Resolutions(3);
  int finished = 0;
  shot->OnScreenshotFinished.Add([&] { ++finished; });
  Tap(KeyCode::F10);
  Frames(10);
  const std::filesystem::path folder = Files::PersistentDataPath() / "Screenshots";
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
    if (e.is_regular_file()) files.push_back(e.path());
  ASSERT_EQ(files.size(), 4u);
  std::filesystem::path base;
  for (const auto& f : files)
    if (f.parent_path() == folder) base = f;
  ASSERT_FALSE(base.empty());
  EXPECT_EQ(base.filename().string().rfind(Application::productName() + " ", 0), 0u);
  const std::filesystem::path sizes = base.parent_path() / base.stem();
  for (const char* name : {"Size 0.png", "Size 1.png", "Size 2.png"})
    EXPECT_TRUE(std::filesystem::exists(sizes / name)) << name;
  EXPECT_EQ(Screen::width(), width);
  EXPECT_EQ(Screen::height(), height);
  EXPECT_EQ(Screen::fullScreenMode(), FullScreenMode::FullScreenWindow);
  EXPECT_EQ(finished, 1);
}

TEST_F(DevToolsTest, ScriptTimesAreOffsetsFromOneStart) {
  GameObject* g = GameObject::Create("Script");
  auto* player = g->AddComponent<ScriptedTextPlayer>();
  player->labelTop = GameObject::Create("Top")->AddComponent<Text>();
  player->labelBottom = GameObject::Create("Bottom")->AddComponent<Text>();
  player->script = {{0.0f, "one", 1.0f, "uno", 2.0f}, {1.5f, "two", 2.0f, "dos", 3.0f}};
  player->finalTime = 3.0f;
  Frame();
  player->Begin();
  player->Begin();  // once only
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Info, "ScriptedTextPlayer initiated @ "));
  Run(1.9f);
  EXPECT_EQ(player->labelTop.Get()->text, "one");
  // The first entry hides just after 2 s and the second shows at once.
  for (int i = 0; i < 12 && player->labelTop.Get()->text == "one"; ++i) Frame();
  EXPECT_EQ(player->labelTop.Get()->text, "two");
  EXPECT_LT(Time::timeSinceLevelLoad(), 2.1f);
  EXPECT_FALSE(log->Contains(LogLevel::Info, "ScriptedTextPlayer complete"));
  Run(1.2f);
  EXPECT_TRUE(log->Contains(LogLevel::Info, "ScriptedTextPlayer complete"));
}

TEST_F(DevToolsTest, SpawnerCatchesUpOneCopyAFrame) {
  GameObject* original = GameObject::Create("Original");
  original->SetActive(false);
  GameObject* parent = GameObject::Create("Copies");
  auto* spawner = GameObject::Create("Spawner")->AddComponent<Spawner>();
  spawner->templateObject = original;
  spawner->instanceParent = parent;
  spawner->waitTime = 0.1f;
  spawner->wake = true;
  Frame(1.0f);  // ten copies behind
  Frame();
  Frame();
  EXPECT_EQ(parent->childCount(), 3);
  EXPECT_TRUE(parent->GetChild(0)->activeSelf());
}

TEST_F(DevToolsTest, ReloadSceneSetsTheRunOfTheMode) {
  struct Case {
    GameMode mode;
    int level, city, wantLevel, wantCity;
  };
  auto* authoring = GameObject::Create("Authoring")->AddComponent<ReloadRecordingAuthoring>();
  const Case cases[] = {{GameMode::SandboxMode, 4, 7, -2, -2},
                        {GameMode::ArcadeMode, 3, 3, -1, 0},
                        {GameMode::DailyChallengeMode, 2, 2, -3, 0},
                        {GameMode::StoryMode, 2, 5, 2, 5}};
  for (const Case& c : cases) {
    authoring->ReloadScene(c.mode, c.level, c.city);
    EXPECT_EQ(SaveState::Level(), c.wantLevel);
    EXPECT_EQ(SaveState::City(), c.wantCity);
  }
  EXPECT_EQ(authoring->reloads, 4);
  SaveState::SetLevel(0);
  SaveState::SetCity(0);
}

}  // namespace
