// A label by key: shown when enabled, refreshed on a language change while
// enabled, English where the translation lacks the key.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/io/Files.h"
#include "engine/ui/Text.h"
#include "foundation/util/Localization.h"
#include "support/EngineFixture.h"
#include "toolkit/ui/LocalizedText.h"

// Checks that LocalizedText shows the translation of its key in the Text on the same object. SetUp
// writes two small language files to a temporary directory and points Application and Localization
// there; TearDown puts the language, the data path and the tables back. The test switches
// language, active state and key, and reads the Text straight after each step, with no frame in
// between.
class LocalizedTextTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    previous = Application::dataPath();
    // The process id keeps test processes that run side by side out of each other's files.
    dir = std::filesystem::temp_directory_path() / ("localizedtext-" + std::to_string(::getpid()));
    Files::CreateDirectory(dir / "localization");
    Files::WriteAllText(dir / "localization" / "en.json", R"({"Menu/Play": "Play", "Menu/Quit": "Quit"})");
    Files::WriteAllText(dir / "localization" / "de.json", R"({"Menu/Play": "Spielen"})");
    Application::SetDataPath(dir);
    Localization::Reload();
    Localization::SetCurrentLanguage("en");
  }
  void TearDown() override {
    Localization::SetCurrentLanguage("en");
    Application::SetDataPath(previous);
    // Reloads after the old path is back and before the directory goes, so no table is read from a
    // removed place.
    Localization::Reload();
    std::filesystem::remove_all(dir);
    EngineTest::TearDown();
  }
  static LocalizedText* Label(const char* key) {
    GameObject* go = GameObject::Create(key);
    // Inactive while it is put together, so the label is first enabled with its key already set.
    go->SetActive(false);
    go->AddComponent<Text>()->text = "authored";
    auto* l = go->AddComponent<LocalizedText>();
    l->key = key;
    go->SetActive(true);
    return l;
  }
  std::filesystem::path previous, dir;
};

TEST_F(LocalizedTextTest, FollowsTheLanguageWhileEnabled) {
  LocalizedText* play = Label("Menu/Play");
  LocalizedText* quit = Label("Menu/Quit");
  Text* playText = play->GetComponent<Text>();
  EXPECT_EQ(playText->text, "Play");
  Localization::SetCurrentLanguage("de");
  EXPECT_EQ(playText->text, "Spielen");
  EXPECT_EQ(quit->GetComponent<Text>()->text, "Quit") << "the translation lacks it: English";

  play->gameObject()->SetActive(false);
  Localization::SetCurrentLanguage("en");
  EXPECT_EQ(playText->text, "Spielen") << "a disabled label is not refreshed";
  play->gameObject()->SetActive(true);
  EXPECT_EQ(playText->text, "Play") << "enabling shows the current language";

  // English is current here, so the new key shows its English text at once.
  play->SetKey("Menu/Quit");
  EXPECT_EQ(playText->text, "Quit");
  GameObject::DestroyImmediate(quit->gameObject());
  Localization::SetCurrentLanguage("de");  // a destroyed label is never called
  EXPECT_EQ(playText->text, "Quit");
}
