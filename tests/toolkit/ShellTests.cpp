// The application shell: scene changes, versions, links and mail, and the
// wait conditions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/platform/SystemInfo.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Templates.h"
#include "support/EngineFixture.h"
#include "toolkit/activable/ActivableAnimation.h"
#include "toolkit/app/AppComponents.h"
#include "toolkit/app/ApplicationHelpers.h"
#include "toolkit/app/DeploymentSettings.h"
#include "toolkit/app/LinkButtons.h"
#include "toolkit/app/SceneLoaders.h"
#include "toolkit/app/SceneTransition.h"
#include "toolkit/app/WaitConditions.h"

namespace {

// Runs the shell components against two registered scenes: `SetUp` loads "ShellFrom" as the one to
// leave, and "ShellTo" is the one to reach. The URL opener is replaced by one that appends to
// `opened` and reports success, so links and mail can be compared as text. The scene tests step
// frames by hand and read the active scene's name to see when a change happens. Loading and
// activation are separate there: a load can be ready while the old scene stays active until
// activation is allowed.
class ShellTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    SceneManager::RegisterScene("ShellFrom", [](Scene&) { GameObject::Create("Old"); });
    SceneManager::RegisterScene("ShellTo", [](Scene&) { GameObject::Create("New"); });
    SceneManager::LoadScene("ShellFrom");
    PlatformSystem::Of().urlOpener = [this](std::string_view url) {
      opened.emplace_back(url);
      return true;
    };
  }
  // The authored transition with its cover animation.
  SceneTransition* MakeTransition(const std::string& scene) {
    GameObject* t = Instantiate(Templates::Require("SceneTransition"));
    auto* transition = t->GetComponent<SceneTransition>();
    // Set while the caller has yet to activate the object, because activation is what starts the
    // transition.
    transition->sceneName = scene;
    return transition;
  }
  std::vector<std::string> opened;
};

TEST_F(ShellTest, VersionNumbersAreThousandths) {
  struct Case {
    const char* text;
    int number;
    bool error;
  };
  // The number is the text times 1000, rounded: 0.95 gives 950. The two halves go to the even
  // neighbour, 0.5 to 0 and 1.5 to 2. Spaces around the number and exponents are accepted. Text
  // that cannot be parsed gives 1 and an error quoting it.
  for (Case c : {Case{"0.95", 950, false}, Case{"1", 1000, false}, Case{" 1.25 ", 1250, false}, Case{"1e-3", 1, false},
                 Case{"0.0005", 0, false}, Case{"0.0015", 2, false}, Case{"1.2.3", 1, true}, Case{"", 1, true}}) {
    SCOPED_TRACE(c.text);
    log->Clear();
    EXPECT_EQ(ApplicationHelpers::ParseVersion(c.text), c.number);
    EXPECT_EQ(log->Contains(LogLevel::Error, std::string("Failed to parse version number ") + c.text), c.error);
  }
  EXPECT_EQ(ApplicationHelpers::Version(), ApplicationHelpers::ParseVersion(Application::version()));
  EXPECT_TRUE(ApplicationHelpers::IsDesktopPlatform());
  EXPECT_FALSE(ApplicationHelpers::PlatformSupportsAchievements());
}

TEST_F(ShellTest, TheMailCarriesTheDeviceFactsAndEscapesItsText) {
  auto* mail = GameObject::Create("Contact")->AddComponent<SendEmailOnClick>();
  EXPECT_EQ(mail->toAddress, DeploymentSettings::Load().contactAddress);  // from the deployment file
  EXPECT_FALSE(mail->toAddress.empty());
  const std::string product = Application::productName(), version = Application::version();
  EXPECT_EQ(mail->FormatSubject(), "[Feedback] " + product + " v" + version);
  std::string body = mail->FormatBody();
  EXPECT_EQ(body, "<your message here>\n\n" + mail->debugInformation + "\n" + SystemInfo::deviceModel() + "\n" +
                      SystemInfo::operatingSystem() + " (" + SystemInfo::cultureName() + ")\n" + product + " v" +
                      version + "\n\n");
  EXPECT_EQ(body.find('\r'), std::string::npos);

  mail->toAddress = "help@example.org";
  mail->subject = "Bug+report";
  mail->body = "1 + 1";
  std::string link = mail->MailString();
  // `rfind` with position 0 tests for a prefix. The plus of the subject must arrive as %2B and the
  // following space as %20.
  EXPECT_EQ(link.rfind("mailto:help@example.org?subject=Bug%2Breport%20", 0), 0u) << link;
  EXPECT_NE(link.find("&body=1%20%2B%201%0A%0A"), std::string::npos) << link;
  // A raw plus may be read as a space and a raw space ends a link early, so neither may be left
  // over.
  EXPECT_EQ(link.find('+'), std::string::npos);
  EXPECT_EQ(link.find(' '), std::string::npos);

  mail->OnClick();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], link);
  EXPECT_TRUE(log->Contains(LogLevel::Info, link));
}

