// The finale city, run on its music's clock.
#include <gtest/gtest.h>

#include <vector>

#include "../TestDisasters.h"
#include "../state/GameStateFixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "foundation/events/ApplicationEvents.h"
#include "foundation/events/EventAggregator.h"
#include "play/objectives/CustomObjectiveManager.h"
#include "play/objectives/GameScore.h"
#include "play/setpieces/SpecialSetpieceWashingtonDC.h"
#include "toolkit/ui/Popups.h"
#include "world/props/PropSpawner.h"
#include "world/terrain/WorldBehaviour.h"

namespace {

class Finale : public GameStateTest {
 protected:
  void SetUp() override {
    GameStateTest::SetUp();
    // Playback needs an audio system, and the null device lets the music's clock run with no sound
    // output. It is added before Play creates the source.
    engine->AddSystem<AudioSystem>(std::make_unique<NullAudioDevice>());
    disasters = MakeTestDisasters({DisasterType::Meteor, DisasterType::Skybeam});
    disasters->OnDisasterSpawned.Add([this](Disaster* d) { spawned.push_back(d->DisasterType()); });
    // Parts that stay asleep: only their fields are read and written.
    GameObject* parts = GameObject::Create("Parts");
    parts->SetActive(false);
    world = parts->AddComponent<City::WorldBehaviour>();
    world->worldData.heightMapSize = 41;
    tasks = parts->AddComponent<CustomObjectiveManager>();
    // The first task is the one Pass() completes. Both start at Wait, so a finale that nobody
    // helps has work left at its deadline.
    tasks->Tasks() = {Task(Task::Directive::EliminateObstacles, 1, TargetRules::Strict, DamageType::None, false, 0,
                           Result::Wait, 0, ""),
                      Task(Task::Directive::Custom, 0, TargetRules::Strict, DamageType::None, false, 0, Result::Wait, 0,
                           "DetailedObjective/Custom/Finale")};
    score = parts->AddComponent<GameScore>();
    props = parts->AddComponent<City::PropSpawner>();
    props->SetEnabled(false);
    GameObject* popups = GameObject::Create("Popups");
    popups->SetActive(false);
    view = popups->AddComponent<PopupSequenceView>();
    // Keeps each published Result, not only failures, so a test can compare the whole list and
    // notice a repeated event.
    failures = GlobalEventAggregator::GetEvent<CustomTaskResultEvent>().Subscribe(
        [this](Result r) { results.push_back(r); }, Vantor::Core::Events::Notification::ThreadOption::PublisherThread,
        true);
  }
  void TearDown() override {
    // The aggregator is global and the handler captures this fixture, so it has to be unsubscribed
    // before the fixture is gone.
    failures->Dispose();
    GameStateTest::TearDown();
  }
  // The finale with a music track of `length` seconds at `at`.
  SpecialSetpieceWashingtonDC* Play(float at, float length = 230.0f) {
    GameObject* object = GameObject::Create("Finale");
    // Kept inactive while the fields are filled in, so the finale does not wake with its
    // references still null.
    object->SetActive(false);
    music = object->AddComponent<AudioSource>();
    music->playOnAwake = false;
    // One channel at 1000 samples a second, so the sample count is the length in milliseconds: 230
    // s gives 230000.
    music->SetClip(AudioClip::Create("finale", static_cast<int>(length * 1000), 1, 1000));
    auto* finale = object->AddComponent<SpecialSetpieceWashingtonDC>();
    finale->audioSource = music;
    finale->world = world;
    finale->disasterManager = disasters;
    finale->customObjectiveManager = tasks;
    finale->gameScore = score;
    finale->propSpawner = props;
    finale->popupSequenceView = view;
    // Falls in a straight line from 2 at time 0 to 0.5 at time 1.
    finale->animationCurve = AnimationCurve::Linear(0.0f, 2.0f, 1.0f, 0.5f);
    object->SetActive(true);
    Frame();
    // The jump comes after the first frame, when the finale has already started up with its music
    // near the beginning.
    music->SetTime(at);
    return finale;
  }
  void Pass() { tasks->Tasks()[0].state.SetValue(Result::Pass); }
  // Sixty frames to the second; the added half makes the cast round to the nearest frame, so 1.5 s
  // is 90 frames.
  void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }

  DisasterManager* disasters = nullptr;
  City::WorldBehaviour* world = nullptr;
  CustomObjectiveManager* tasks = nullptr;
  GameScore* score = nullptr;
  City::PropSpawner* props = nullptr;
  PopupSequenceView* view = nullptr;
  AudioSource* music = nullptr;
  std::vector<DisasterType> spawned;
  std::vector<Result> results;
  std::shared_ptr<Vantor::Core::Events::SubscriptionToken> failures;
};

