// The application's quit notification: raised once, before teardown, by
// whatever ends the run.
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "support/EngineFixture.h"

namespace {

// Saves "when the application quits", as the statistics counters do.
class QuitSaver : public Component {
 public:
  // Borrowed, not owned. AddSaver sets it after AddComponent and before the frame that runs Start,
  // so neither hook may use it earlier.
  std::vector<std::string>* calls = nullptr;

 protected:
  void Start() override {
    // The listener holds a bare this, so it must not stay registered after the component is gone;
    // OnDestroy removes it by its token.
    token = Application::quitting().Add([this] { calls->push_back("saved by " + gameObject()->name()); });
  }
  void OnDestroy() override {
    // Still works while the engine is being torn down. The recorded "destroyed" in the tests below
    // comes after this call and so shows that it did not throw.
    Application::quitting().Remove(token);
    calls->push_back("destroyed");
  }

 private:
  EventToken token = 0;
};

class QuitTest : public EngineTest {
 protected:
  std::vector<std::string> calls;
  void AddSaver() {
    GameObject* g = GameObject::Create("Reporter");
    g->AddComponent<QuitSaver>()->calls = &calls;
    // Runs Start, without which the listener would not be registered when a test quits.
    Frame();
  }
};

}  // namespace

TEST_F(QuitTest, AQuitRequestAnnouncedByTheLoopCallsTheListenerOnceBeforeTeardown) {
  AddSaver();
  Application::Quit();
  Frame();
  // The request alone raises nothing; the notification waits for AnnounceQuit.
  ASSERT_TRUE(engine->quitRequested());
  engine->AnnounceQuit();  // the game's loop, once it stops
  engine->AnnounceQuit();
  EXPECT_EQ(calls, (std::vector<std::string>{"saved by Reporter"}));
  // Ending the engine announces too if nobody has. Here that is already done, so only "destroyed"
  // is added.
  engine.reset();
  EXPECT_EQ(calls, (std::vector<std::string>{"saved by Reporter", "destroyed"}));
}

TEST_F(QuitTest, AScriptsQuitEndsTheRunTheSameWay) {
  AddSaver();
  // The loop below has no frame limit: it ends only when the scripted input has made the quit
  // request.
  engine->AddSystem<InputSystem>().AddSource(ScriptedInput::Parse("f2 quit\n", "quit.script"));
  while (!engine->quitRequested()) Frame();
  engine->AnnounceQuit();
  EXPECT_EQ(calls, (std::vector<std::string>{"saved by Reporter"}));
}

TEST_F(QuitTest, AnEngineEndingWithoutAnnouncementAnnouncesBeforeItsObjectsGo) {
  AddSaver();
  engine.reset();  // the last frame asked for, an interrupt, an error: no quit request
  // The order matters: the listener still reads its object's name, so it has to run before the
  // object is destroyed.
  EXPECT_EQ(calls, (std::vector<std::string>{"saved by Reporter", "destroyed"}));
}

TEST_F(QuitTest, AFailingListenerIsLoggedAndTheRunStillEnds) {
  Application::quitting().Add([] { throw std::runtime_error("disk full"); });
  // The listener's exception does not leave this call but becomes one log entry.
  engine->AnnounceQuit();
  ASSERT_EQ(log->entries().size(), 1u);
  EXPECT_EQ(log->entries()[0].message, "A listener of the application's quitting failed: disk full");
  engine.reset();
  EXPECT_EQ(log->entries().size(), 1u);  // not raised again
  // The event belongs to a running engine, so asking for it afterwards throws.
  EXPECT_THROW(Application::quitting(), std::logic_error);
}

TEST_F(QuitTest, TheGameIsPlayingWhileItsEngineRuns) {
  EXPECT_TRUE(Application::isPlaying());
  engine.reset();
  EXPECT_FALSE(Application::isPlaying());
}
