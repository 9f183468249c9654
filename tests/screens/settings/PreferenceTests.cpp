// The other settings: overscan, the volumes and the mixer, the on/off
// switches, the language buttons, and the stored settings applied when the
// game starts and saved when it quits with the screen open.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "SettingsFixture.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "screens/settings/AudioSettingManager.h"
#include "screens/settings/LanguageButton.h"
#include "screens/settings/OverscanSettingManager.h"
#include "screens/settings/SettingView.h"
#include "screens/settings/StoredSettings.h"
#include "toolkit/ui/SafeArea.h"

namespace {

// Each test seeds the save store, builds a component on an inactive object, activates it for one
// frame, and then reads the effect from shared state: the safe-area margin, the mixer's
// parameters, the current language or the save store. Values travel from the store into the
// component's observable value on activation. Overscan and the volumes travel back when the object
// is deactivated or destroyed or the game quits, while switches and language buttons store at
// once. Stored values and component fields must therefore be set before Run. Make and Run split
// the building from the activation to leave room for that.
class PreferenceTest : public SettingsTest {
 protected:
  void TearDown() override {
    // The mixer is reached through a global accessor and outlives a single test, so a level set
    // here would otherwise leak into the next one.
    for (const char* p : {"Volume", "Music Volume", "Effects Volume"}) AudioMixer::Main()->ClearFloat(p);
    SettingsTest::TearDown();
  }
  // Returns the component on an object that is still inactive, so the caller can fill in its
  // fields before it first runs.
  template <class T>
  T* Make(const char* name) {
    GameObject* go = GameObject::Create(name);
    go->SetActive(false);
    T* c = go->AddComponent<T>();
    return c;
  }
  // Activates what Make built and steps one frame, so that work done on the first frame has also
  // happened before the expectations.
  template <class T>
  void Run(T* c) {
    c->gameObject()->SetActive(true);
    Frame();
  }
  static float Parameter(const char* name) {
    // 99 dB is a value no case expects, so a parameter the mixer does not write fails the
    // comparison instead of passing as 0 dB.
    float db = 99.0f;
    AudioMixer::Main()->GetFloat(name, db);
    return db;
  }
};

TEST_F(PreferenceTest, OverscanShrinksTheSafeAreaAndIsStoredClampedWhenLeft) {
  // The margins follow from this size: overscan 10 takes 10% of 1920, which is 192, split as 96
  // left and 96 right, and 10% of 1080 as 54 at the top. The limit of 20 gives 192 and 108.
  UseDisplay(1920, 1080, 1920, 1080);
  GameObject::Create("Safe Area")->AddComponent<SafeAreaHelper>();
  struct Case {
    int stored;
    int shown;
    float left, top;
  } cases[] = {{10, 10, 96, 54}, {25, 20, 192, 108}, {-3, 0, 0, 0}, {0, 0, 0, 0}};
  for (const Case& c : cases) {
    // Stored before the manager is activated, because that is when it reads the value and clamps
    // it to 0 to 20: 25 shows as 20 and -3 as 0.
    SaveData::SetInt("Overscan", c.stored);
    auto* manager = Make<OverscanSettingManager>("Overscan");
    Run(manager);
    EXPECT_EQ(manager->overscan.Value(), c.shown) << c.stored;
    ASSERT_TRUE(SafeAreaHelper::margin().has_value());
    EXPECT_NEAR(SafeAreaHelper::margin()->left, c.left, 1e-3f) << c.stored;
    EXPECT_NEAR(SafeAreaHelper::margin()->right, c.left, 1e-3f) << c.stored;
    EXPECT_NEAR(SafeAreaHelper::margin()->top, c.top, 1e-3f) << c.stored;
    manager->overscan.SetValue(c.stored);  // the slider could not, the store clamps anyway
    // Deactivating is what writes the value back, so the store now holds the clamped number and
    // not the raw one set just above.
    manager->gameObject()->SetActive(false);
    EXPECT_EQ(SaveData::GetInt("Overscan"), c.shown);
  }
  EXPECT_FLOAT_EQ(OverscanSettingManager::Scale(10), 0.9f);

  GameObject* slider = GameObject::Create("Slider");
  slider->SetActive(false);
  auto* s = slider->AddComponent<Slider>();
  slider->AddComponent<ConfigureOverscanSlider>()->slider = s;
  // The slider's range is filled in on activation and matches the limits the manager clamps to.
  slider->SetActive(true);
  EXPECT_EQ(s->minValue, 0.0f);
  EXPECT_EQ(s->maxValue, 20.0f);
}

TEST_F(PreferenceTest, VolumesSetTheMixerInDecibelsAndTheSpeakerIcon) {
  auto muted = std::make_shared<Sprite>();
  auto normal = std::make_shared<Sprite>();
  struct Case {
    float volume;
    float decibels;
    bool mutedIcon;
  } cases[] = {{0.5f, -5.357f, false}, {0.0f, -80.0f, true}, {1.0f, 0.0f, false}, {1.5f, 0.0f, false}};
  // Volume 0 maps to the mixer's floor of -80 dB and 1 to 0 dB. 1.5 is clamped to 1, so it also
  // gives 0 dB.
  for (const Case& c : cases) {
    SaveData::SetFloat("VolumeSetting", c.volume);
    auto* manager = Make<AudioSettingManager>("Volume");
    auto* icon = Make<VolumeSettingViewHelper>("Speaker");
    icon->image = icon->gameObject()->AddComponent<Image>();
    icon->mutedSprite = muted;
    icon->normalSprite = normal;
    Run(manager);
    Run(icon);
    EXPECT_NEAR(Parameter("Volume"), c.decibels, 1e-3f) << c.volume;
    EXPECT_EQ(icon->image->sprite == muted, c.mutedIcon) << c.volume;
    // Destroying the manager stores its volume as deactivating would. The last case started from
    // 1.5, so the 1.0 found after the loop shows that the clamped value was written.
    GameObject::DestroyImmediate(manager->gameObject());
    GameObject::DestroyImmediate(icon->gameObject());
  }
  EXPECT_FLOAT_EQ(SaveData::GetFloat("VolumeSetting"), 1.0f) << "stored clamped when left";

  // The music slider: its own key and parameter; the effects and music
  // groups hear only their own.
  SaveData::SetFloat("MusicVolumeSetting", 0.0f);
  auto* music = Make<AudioSettingManager>("Music");
  // Both names are replaced while the object is inactive. After Run the manager would already have
  // read the key and driven the parameter it had before.
  music->parameter = "Music Volume";
  music->saveKey = "MusicVolumeSetting";
  Run(music);
  EXPECT_FLOAT_EQ(Parameter("Music Volume"), -80.0f);
  // The floor counts as true silence: -80 dB by the formula would be a gain of 0.0001, but the
  // group reports exactly 0.
  EXPECT_FLOAT_EQ(AudioMixer::Main()->FindGroup("Music")->linearGain(), 0.0f);
  EXPECT_FLOAT_EQ(AudioMixer::Main()->FindGroup("Sound Effects")->linearGain(), 1.0f);
  music->volume.SetValue(0.5f);
  // Decibels become a linear factor as 10^(dB/20), here about 0.54 for a slider at one half.
  EXPECT_NEAR(AudioMixer::Main()->FindGroup("Music")->linearGain(), std::pow(10.0f, -5.357f / 20.0f), 1e-3f);
  music->gameObject()->SetActive(false);
  EXPECT_FLOAT_EQ(SaveData::GetFloat("MusicVolumeSetting"), 0.5f);
}

TEST_F(PreferenceTest, ASwitchShowsTheStoredSettingOrItsDefaultAndStoresEachChange) {
  struct Case {
    SaveState::Settings setting;
    bool defaultValue;
  } cases[] = {{SaveState::Settings::AutoRotate, false},
               {SaveState::Settings::Rumble, true},
               {SaveState::Settings::HighPerformance, false}};
  for (const Case& c : cases) {
    auto* view = Make<SettingView>("Switch");
    view->setting = c.setting;
    view->defaultValue = c.defaultValue;
    Run(view);
    EXPECT_EQ(view->settingEnabled.Value(), c.defaultValue);
    EXPECT_FALSE(SaveData::HasKey(SaveState::GetKey(static_cast<int>(c.setting), "Setting")))
        << "showing stores nothing";
    view->settingEnabled.SetValue(!c.defaultValue);
    // The default is passed again, so getting its opposite proves that the change was stored and
    // the fallback was not used.
    EXPECT_EQ(SaveState::GetSetting(c.setting, c.defaultValue), !c.defaultValue);
  }
}

TEST_F(PreferenceTest, ALanguageButtonAppliesStoresAndMarksTheCurrentLanguage) {
  Texts({{"Menu/Play", "Play"}});
  WriteData("localization/de.json", R"({"Menu/Play": "Spielen"})");
  auto* german = Make<LanguageButton>("Deutsch");
  german->language = "de";
  german->selectionIndicator = GameObject::CreateChild("Selected", *german->gameObject());
  german->defaultIndicator = GameObject::CreateChild("Default", *german->gameObject());
  // This button is given no default indicator, so the component has to work with that field left
  // empty.
  auto* english = Make<LanguageButton>("English");
  english->language = "en";
  english->selectionIndicator = GameObject::CreateChild("Selected", *english->gameObject());
  Run(german);
  Run(english);
  EXPECT_TRUE(english->selectionIndicator->activeSelf()) << "marked when enabled, before any change";
  EXPECT_FALSE(german->selectionIndicator->activeSelf());
  // The device language depends on the machine running the test, so the expectation is computed
  // instead of fixed.
  EXPECT_EQ(german->defaultIndicator->activeSelf(), Localization::DeviceLanguage() == "de");

  // One click must update both buttons: the German one gains its mark and the English one, which
  // was not touched, loses it.
  german->Click();
  EXPECT_EQ(Localization::CurrentLanguage(), "de");
  EXPECT_EQ(Localization::Get("Menu/Play"), "Spielen");
  EXPECT_EQ(SaveData::GetString("Language"), "de");
  EXPECT_TRUE(german->selectionIndicator->activeSelf());
  EXPECT_FALSE(english->selectionIndicator->activeSelf());

  auto* klingon = Make<LanguageButton>("Klingon");
  klingon->language = "tlh";
  Run(klingon);
  klingon->Click();
  EXPECT_EQ(Localization::CurrentLanguage(), "de") << "a language without texts does nothing";
}

TEST_F(PreferenceTest, StoredSettingsApplyAtStartAndBadOnesWarnAndKeepTheDefault) {
  Texts({{"Menu/Play", "Play"}});
  WriteData("localization/de.json", "{}");
  UseDisplay(1920, 1080, 1280, 720);
  // The stored size differs from the 1280 by 720 window, so a width of 1600 can only come from
  // applying the settings.
  SaveData::SetInt("ScreenWidth", 1600);
  SaveData::SetInt("ScreenHeight", 900);
  SaveData::SetBool("FullScreen", false);
  SaveData::SetString("Language", "de");
  SaveData::SetFloat("VolumeSetting", 0.5f);
  SaveData::SetFloat("EffectsVolumeSetting", 0.0f);
  StoredSettings::ApplyAtStart();
  EXPECT_EQ(Screen::width(), 1600);
  EXPECT_EQ(Localization::CurrentLanguage(), "de");
  EXPECT_NEAR(Parameter("Volume"), -5.357f, 1e-3f);
  EXPECT_FLOAT_EQ(Parameter("Effects Volume"), -80.0f);
  // No music volume was stored, so its parameter stays at full level.
  EXPECT_FLOAT_EQ(Parameter("Music Volume"), 0.0f);

  struct Bad {
    int width, height;
    const char* language;
  } bad[] = {{0, 900, "xx"}, {1600, 16385, "de"}, {-1, -1, "de"}};
  for (const Bad& b : bad) {
    // Puts the window back to a known size, so that an unchanged width of 1280 means the stored
    // pair was refused. One bad dimension is enough to refuse both: 1600 with 16385 leaves the
    // width alone too.
    Screen::SetResolution(1280, 720, false);
    SaveData::SetInt("ScreenWidth", b.width);
    SaveData::SetInt("ScreenHeight", b.height);
    SaveData::SetString("Language", b.language);
    log->Clear();
    StoredSettings::ApplyAtStart();
    EXPECT_EQ(Screen::width(), 1280) << b.width;
    // Asserted because front() on an empty list is undefined behaviour.
    ASSERT_FALSE(log->entries().empty());
    EXPECT_EQ(log->entries().front().level, LogLevel::Warning);
  }
  EXPECT_EQ(Localization::CurrentLanguage(), "de");
  SaveData::SetString("Language", "xx");
  StoredSettings::ApplyAtStart();
  EXPECT_EQ(Localization::CurrentLanguage(), Localization::DeviceLanguage()) << "unknown: the device's";
}

TEST_F(PreferenceTest, QuittingWithTheScreenOpenStoresVolumeAndOverscan) {
  auto* volume = Make<AudioSettingManager>("Volume");
  auto* overscan = Make<OverscanSettingManager>("Overscan");
  Run(volume);
  Run(overscan);
  volume->volume.SetValue(0.25f);
  overscan->overscan.SetValue(7);
  // Neither object is deactivated first, so the values can reach the store only through the quit
  // announcement.
  engine->AnnounceQuit();
  SaveData::Unload();  // what the next run reads from the file
  EXPECT_FLOAT_EQ(SaveData::GetFloat("VolumeSetting"), 0.25f);
  EXPECT_EQ(SaveData::GetInt("Overscan"), 7);
}

}  // namespace
