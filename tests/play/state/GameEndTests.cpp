// The level end: the unlocks, the stored records and the next scene of a
// completed end, the news alert of the first phase, the end sequence with
// its real-time ticker wait, the skip key, and the achievement keys.
#include <gtest/gtest.h>

#include <functional>

#include "../PlayFixture.h"
#include "engine/animation/PlayableDirector.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Validation.h"
#include "engine/input/InputSystem.h"
#include "foundation/persistence/SessionDetails.h"
#include "play/objectives/ArcadeObjectiveManager.h"
#include "play/objectives/GameScore.h"
#include "play/state/Achievements.h"
#include "play/state/GameEndManager.h"
#include "play/state/GameState.h"
#include "play/state/GameTimer.h"
#include "toolkit/app/SceneTransition.h"

// An objective of a chosen kind, as the end reads it.
class EndTestObjective : public ObjectiveManager {
 public:
  ::ObjectiveType type = ::ObjectiveType::General;
  // Both kinds are plain fields so that a test can change them between ends: type decides whether
  // the news alert waits, and detailed can send the end to the finale.
  DetailedObjectiveType detailed = DetailedObjectiveType::General;
  ::ObjectiveType ObjectiveType() const override { return type; }
  DetailedObjectiveType DetailedObjective() const override { return detailed; }
  // This and the next override are empty, so the objective never ends the level by itself; an end
  // comes only from the tests' EndGame calls.
  void Initialize(const LevelConfiguration&) override {}
  void CalculateEndConditions() override {}
  static void DescribeType(Reflect::TypeBuilder<EndTestObjective>& t) { t.Base<ObjectiveManager>(); }
};
REGISTER_TYPE(EndTestObjective)

namespace {

class GameEndTest : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    input = &engine->AddSystem<InputSystem>();
    GameObject* hub = GameObject::Create("Game State");
    hub->SetActive(false);  // its start sequence never runs
    state = hub->AddComponent<GameState>();
    state->levelConfigurationFile.clear();
    state->customCityFile.clear();
    state->customMapFile.clear();
    GameObject* services = GameObject::Create("End Services");
    timer = services->AddComponent<GameTimer>();
    score = services->AddComponent<GameScore>();
    score->gameState = state;
    transition = GameObject::Create("Transition")->AddComponent<SceneTransition>();
    // Stays inactive so that the tests can read which scene name the end has chosen.
    transition->gameObject()->SetActive(false);
    transition->sceneName = "StoryScene";
    objective = GameObject::Create("Objective")->AddComponent<EndTestObjective>();
    state->objectiveManager = objective;

