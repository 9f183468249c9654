// The display settings on fake displays: the supported sizes and their
// marks, the dropdown's re-selection, full screen, the tooltips, what is
// stored, the first run's shrinking, the named sizes and the developer's
// screenshots at every named size.
#include <gtest/gtest.h>

#include <vector>

#include "SettingsFixture.h"
#include "control/devtools/TakeScreenshotScript.h"
#include "engine/core/GameObject.h"
#include "engine/data/JsonCodec.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "screens/settings/ResolutionDatasets.h"
#include "screens/settings/ResolutionDropdown.h"
#include "screens/settings/ResolutionManager.h"
#include "screens/settings/SimpleTooltip.h"
#include "screens/settings/StartupSettings.h"
#include "screens/settings/StoredSettings.h"

namespace {

// Builds the resolution list, its dropdown, tooltips and helpers over a fake monitor and window,
// then checks the window size, the option pictures and the save store. The manager turns a list of
// heights into sizes, the dropdown view turns those into options, and a chosen index goes back
// through the view to the screen and the store. UseDisplay has to come before anything that asks
// for the screen, and MakeScreen after it. The sprites made here carry nothing but a name, which
// is how the tests tell a star from a warning.
std::shared_ptr<Sprite> NamedSprite(const char* name) {
  auto s = std::make_shared<Sprite>();
  s->name = name;
  return s;
}

class ResolutionTest : public SettingsTest {
 protected:
  // Plain pointers into the object tree that MakeScreen builds; they own nothing. The underscore
  // keeps the name from hiding the engine's Screen inside the fixture.
  struct Screen_ {
    ResolutionManager* manager;
    ResolutionDropdown* view;
    Dropdown* dropdown;
  };
  // Wires the whole panel while its root is inactive, then activates it and steps a frame, so the
  // manager and the view start with their references in place. The heights are given directly, and
  // the dataset's file name is emptied so that the list does not come from a file.
  Screen_ MakeScreen(std::vector<int> heights, bool includeNative = true) {
    GameObject* root = GameObject::Create("Display Settings");
    root->SetActive(false);
    auto* manager = root->AddComponent<ResolutionManager>();
    manager->supportedResolutionDatasetFile.clear();
    manager->supportedResolutionDataset.resolutions = std::move(heights);
    manager->supportedResolutionDataset.includeNative = includeNative;
    GameObject* list = GameObject::CreateChild("Resolution", *root);
    auto* dropdown = list->AddComponent<Dropdown>();
    auto* view = list->AddComponent<ResolutionDropdown>();
    view->dropdown = dropdown;
    view->resolutionManager = manager;
    view->defaultSprite = star;
    view->warningSprite = warning;
    // The link from the dropdown to the view is made here by hand. Without it, setting the
    // dropdown's value would not reach SetIndex, and no size would be applied.
    dropdown->onValueChanged.AddListener([view](int index) { view->SetIndex(index); });
    root->SetActive(true);
    Frame();
    return {manager, view, dropdown};
  }
  static std::vector<int> Widths(const ResolutionManager& m) {
    std::vector<int> out;
    for (const Vector2Int& r : m.supportedResolutions) out.push_back(r.x);
    return out;
  }
  std::shared_ptr<Sprite> star = NamedSprite("star");
  std::shared_ptr<Sprite> warning = NamedSprite("warning");
};

TEST_F(ResolutionTest, TheSupportedSizesFollowTheAspectRatioAndCarryTheirMarks) {
  // In a window the widths are 16:9 and truncated: 768 * 16 / 9 is 1365.33, so 1365 even on a
  // monitor 1366 wide. In full screen they follow the monitor: 720 * 3440 / 1440 is 1720. The
  // monitor's own height is inserted in order and gets the star, and a taller one gets the
  // warning, as with 1440 on a 1080 monitor.
  struct Case {
    const char* what;
    int monitorWidth, monitorHeight;
    bool fullscreen;
    std::vector<int> heights;
    std::vector<int> widths;
    std::vector<const char*> pictures;  // "" for none
  } cases[] = {
      {"16:9 window on 1440p", 2560, 1440, false, {720, 1080}, {1280, 1920, 2560}, {"", "", "star"}},
      {"768 tall", 1366, 768, false, {720}, {1280, 1365}, {"", "star"}},
      {"21:9 full screen", 3440, 1440, true, {720, 1080}, {1720, 2580, 3440}, {"", "", "star"}},
      {"too large", 1920, 1080, false, {720, 1440}, {1280, 1920, 2560}, {"", "star", "warning"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The display can be chosen just once per engine, before the screen is used, so each case
    // tears the fixture down and sets it up again.
    TearDown();
    SetUp();
    UseDisplay(c.monitorWidth, c.monitorHeight, 1280, 720);
    if (c.fullscreen) Screen::SetResolution(c.monitorWidth, c.monitorHeight, true);
    Screen_ s = MakeScreen(c.heights);
    EXPECT_EQ(Widths(*s.manager), c.widths);
    // Asserted, since the loop below indexes the options by the expected count.
    ASSERT_EQ(s.dropdown->options.size(), c.pictures.size());
    for (size_t i = 0; i < c.pictures.size(); ++i) {
      const SpriteRef& picture = s.dropdown->options[i].image;
      EXPECT_EQ(picture ? picture->name : std::string(), c.pictures[i]) << i;
    }
    EXPECT_EQ(s.dropdown->options.front().text, "720p");
    EXPECT_FALSE(SaveData::HasKey(StoredSettings::kScreenWidth)) << "the first assignments store nothing";
  }
}

TEST_F(ResolutionTest, TheDropdownPicksTheLargestSizeThatFitsTheWindowAndReappliesOnFullScreen) {
  // The monitor's height of 1080 is already in the list, so including the native size adds no
  // third entry; the two widths checked after the switch to full screen confirm it.
  UseDisplay(2560, 1080, 1600, 900);
  Screen_ s = MakeScreen({720, 1080});
  EXPECT_EQ(s.dropdown->value(), 0) << "900 tall: 720 is the largest that fits";
  EXPECT_EQ(Screen::width(), 1600) << "the first re-selection applies nothing";

  // This goes through the listener to SetIndex, which both resizes the window and stores the size.
  s.dropdown->SetValue(1);
  EXPECT_EQ(Screen::width(), 1920);
  EXPECT_EQ(Screen::height(), 1080);
  EXPECT_EQ(SaveData::GetInt(StoredSettings::kScreenWidth), 1920);
  EXPECT_EQ(SaveData::GetInt(StoredSettings::kScreenHeight), 1080);
  Frame();

  // Switching recomputes the list for the monitor's shape, 720 * 2560 / 1080 being 1706.67 and cut
  // to 1706. The dropdown then selects the current height again, which applies the new width along
  // with full screen.
  s.manager->fullscreen.SetValue(true);
  EXPECT_EQ(Widths(*s.manager), (std::vector<int>{1706, 2560})) << "21:9 widths";
  EXPECT_EQ(Screen::fullScreenMode(), FullScreenMode::ExclusiveFullScreen);
  EXPECT_EQ(Screen::height(), 1080) << "the current height again";
  EXPECT_TRUE(SaveData::GetBool(StoredSettings::kFullScreen));

  s.view->SetIndex(5);  // outside the list: nothing
  s.view->SetIndex(-1);
  EXPECT_EQ(Screen::height(), 1080);
}

TEST_F(ResolutionTest, AWindowSmallerThanEverySizeSelectsTheFirst) {
  // A height of 600 is below both 720 and 1080, so the search for the largest size that fits finds
  // none.
  UseDisplay(1920, 1080, 800, 600);
  Screen_ s = MakeScreen({720, 1080});
  Frame();
  // Chosen −1: through entry 2 (|−1 − 1|, clamped) to −1, clamped to 0.
  EXPECT_EQ(s.dropdown->value(), 0);
  // The selection made while the screen was being built left the window alone. This later one
  // counts as a real choice, so the window grows from 600 to 720 tall.
  s.manager->RecalculateSupportedResolutions();
  EXPECT_EQ(s.dropdown->value(), 0);
  EXPECT_EQ(Screen::height(), 720) << "once initialized the re-selection applies entry 0";
}

TEST_F(ResolutionTest, TheTooltipExplainsTheOptionsPicture) {
  Texts({{"Menu/Display/Resolution/Tooltip/Good", "Best for this display"},
         {"Menu/Display/Resolution/Tooltip/Bad", "Larger than the display"}});
  GameObject* option = GameObject::Create("Option");
  auto* picture = option->AddComponent<Image>();
  GameObject* tip = GameObject::CreateChild("Tip", *option);
  auto* label = tip->AddComponent<Text>();
  tip->SetActive(false);
  // Added to an object that is already active, with its fields set afterwards, so they need to be
  // in place only by the time the touch flag changes.
  auto* tooltip = option->AddComponent<SimpleTooltip>();
  tooltip->target = tip;
  tooltip->image = picture;
  tooltip->label = label;
  struct Case {
    std::shared_ptr<Sprite> sprite;
    const char* text;
  } cases[] = {{star, "Best for this display"}, {warning, "Larger than the display"}, {nullptr, ""}};
  // The tooltip is handed no star or warning sprite to compare with, so the picture's name has to
  // select the text. An option without a picture still opens the tip, but with an empty label.
  for (const Case& c : cases) {
    picture->sprite = c.sprite;
    tooltip->isTouching.SetValue(true);
    EXPECT_TRUE(tip->activeSelf());
    EXPECT_EQ(label->text, c.text);
    tooltip->isTouching.SetValue(false);
    EXPECT_FALSE(tip->activeSelf());
  }
  tooltip->isTouching.SetValue(true);
  // Done while the tip is open, the case in which it could otherwise be left showing.
  tooltip->SetEnabled(false);
  EXPECT_FALSE(tooltip->isTouching.Value());
  EXPECT_FALSE(tip->activeSelf()) << "disabling clears the flag, which hides the tip";
  tooltip->isTouching.SetValue(true);
  EXPECT_FALSE(tip->activeSelf()) << "and then it no longer listens";
}

TEST_F(ResolutionTest, AFirstRunInAnOversizedWindowShrinksItOnce) {
  // The window is larger than the monitor in both directions. The new size is three quarters of
  // the monitor: 1366 * 0.75 is 1024.5 and 768 * 0.75 is 576.
  UseDisplay(1366, 768, 1600, 900);
  GameObject::Create("First Run")->AddComponent<FirstTimeUserExperienceResolutionHelper>();
  Frame();
  EXPECT_EQ(Screen::width(), 1024) << "1024.5, halves to even";
  EXPECT_EQ(Screen::height(), 576);
  EXPECT_FALSE(Screen::fullScreen());
  EXPECT_TRUE(SaveState::HasExplainedFeature(ExplainableFeature::ChangeResolution));
  EXPECT_EQ(SaveData::GetInt(StoredSettings::kScreenWidth), 1024);

  // Makes the window oversized again, so that the flag stored by the first run is the one thing
  // that differs.
  Screen::SetResolution(1600, 900, false);
  GameObject::Create("Later Run")->AddComponent<FirstTimeUserExperienceResolutionHelper>();
  Frame();
  EXPECT_EQ(Screen::width(), 1600) << "explained: later runs leave it alone";
}

TEST_F(ResolutionTest, NamedSizesAreSetWindowedAndBadDatasetsNameTheirField) {
  UseDisplay(1920, 1080, 1280, 720);
  ResolutionDataset named = ResolutionDataset::Parse(
      R"({"resolutions": [[1280, 720], [1600, 900]], "resolutionNames": ["HD", "HD+"]})", "datasets/Named.json");
  EXPECT_EQ(named.Count(), 2);
  EXPECT_EQ(named.GetName(1), "HD+");
  // Index 2 is just past the end; asking for a name there gives an empty string and does not
  // throw.
  EXPECT_EQ(named.GetName(2), "");
  named.Set(1);
  EXPECT_EQ(Screen::width(), 1600);
  EXPECT_EQ(SaveData::GetInt(StoredSettings::kScreenHeight), 900);
  // An index outside the list leaves the window as the previous call set it.
  named.Set(7);
  EXPECT_EQ(Screen::width(), 1600);

  struct Bad {
    const char* text;
    const char* field;
  } bad[] = {{R"({"resolutions": []})", "resolutions"},
             {R"({"resolutions": [720, 0]})", "resolutions[1]"},
             {R"({"resolutions": [-5]})", "resolutions[0]"}};
  for (const Bad& b : bad) {
    try {
      SupportedResolutionDataset::Parse(b.text, "datasets/SupportedResolutions.json");
      // Reached only when Parse did not throw, which would otherwise let the case pass unnoticed.
      ADD_FAILURE() << b.text;
    } catch (const DataError& e) {
      EXPECT_NE(std::string(e.what()).find(std::string("datasets/SupportedResolutions.json: ") + b.field),
                std::string::npos)
          << e.what();
    }
  }
  // One size with no names is refused: when names are given, their number must match the number of
  // sizes.
  EXPECT_THROW(ResolutionDataset::Parse(R"({"resolutions": [[1280, 720]], "resolutionNames": []})", "n.json"),
               DataError);
  // Reads the game's own dataset, two folders above the test data and then down into data.
  // Changing the heights in that file means changing the list expected below as well.
  const SupportedResolutionDataset shipped = SupportedResolutionDataset::Parse(
      Files::TryReadAllText(std::filesystem::path(GAME_TEST_DATA_DIR).parent_path().parent_path() / "data" /
                            "datasets" / "SupportedResolutions.json")
          .value_or("{}"),
      "datasets/SupportedResolutions.json");
  EXPECT_EQ(shipped.resolutions, (std::vector<int>{720, 900, 1080, 1440, 2160}));
}

TEST_F(ResolutionTest, ScreenshotsAtEveryNamedSizeLeaveThePlayersSettingAsItWas) {
  UseDisplay(2560, 1440, 1280, 720);
  engine->AddSystem<RenderSystem>(std::make_unique<NullRenderBackend>(1280, 720));
  // Written before the ResolutionList is created, because the list is expected to hold both sizes
  // right away.
  WriteData("datasets/Resolutions.json",
            R"({"resolutions": [[1280, 720], [1920, 1080]], "resolutionNames": ["HD", "Full \"HD\""]})");
  GameObject* camera = GameObject::Create("Main Camera");
  camera->SetTag("MainCamera");
  camera->AddComponent<Camera>();
  // 1600 by 900 is neither one of the named sizes nor the starting window, so finding it
  // afterwards means that it was really put back.
  StoredSettings::ApplyResolution(1600, 900, false);  // the player's choice
  auto* list = GameObject::Create("Sizes")->AddComponent<ResolutionList>();
  ASSERT_EQ(list->Count(), 2);
  auto* shot = GameObject::Create("Screenshots")->AddComponent<City::TakeScreenshotScript>();
  shot->takeMultiResolution = true;
  shot->resolutions = list;
  Frame();
  shot->OnScreenshot();
  // The shots are spread over several frames, since the window has to change size between them.
  // Checking sooner could find pictures missing or a size not yet restored.
  Frames(8);
  const std::filesystem::path folder = Files::PersistentDataPath() / "Screenshots";
  int pictures = 0;
  // Directories are visited too but add 0, so the sum counts files alone. Three is one more than
  // the two named sizes.
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) pictures += e.is_regular_file();
  EXPECT_EQ(pictures, 3);
  EXPECT_EQ(Screen::width(), 1600);
  EXPECT_EQ(Screen::height(), 900);
  // The first pass checks the values in memory. The second unloads them, so they are read from the
  // file, and a named size that had been saved along the way would show up.
  for (bool fromDisk : {false, true}) {
    if (fromDisk) SaveData::Unload();
    EXPECT_EQ(SaveData::GetInt(StoredSettings::kScreenWidth), 1600) << fromDisk;
    EXPECT_EQ(SaveData::GetInt(StoredSettings::kScreenHeight), 900) << fromDisk;
    EXPECT_FALSE(SaveData::GetBool(StoredSettings::kFullScreen)) << fromDisk;
  }
}

}  // namespace