TEST_F(Finale, FinishingEarlyEarnsTheBonusThatTheTimeLeftAllows) {
  struct Case {
    float doneAt;
    bool skipped, spawner, popup;
  };
  // Done at 84, the music jumps ahead to 172.5 and the score goes from 1 to 3. Done at 129 or 164,
  // there is no jump and the score stays, but the prop spawner is switched on, and at 129 the
  // popup is shown too.
  for (const Case c : {Case{84, true, false, false}, Case{129, false, true, true}, Case{164, false, true, false}}) {
    // Task, score, spawner and popup are shared by the three cases, so each case first puts them
    // back.
    tasks->Tasks()[0].state.SetValue(Result::Wait);
    score->SetScore(1);
    props->SetEnabled(false);
    view->gameObject()->SetActive(false);
    SpecialSetpieceWashingtonDC* finale = Play(c.doneAt);
    EXPECT_FALSE(tasks->endOnTimerElapsed);
    Pass();
    Frames(2);
    if (c.skipped) {
      // The tolerance covers the frames the music plays on after the jump, at most two of 1/60 s.
      EXPECT_NEAR(music->time(), 172.5f, 0.1f);
      EXPECT_EQ(score->score, 3);
    } else {
      EXPECT_GT(music->time(), c.doneAt);
      EXPECT_EQ(score->score, 1);
    }
    EXPECT_EQ(props->enabled(), c.spawner) << c.doneAt;
    EXPECT_EQ(view->gameObject()->activeSelf(), c.popup) << c.doneAt;
    // Removed before the next case, or the old finale would also react when the shared task passes
    // again.
    Object::DestroyImmediate(finale->gameObject());
  }
}

TEST_F(Finale, TasksUndoneAtTheDeadlineFailTheLevel) {
  // Starts just short of the deadline: 1.5 s later the clock is at about 174.5 with both tasks
  // still at Wait. The exact list below also demands that the failure is published just once.
  Play(173.0f);
  Seconds(1.5f);
  EXPECT_EQ(results, std::vector<Result>{Result::Fail});
  // Brings the clock to about 184.5. In the won finale below the sky beam has come by 185.
  Seconds(10.0f);
  EXPECT_TRUE(spawned.empty()) << "no closing barrage after a failure";
}

TEST_F(Finale, MeteorsLandWithinFourTenthsOfTheMapRoundedHalfToEven) {
  using Offset = std::pair<int, int>;
  // Four tenths of 40 is 16, and 0.15625 * 16 = 2.5. Rounding halves away from zero would give 3
  // here and -3 for the negative offset below, so these two tell the rules apart; 3.5 becomes 4
  // either way.
  EXPECT_EQ(SpecialSetpieceWashingtonDC::MeteorOffset(0.15625, 0.0, 40), (Offset{2, 0})) << "2.5 -> 2";
  EXPECT_EQ(SpecialSetpieceWashingtonDC::MeteorOffset(0.21875, -0.15625, 40), (Offset{4, -2}))
      << "3.5 -> 4, -2.5 -> -2";
}

TEST_F(Finale, TheWholeFinaleEndsWithACompletedWinWhenTheMusicStops) {
  std::vector<GameEndType> heard;
  auto token = GlobalEventAggregator::GetEvent<GameOverEvent>().Subscribe(
      [&](GameEndType t) { heard.push_back(t); }, Vantor::Core::Events::Notification::ThreadOption::PublisherThread,
      true);
  // The saved level and city must be the pair that Override is given below, so that the custom
  // objective applies to this state.
  SaveState::SetLevel(4);
  SaveState::SetCity(12);
  GameState* state = MakeState([&](RecordingGameState& s) {
    LevelConfigurationOverride o;
    o.overrides = LevelConfigurationOverride::Overrides::Objective;
    o.objective = ObjectiveType::Custom;
    Override(s, 4, 12, o);
    s.disasterManager = disasters;
    AddObjective(s, ObjectiveType::Custom, "Custom");
  });
  SpecialSetpieceWashingtonDC* finale = Play(170.0f, 230.0f);
  finale->gameState = state;
  // Passed at about 170, before the deadline, so the level does not fail and the closing disasters
  // can start.
  Pass();
  Seconds(15.0f);  // to 185: the sky beam, then the first timed meteors
  ASSERT_FALSE(spawned.empty());
  EXPECT_EQ(spawned.front(), DisasterType::Skybeam);
  Seconds(45.0f);  // past 226: the barrage has ended
  // The sky beam was the first spawn, so the rest are meteors.
  const size_t meteors = spawned.size() - 1;
  EXPECT_GT(meteors, 11u + 10u) << "eleven timed meteors and the barrage";
  EXPECT_TRUE(heard.empty()) << "the music still plays";
  Seconds(5.0f);  // the track ends at 230
  // The exact list shows that the end of the track reports the win only once.
  EXPECT_EQ(heard, std::vector<GameEndType>{GameEndType::WinComplete});
  EXPECT_EQ(spawned.size() - 1, meteors) << "nothing after the barrage";
  // The handler refers to the local list, so it must not stay subscribed after this test returns.
  token->Dispose();
}

}  // namespace