    GameObject* g = GameObject::Create("Game End");
    // The manager becomes active only after its references and scene names below are set, so its
    // start-up sees a complete setup.
    g->SetActive(false);
    end = g->AddComponent<GameEndManager>();
    end->gameState = state;
    end->gameScore = score;
    end->gameTimer = timer;
    end->sceneTransition = transition;
    end->homeSceneName = "Home";
    end->alternateSceneName = "Cinematic";
    end->finaleSceneName = "Finale";
    end->modifyTreesOnFinish = false;
    // Pairs the address of each director field with an object name, so one loop fills them all. A
    // new director has to be added here or its field stays empty.
    for (auto [field, name] : {std::pair{&end->breakingNewsDirector, "Breaking News"},
                               {&end->newsCrawlDirector, "Ticker"},
                               {&end->winButtonsDirector, "Win Buttons"},
                               {&end->lossButtonsDirector, "Loss Buttons"},
                               {&end->newsAlertDirector, "Alert"}})
      *field = Director(name);
    // The breaking news stops at its pause marker, then plays itself off.
    end->breakingNewsDirector->playableAsset.markers.push_back({0.5, {}, true});
    // With the marker at 0.5 s and a 1 s hold, this makes the breaking news last about 2 s, which
    // the frame counts in the win sequence test rely on.
    end->breakingNewsTransitionOff.duration = 0.5;
    for (auto [field, name] : {std::pair{&end->touchPanel, "Touch Panel"},
                               {&end->newsInterface, "News"},
                               {&end->gameInterface, "HUD"},
                               {&end->cinematicPanel, "Cinematic"}}) {
      *field = GameObject::Create(name);
      (*field)->SetActive(name == std::string("HUD"));
    }
    g->SetActive(true);
    Frame();
  }
  // Starts on an inactive object, so Shown() turns true only once something has activated the
  // timeline. Each one lasts 1 s.
  static PlayableDirector* Director(const char* name) {
    GameObject* g = GameObject::Create(name);
    g->SetActive(false);
    auto* d = g->AddComponent<PlayableDirector>();
    d->playableAsset.duration = 1.0;
    return d;
  }
  static bool Shown(const Handle<PlayableDirector>& d) { return d->gameObject()->activeSelf(); }
  // Takes the level first, whereas SaveSession and the SessionDetails lookups take the city before
  // the level. Also forces story mode, so a test wanting another mode must set it afterwards.
  void Story(int level, int city) {
    SaveState::SetLevel(level);
    SaveState::SetCity(city);
    state->gameMode = GameMode::StoryMode;
  }
  // Clears the previous result first, so one GameState can be ended repeatedly in a loop, then
  // skips the first phase to reach the completed end without waiting.
  void CompleteWith(GameEndType type) {
    state->gameEnd = GameEndType::None;
    state->EndGame(type);
    state->SkipToGameOver();
  }
  void PressSkipKey() {
    InputEvent press;
    press.type = InputEventType::KeyDown;
    press.key = KeyCode::Q;
    input->Inject(press);
  }
  // Drops the loaded data before deleting the files; removing the directory alone would leave the
  // old values in memory.
  void ClearSaves() {
    SaveData::Unload();
    std::filesystem::remove_all(SaveDir());
  }

  InputSystem* input = nullptr;
  GameState* state = nullptr;
  GameTimer* timer = nullptr;
  GameScore* score = nullptr;
  SceneTransition* transition = nullptr;
  EndTestObjective* objective = nullptr;
  GameEndManager* end = nullptr;
};

TEST_F(GameEndTest, AStoryWinUnlocksTheNextCityAndAtItsLevelUpCityTheNextLevel) {
  struct Case {
    const char* what;
    int level, city, highestCity, highestLevel;
    int expectedCity, expectedLevel;
  };
  state->levelConfigurationDataset.levelUpCity.val1 = 4;  // level 2
  // City 5 is past the level-up city 4. With level 2 the highest, the win opens level 3 and all 12
  // cities of level 2; with level 3 already open it just opens city 6. Replaying city 3 would open
  // city 4, below the 7 already reached, so nothing drops. The last city, 12, has no next one and
  // opens the next level.
  for (const Case c : {Case{"city 5 of level 2, the highest level", 2, 5, 5, 2, 12, 3},
                       Case{"city 5 of level 2, level 3 open", 2, 5, 5, 3, 6, 3},
                       Case{"an earlier city again", 2, 3, 7, 2, 7, 2}, Case{"the last city", 1, 12, 12, 1, 12, 2}}) {
    // The first two cases share the record of city 5, level 2, so without a clean start the second
    // HasKey check would pass on the first case's record.
    ClearSaves();
    SaveState::SetHighestCityUnlocked(c.level, c.highestCity);
    SaveState::SetHighestLevelUnlocked(c.highestLevel);
    Story(c.level, c.city);
    CompleteWith(GameEndType::Win);
    EXPECT_EQ(SaveState::GetHighestCityUnlocked(c.level), c.expectedCity) << c.what;
    EXPECT_EQ(SaveState::HighestLevelUnlocked(), c.expectedLevel) << c.what;
    EXPECT_TRUE(SaveState::HasKey<SessionDetails>(c.city, c.level)) << "the record is written: " << c.what;
    EXPECT_TRUE(end->didWin);
  }
}

