// The screens' datasets as the game loads them: an entry that names no
// level, feature or upgrade, a step with a camera or set piece the studio
// lacks, an offer whose text has no key: each is an error naming the file
// and the field, and the game goes on with what loaded.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "NewsFixture.h"
#include "engine/core/GameObject.h"
#include "engine/render/VirtualCamera.h"
#include "screens/news/NewsStudioManager.h"
#include "screens/news/NewscastDataset.h"
#include "screens/shop/SkuDataset.h"
#include "screens/tutorial/TutorialDataset.h"

namespace {

using DatasetLoad = NewsTest;

// Writes small dataset files, loads them as the game does, and checks that the good part survives
// while the log names the file and the field at fault. The first test runs a table of these cases
// straight through the dataset loaders. The second goes through NewsStudioManager, which also
// compares the steps with the cameras and set pieces it was given. The cases share one log and
// reuse file names, so each starts by clearing the one and overwriting the other.
struct LoadCase {
  const char* file;
  const char* text;
  const char* field;                     // named by the error
  std::function<bool()> keptTheGoodOne;  // loads the file and looks for the good entry
};

TEST_F(DatasetLoad, ABadEntryIsAnErrorNamingItsFieldAndTheOthersLoad) {
  // With these two keys present, "Shopping/Sku/Nope" is the one text the offers below lack.
  Texts({{"Shopping/Sku/Strike1/Name", "Strike"}, {"Shopping/Sku/Strike1/Description", "More"}});
  // The bad entry comes first in some cases and last in the second, so neither position may stop
  // the load. In the last case the bad entry is itself the good one: an offer without a known name
  // is reported but kept.
  const std::vector<LoadCase> cases = {
      {"datasets/Newscasts.json",
       R"({"content": [{"key": 9, "value": []}, {"key": 2, "value": [{"overrides": "Camera", "camera": "Left"}]}]})",
       "content[0].key", [] { return NewscastDataset::Load("datasets/Newscasts.json").HasContent(2); }},
      {"datasets/Newscasts.json",
       R"({"content": [{"key": 1, "value": []}, {"key": 2, "value": [{"camera": "Balcony"}]}]})", "content[1]",
       [] { return NewscastDataset::Load("datasets/Newscasts.json").HasContent(1); }},
      {"datasets/Tutorials.json",
       R"({"content": [{"key": "Juggling", "value": [{}]}, {"key": "General", "value": [{"location": "R"}]}]})",
       "content[0].key",
       [] { return TutorialDataset::Load("datasets/Tutorials.json").HasContent(ExplainableFeature::General); }},
      {"datasets/Skus.json",
       R"({"skuDefinitions": [{"key": "Jetpack", "value": []}, {"key": "Strike", "value": [{"key": 1, "value":
           {"cost": 5, "name": "Shopping/Sku/Strike1/Name", "description": "Shopping/Sku/Strike1/Description"}}]}]})",
       "skuDefinitions[0].key",
       [] { return SkuDataset::Load("datasets/Skus.json").GetSku(UpgradeType::Strike, 1) != nullptr; }},
      {"datasets/Skus.json",
       R"({"skuDefinitions": [{"key": "Bomb", "value": [{"key": 1, "value": {"cost": 9, "name": "Shopping/Sku/Nope",
           "description": "Shopping/Sku/Strike1/Description"}}]}]})",
       "skuDefinitions.Bomb[0].value.name",
       [] { return SkuDataset::Load("datasets/Skus.json").GetSku(UpgradeType::Bomb, 1) != nullptr; }},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.text);
    // An error left by an earlier case could otherwise satisfy this one's check.
    log->Clear();
    WriteData(c.file, c.text);
    // This call does the loading, so it has to come after the write and before the look into the
    // log.
    EXPECT_TRUE(c.keptTheGoodOne());
    EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, std::string(c.file) + ": " + c.field)) << c.field;
  }
}

TEST_F(DatasetLoad, AStepUsesOnlyTheCamerasAndSetPiecesTheStudioHas) {
  WriteData("datasets/Newscasts.json",
            R"({"content": [{"key": 1, "value": [{"overrides": "Camera|Cues", "camera": "Left",
                "cues": [{"activableType": "FieldReport"}]}, {"overrides": "Camera", "camera": "Center"}]}]})");
  GameObject* root = GameObject::Create("Studio");
  root->SetActive(false);
  auto* manager = root->AddComponent<NewsStudioManager>();
  // The studio gets a Center camera only and no set pieces, and it gets them before the
  // activation, so they are there to compare the steps with.
  manager->cameras.entries.push_back({StudioCamera::Center, root->AddComponent<VirtualCamera>()});
  root->SetActive(true);
  // GetContent takes the day, not an index. The first step loses its camera and its cue but stays
  // in the list, so the Center step is still steps[1].
  const std::vector<SceneDirection> steps = manager->dataset.GetContent(1);
  EXPECT_EQ(steps[0].camera, StudioCamera::None) << "the cut is left out, the current camera stays";
  EXPECT_TRUE(steps[0].cues.empty());
  EXPECT_EQ(steps[1].camera, StudioCamera::Center);
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "datasets/Newscasts.json: content (level 1).value[0].camera"));
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error,
                                     "datasets/Newscasts.json: content (level 1).value[0].cues[0].activableType"));
  GameObject::DestroyImmediate(root);
}

}  // namespace