TEST_F(ShellTest, PlatformLinksOpenTheGoogleStoreLink) {
  auto* links = GameObject::Create("Store")->AddComponent<OpenPlatformUrlOnClick>();
  DeploymentSettings settings = DeploymentSettings::Load();
  EXPECT_EQ(links->googleUrl, settings.googleUrl);
  links->OnClick();
  auto* web = GameObject::Create("Web")->AddComponent<OpenUrlOnClick>();
  web->OnClick();
  web->url = "https://example.org/news";
  web->OnClick();
  // The entries are in click order: the store link, then the generic address that a fresh
  // `OpenUrlOnClick` starts with, then the one assigned to it.
  EXPECT_EQ(opened, (std::vector<std::string>{settings.googleUrl, settings.genericUrl, "https://example.org/news"}));
}

TEST_F(ShellTest, DeploymentSettingsNameTheFileAndTheFieldOfBadInput) {
  // One field has the wrong type and another is absent. Both are reported under the given file
  // name, and parsing still goes on to the valid field.
  DeploymentSettings s =
      DeploymentSettings::Parse(R"({"appleUrl": 3, "googleUrl": "https://g.example.org"})", "d.json");
  EXPECT_EQ(s.googleUrl, "https://g.example.org");  // what could be read is kept
  EXPECT_TRUE(s.appleUrl.empty());
  EXPECT_TRUE(log->Contains(LogLevel::Error, "Deployment settings d.json: the field appleUrl must be a text"));
  EXPECT_TRUE(log->Contains(LogLevel::Error, "Deployment settings d.json: the field contactAddress is missing"));
  DeploymentSettings::Parse("[1, 2", "broken.json");
  EXPECT_TRUE(log->Contains(LogLevel::Error, "Deployment settings broken.json: not a JSON object"));
}

TEST_F(ShellTest, LoadSceneAsyncWaitsForActivate) {
  GameObject* g = GameObject::Create("Loader");
  // Inactive while it is set up, so that the scene name is in place when activation starts the
  // load.
  g->SetActive(false);
  auto* loader = g->AddComponent<LoadSceneAsync>();
  loader->sceneName = "ShellTo";
  g->SetActive(true);
  Frames(5);
  EXPECT_TRUE(loader->isLoaded.Value());
  // A load that may not activate yet stops at 0.9, which here means ready and waiting, not
  // unfinished.
  EXPECT_EQ(loader->progress.Value(), 0.9f);
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "ShellFrom");
  loader->activate.SetValue(true);  // read once, at the start: no effect now
  Frames(5);
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "ShellFrom");
  // The method, unlike the flag, reaches the load already under way, and the scene changes on the
  // next frame.
  loader->Activate();
  Frame();
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "ShellTo");
}