TEST_F(GameEndTest, RecordsKeepTheBestScoreAndOnlyABeatenOneIsNew) {
  struct Case {
    int score;
    bool isNew;
    int stored;
    bool logged;
  };
  const DateTime before = DateTime::Now();
  // The cases share one record and depend on their order: 2 is stored and logged but beats
  // nothing, 3 beats it and counts as new, and 1 leaves the 3 in place.
  for (const Case c : {Case{2, false, 2, true}, Case{3, true, 3, true}, Case{1, false, 3, false}}) {
    log->Clear();
    EXPECT_EQ(GameEndManager::SaveSession(c.score, 5, 2), c.isNew) << c.score;
    const SessionDetails stored = *SaveState::Load<SessionDetails>(5, 2);
    EXPECT_EQ(stored.score, c.stored) << c.score;
    EXPECT_EQ(log->Contains(LogLevel::Info, "New high score on 2-5: " + std::to_string(c.score)), c.logged);
    EXPECT_FALSE(stored.bestFinishTime < before) << "a first record is best at its first finish";
  }
  GameEndManager::SaveSession(0, 0, -1);
  EXPECT_EQ(SaveState::Load<SessionDetails>(0, -1)->score, 1) << "a first arcade result of 0 is stored as 1";
}

TEST_F(GameEndTest, TheNextSceneFollowsTheModeTheUnlockedDayAndTheFinale) {
  struct Case {
    const char* what;
    GameMode mode;
    DetailedObjectiveType detailed;
    bool cinematicPlayed;
    std::string scene;
    int level;
  };
  for (const Case& c : {Case{"arcade: home", GameMode::ArcadeMode, DetailedObjectiveType::General, true, "Home", 1},
                        Case{"a story day, its cinematic seen", GameMode::StoryMode, DetailedObjectiveType::General,
                             true, "StoryScene", 1},
                        Case{"a newly unlocked day's cinematic", GameMode::StoryMode, DetailedObjectiveType::General,
                             false, "Cinematic", 2},
                        Case{"the launch pad: the finale", GameMode::StoryMode,
                             DetailedObjectiveType::LaunchMegastructure, true, "Finale", 2}}) {
    ClearSaves();
    // The end overwrites this name, so it is put back for each case; otherwise the story case
    // would inherit "Home" from the arcade one.
    transition->sceneName = "StoryScene";
    SaveState::SetHighestLevelUnlocked(1);
    // City 12 of level 1 is both the last city and, with val0 below, the level-up city, so a story
    // win here unlocks day 2.
    SaveState::SetHighestCityUnlocked(1, 12);
    SaveState::MarkCinematicPlayed(1, c.cinematicPlayed);
    SaveState::MarkCinematicPlayed(2, c.cinematicPlayed);
    state->levelConfigurationDataset.levelUpCity.val0 = 12;
    Story(1, 12);
    // Has to follow Story(), which sets story mode and would undo the arcade case.
    state->gameMode = c.mode;
    objective->detailed = c.detailed;
    // Raised by hand because the inactive hub never runs the start sequence.
    state->OnInitialized.Invoke();
    CompleteWith(GameEndType::Win);
    EXPECT_EQ(transition->sceneName, c.scene) << c.what;
    // Unlocking a day does not by itself move the run on: with the cinematic seen the level stays
    // 1, while the cinematic and the finale both lead to level 2.
    EXPECT_EQ(SaveState::Level(), c.level) << c.what;
  }
  SaveState::MarkCinematicPlayed(2, false);
  end->OnContinue();
  EXPECT_TRUE(SaveState::HasExplainedFeature(ExplainableFeature::UnlockedDay2)) << "the cinematic is chosen once";
}

TEST_F(GameEndTest, AnArcadeLossStillStoresTheDestroyedBuildings) {
  auto* arcade = GameObject::Create("Arcade")->AddComponent<ArcadeObjectiveManager>();
  arcade->gameState = state;
  state->objectiveManager = arcade;
  state->gameMode = GameMode::ArcadeMode;
  // Sets the count directly, so no buildings are needed, and then loses: the stored 37 shows that
  // an arcade result does not depend on winning.
  arcade->destroyedBuildingCount.SetValue(37);
  CompleteWith(GameEndType::Lose);
  EXPECT_FALSE(end->didWin);
  EXPECT_EQ(SaveState::Load<SessionDetails>(0, -1)->score, 37);
  EXPECT_TRUE(log->Contains(LogLevel::Info, "New high score on -1-0: 37"));
}

TEST_F(GameEndTest, TheAlertWaitsInRealTimeWhileATimedObjectiveHadTimeLeft) {
  struct Case {
    ::ObjectiveType type;
    float remaining;
    bool delayed;
  };
  for (const Case c : {Case{::ObjectiveType::Specific, 30.0f, true}, Case{::ObjectiveType::Specific, 0.0f, false},
                       Case{::ObjectiveType::General, 30.0f, false}}) {
    // The previous case leaves the alert showing, which would satisfy the checks below before this
    // end has done anything.
    end->newsAlertDirector->gameObject()->SetActive(false);
    objective->type = c.type;
    timer->duration = 60;
    // Time left is duration minus elapsed: 30 remaining means 30 of 60 elapsed, and 0 remaining
    // means the timer has run out.
    timer->elapsedTime = 60.0f - c.remaining;
    state->gameEnd = GameEndType::None;
    Time::SetTimeScale(0.0f);  // real time runs on while paused
    // Calls EndGame alone, not CompleteWith, since skipping to game over would pass by the first
    // phase in which the alert is shown.
    state->EndGame(GameEndType::Lose);
    Frames(2);
    EXPECT_EQ(Shown(end->newsAlertDirector), !c.delayed) << static_cast<int>(c.type) << " " << c.remaining;
    // 150 frames at 60 per second are 2.5 s of real time. Game time stands still throughout, so a
    // wait counted in scaled time would never finish.
    Frames(150);
    EXPECT_TRUE(Shown(end->newsAlertDirector)) << "2.5 s later";
    EXPECT_TRUE(end->newsInterface->activeSelf());
    // The scale is global, so it is restored before the next case and any later test.
    Time::SetTimeScale(1.0f);
  }
}

TEST_F(GameEndTest, TheWinSequenceShowsTheNewsTickerAndButtonsAndTheSkipNeedsTheTouchPanel) {
  state->gameMode = GameMode::ArcadeMode;
  objective->type = ::ObjectiveType::Specific;
  CompleteWith(GameEndType::Win);
  Frames(2);
  EXPECT_TRUE(Shown(end->breakingNewsDirector));
  EXPECT_TRUE(end->newsInterface->activeSelf());
  // 2.5 s covers the 0.5 s to the marker, the 1 s hold and the 0.5 s way off, with half a second
  // to spare.
  Frames(60 * 2 + 30);  // its pause, 1 s, its way off
  EXPECT_TRUE(end->touchPanel->activeSelf());
  EXPECT_FALSE(end->gameInterface->activeSelf());
  Frames(60);
  ASSERT_TRUE(Shown(end->newsCrawlDirector)) << "the ticker";
  EXPECT_FALSE(Shown(end->breakingNewsDirector));
  Time::SetTimeScale(0.0f);
  // 260 frames are about 4.33 s, just over the 4.25 s wait, so a noticeably longer wait fails
  // here.
  Frames(60 * 4 + 20);
  EXPECT_TRUE(Shown(end->winButtonsDirector)) << "4.25 s of real time, paused or not";
  EXPECT_FALSE(Shown(end->lossButtonsDirector));
  Time::SetTimeScale(1.0f);

  // The key with the panel up jumps to the end and drops the panel.
  PressSkipKey();
  Frame();
  EXPECT_FALSE(end->touchPanel->activeSelf());
  // A stopped director also reports Paused, so the time back at 0 is what tells a stop from a mere
  // pause.
  EXPECT_EQ(end->newsCrawlDirector->state(), PlayableDirector::PlayState::Paused);
  EXPECT_DOUBLE_EQ(end->newsCrawlDirector->time(), 0.0) << "stopped";
}

TEST_F(GameEndTest, TheSkipKeyWithoutTheTouchPanelDoesNothing) {
  // Starts the ticker by hand, so a skip would have something to stop, while the touch panel stays
  // hidden as the fixture left it.
  end->newsCrawlDirector->gameObject()->SetActive(true);
  PressSkipKey();
  // Half a second is only half of the ticker's 1 s length, so it must still be playing; a run past
  // 1 s could end it without any skip.
  Frames(30);
  EXPECT_EQ(end->newsCrawlDirector->state(), PlayableDirector::PlayState::Playing);
  EXPECT_GT(end->newsCrawlDirector->time(), 0.0);
}