TEST_F(ShellTest, TheTransitionCoversLoadsAndUncoversOnRealTime) {
  // Game time stands still for the whole test, so progress can come from real time alone.
  Time::SetTimeScale(0.0f);
  SceneTransition* transition = MakeTransition("ShellTo");
  // A handle instead of a pointer, because the object is destroyed at the end and `IsAlive` has to
  // be asked after that.
  Handle<GameObject> object = transition->gameObject();
  auto* cover = transition->animation.Get();
  ASSERT_NE(cover, nullptr);
  Frame();
  object->SetActive(true);
  int frames = 0;
  // The limit of 200 frames turns a transition that hangs into a failure instead of an endless
  // loop.
  while (SceneManager::GetActiveScene()->name() != "ShellTo" && frames < 200) {
    Frame();
    ++frames;
    // Until the load is ready, the new scene must not be let in under a cover that is still
    // closing.
    if (transition->asyncOperation && transition->asyncOperation->progress() < 0.9f) {
      ASSERT_FALSE(transition->asyncOperation->allowSceneActivation);
    }
  }
  ASSERT_EQ(SceneManager::GetActiveScene()->name(), "ShellTo");
  EXPECT_NEAR(frames / 60.0f, 0.4f, 0.1f);  // the cover's 0.4 s, at time scale 0
  bool logged = false;
  for (const auto& e : log->entries())
    if (e.message.rfind("loading complete in ", 0) == 0) {
      logged = true;
      // The prefix is 20 characters long, so the seconds begin at index 20.
      float seconds = std::stof(e.message.substr(20));
      EXPECT_NEAR(seconds, frames / 60.0f, 0.05f);
    }
  EXPECT_TRUE(logged);
  EXPECT_TRUE(object.IsAlive());  // it survived the change
  EXPECT_FALSE(cover->IsActive());
  Frames(40);  // uncovered: the cover's finish destroys the transition
  EXPECT_FALSE(object.IsAlive());
}

TEST_F(ShellTest, ATransitionWithNoSceneOrAnUnknownOneUncovers) {
  // An empty name and an unregistered one have to end the same way: an error, the old scene kept,
  // and the cover removed.
  for (std::string scene : {std::string(), std::string("NoSuchScene")}) {
    SCOPED_TRACE(scene);
    log->Clear();
    SceneTransition* transition = MakeTransition(scene);
    Handle<GameObject> object = transition->gameObject();
    object->SetActive(true);
    Frames(60);
    EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "Scene transition SceneTransition"));
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "ShellFrom");
    Frames(30);
    EXPECT_FALSE(object.IsAlive());  // uncovered and gone, not covered for ever
  }
}

TEST_F(ShellTest, FramerateReadsRealTimeAndHoldsWhilePaused) {
  auto* fps = GameObject::Create("Fps")->AddComponent<FramerateHelper>();
  Time::SetTimeScale(0.5f);
  // Two frames of 1/50 s give 50. Scaled time would have passed only 0.01 s a frame and shown 100.
  Frames(2, 1.0f / 50.0f);
  EXPECT_EQ(fps->framerate.Value(), 50);
  Time::SetTimeScale(0.0f);
  // At scale 0 the value is held, so these slower frames do not bring it down to 20.
  Frames(2, 1.0f / 20.0f);
  EXPECT_EQ(fps->framerate.Value(), 50);
}

TEST_F(ShellTest, ActivationTurnsAreReleasedInOrderOneAPass) {
  auto* queue = GameObject::Create("Queue")->AddComponent<WaitForActivationQueue>();
  WaitForActivation a(queue), b(queue);
  // Without a queue there is no turn to wait for.
  WaitForActivation free;
  EXPECT_FALSE(free.keepWaiting());
  EXPECT_TRUE(a.keepWaiting());
  Frames(8);  // 0.133 s
  EXPECT_TRUE(a.keepWaiting());
  // Ten frames are 0.167 s, so the first turn comes between 0.133 s and here. It goes to `a`
  // alone; `b` needs a further interval.
  Frames(2);
  EXPECT_FALSE(a.keepWaiting());
  EXPECT_TRUE(b.keepWaiting());
  Frames(9);
  EXPECT_FALSE(b.keepWaiting());
  b.Activate();
  EXPECT_EQ(queue->Count(), 0);
}

TEST_F(ShellTest, LoadOnClickIgnoresASecondLoad) {
  auto* click = GameObject::Create("Click")->AddComponent<LoadSceneOnClick>();
  // Neither call may fail while there is no scene name and no load to activate.
  click->OnClick();  // no name: nothing
  click->Activate();
  click->sceneName = "ShellTo";
  click->isAsync = true;
  // Holds the load short of the scene change, so the second click meets one that is still under
  // way.
  click->activate = false;
  click->OnClick();
  auto first = click->asyncOperation;
  click->OnClick();
  // The same operation, so the second click neither replaced the load nor started another.
  EXPECT_EQ(click->asyncOperation, first);
  Frames(3);
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "ShellFrom");
  click->Activate();
  Frame();
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "ShellTo");
}

}  // namespace