TEST_F(GameEndTest, BadAuthoredDataNamesTheFieldAndTheEndStillRuns) {
  struct Case {
    std::function<void(GameEndManager&)> spoil;
    const char* field;
  };
  const Case cases[] = {
      {[](GameEndManager& m) { m.fireworkTemplates.clear(); }, "GameEndManager.fireworkTemplates is empty"},
      {[](GameEndManager& m) { m.fireworkDelayRange = Range(0.0f, 0.0f); }, "GameEndManager.fireworkDelayRange"},
      {[](GameEndManager& m) { m.homeSceneName.clear(); }, "GameEndManager.homeSceneName is empty"},
      {[](GameEndManager& m) { m.newsAlertDirector = nullptr; }, "GameEndManager.newsAlertDirector is missing"},
  };
  for (const Case& c : cases) {
    log->Clear();
    GameObject* g = GameObject::Create("Authored");
    g->SetActive(false);
    // A second manager gets valid values in the fields tested here before one is spoiled, so the
    // expected error can be traced to that field. Its object stays inactive and only the
    // validation runs on it.
    auto* m = g->AddComponent<GameEndManager>();
    m->gameState = state;
    // The object serves as its own firework template, simply to make the list non-empty.
    m->fireworkTemplates.push_back(g);
    m->fireworkDelayRange = Range(0.5f, 1.0f);
    m->homeSceneName = m->alternateSceneName = m->finaleSceneName = "City";
    m->breakingNewsDirector = end->breakingNewsDirector;
    m->newsCrawlDirector = end->newsCrawlDirector;
    m->winButtonsDirector = end->winButtonsDirector;
    m->lossButtonsDirector = end->lossButtonsDirector;
    m->newsAlertDirector = end->newsAlertDirector;
    c.spoil(*m);
    Validation::RunHierarchy(*g);
    EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, c.field)) << c.field;
    EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, ".json: Authored")) << "the file and object of " << c.field;
    Object::Destroy(g);
  }
  // Without its timelines and with no delay to wait, a win still plays to its end.
  end->fireworkDelayRange = Range(0.0f, 0.0f);
  // Cleared on the fixture's running manager, so this tests the sequence itself: it has to report
  // a missing timeline and move on instead of waiting for it forever.
  end->newsCrawlDirector = nullptr;
  end->winButtonsDirector = nullptr;
  CompleteWith(GameEndType::Win);
  // 10 s is well beyond the waits of a normal win, so a touch panel still up at this point would
  // mean the sequence had stalled.
  Frames(60 * 10);
  EXPECT_TRUE(
      log->ContainsSubstring(LogLevel::Error, "GameEndManager.winButtonsDirector is missing; its wait is skipped"));
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "GameEndManager.fireworkDelayRange must end above 0"));
  EXPECT_FALSE(end->touchPanel->activeSelf()) << "the sequence ran to its end";
}

TEST_F(GameEndTest, AWinReportsItsAchievementsOnlyWhereThePlatformKeepsThem) {
  Story(2, 12);  // Las Vegas
  CompleteWith(GameEndType::Win);
  EXPECT_FALSE(log->ContainsSubstring(LogLevel::Info, "ACHIEVEMENT_")) << "this build's platforms keep none";
  end->platformSupportsAchievements = true;
  // Marks the achievement as earned beforehand, so the second win takes the already unlocked path
  // and leaves a message that can be matched exactly.
  SaveData::SetBool(Achievements::GetKey(Achievements::Achievement::LasVegas), true);
  Story(2, 12);  // the first win moved the run on to the unlocked day
  CompleteWith(GameEndType::Win);
  EXPECT_TRUE(log->Contains(LogLevel::Info, "ACHIEVEMENT_LASVEGAS achievement is already unlocked"));
}

TEST(Achievements, KeysAreUpperCaseAndValuesWithoutOneWarn) {
  LogCapture log;
  EXPECT_EQ(Achievements::GetKey(Achievements::Achievement::LasVegas), "ACHIEVEMENT_LASVEGAS");
  // Award is overloaded by enum type, so the argument's type picks the kind of achievement. A
  // value with no achievement, such as None or a Tornado among the setpiece disasters, ends in a
  // warning that names it.
  Achievements::Award(SpecialCity::Chicago);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "requested to unlock achievement ACHIEVEMENT_CHICAGO"));
  Achievements::Award(MegastructureType::None);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "invalid megastructure type None"));
  Achievements::Award(DisasterType::Tornado);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "invalid setpiece disaster type Tornado"));
}

}  // namespace
