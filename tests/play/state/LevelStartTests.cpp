// The level start (title and objective cards, the defenses' introduction)
// and the pause panel.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "../PlayFixture.h"
#include "control/input/PlayerController.h"
#include "disasters/defenses/ObstacleManager.h"
#include "disasters/records/IObstacle.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "foundation/persistence/SaveState.h"
#include "play/objectives/CustomObjectiveManager.h"
#include "play/state/GamePauseManager.h"
#include "play/state/GameStartManager.h"
#include "play/state/GameState.h"
#include "play/state/ObstacleIntroduction.h"
#include "toolkit/app/PauseManager.h"
#include "toolkit/tween/UiTweens.h"
#include "toolkit/ui/Popups.h"

// A defense that stands where it is put.
struct StartTestDefense : Component, IObstacle {
  // Read from the transform, so a test places a defense by moving its object.
  Vector3 Position() const override { return transform().position(); }
  ::DisasterType DisasterType() const override { return ::DisasterType::Tornado; }
  float InfluenceRadius() const override { return 1.0f; }
  float Integrity() const override { return 1.0f; }
  bool Disabled() const override { return false; }
  void RespondToDisaster(Disaster&) override {}
  void TakeDamage(float, DamageType) override {}
  void Destroy(const Vector3&) override {}
  static void DescribeType(Reflect::TypeBuilder<StartTestDefense>& t) { t.Base<Component>(); }
};
REGISTER_TYPE(StartTestDefense)

// The introduction with its pins written down (time, defense's x).
class RecordingIntroduction : public ObstacleIntroduction {
 public:
  std::vector<std::pair<float, float>> pins;
  static void DescribeType(Reflect::TypeBuilder<RecordingIntroduction>& t) { t.Base<ObstacleIntroduction>(); }

 protected:
  WorldspacePopup* RequestPin(const IObstacle& obstacle) override {
    // The time is noted when the pin is asked for. No popup is made, so the introduction has to go
    // on with null.
    pins.emplace_back(Time::time(), obstacle.Position().x);
    return nullptr;
  }
};
REGISTER_TYPE(RecordingIntroduction)

// Counts the activations of its object.
struct StartTestShown : Component {
  int shown = 0;
  static void DescribeType(Reflect::TypeBuilder<StartTestShown>& t) { t.Base<Component>(); }

 protected:
  // Does not run while the object is inactive, so a counter added to a card that is already off
  // starts at 0 and counts real showings only.
  void OnEnable() override { ++shown; }
};
REGISTER_TYPE(StartTestShown)

namespace {

Task StartTestTask(Task::Directive directive, int count, DamageType damage, int threshold = 0,
                   std::string instructions = {}) {
  Task t;
  t.directive = directive;
  t.count = count;
  t.damageType = damage;
  t.threshold = threshold;
  t.customInstructions = std::move(instructions);
  return t;
}

class LevelStart : public PlayTest {
 protected:
  // Frames are 1/60 s. Adding 0.5 rounds to the nearest frame, so that a product just below a
  // whole number does not lose one: 1.4 s is 84 frames.
  void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
};

TEST_F(LevelStart, TheObjectiveCardStatesTheObjectiveOrEachTask) {
  // All damage types together: the text then leaves out the "with" part, as the second task shows.
  const DamageType all = static_cast<DamageType>(31);
  const std::vector<Task> tasks = {
      StartTestTask(Task::Directive::DestroyMoreThan, 20, DamageType::Fire),
      StartTestTask(Task::Directive::DestroyMoreThan, 20, all),
      StartTestTask(Task::Directive::DestroyLessThan, 5, DamageType::None),
      StartTestTask(Task::Directive::Protect, 0, DamageType::None, 0),
      StartTestTask(Task::Directive::Protect, 0, DamageType::None, 3),
      StartTestTask(Task::Directive::Custom, 0, DamageType::None, 0, ""),
      StartTestTask(Task::Directive::Custom, 0, DamageType::None, 0, "DetailedObjective/Custom/Bonus"),
      StartTestTask(Task::Directive::Undefined, 0, DamageType::None),
  };
  // Eight tasks give seven texts. The first Custom task adds no line, while the Undefined one at
  // the end adds a blank one. Protect changes its wording with the threshold: 0 asks to protect, 3
  // states how many may be lost.
  EXPECT_EQ(GameStartManager::ObjectiveTexts(DetailedObjectiveType::Custom, tasks),
            (std::vector<std::string>{"Destroy more than 20 buildings with Fire", "Destroy more than 20 buildings",
                                      "Destroy fewer than 5 buildings", "Protect the marked buildings",
                                      "Lose no more than 3 of the marked buildings", "Bonus!", ""}));
  // An objective with a text of its own ignores the task list, and an undefined one gives nothing
  // even though tasks are passed.
  EXPECT_EQ(GameStartManager::ObjectiveTexts(DetailedObjectiveType::Megastructure, tasks),
            std::vector<std::string>{"Destroy the megastructure"});
  EXPECT_TRUE(GameStartManager::ObjectiveTexts(DetailedObjectiveType::Undefined, tasks).empty());
}

TEST_F(LevelStart, TheTitleCardNamesTheDayTheChallengeOrTheDate) {
  // The date is handed in, so the daily title does not depend on the clock.
  const DateTime march1(2024, 3, 1, 12, 0, 0);
  struct Case {
    GameMode mode;
    ObjectiveType objective;
    std::string city;
    std::optional<std::pair<std::string, std::string>> lines;
  };
  // The titles are in capitals and joined by no-break spaces, so a card line cannot wrap. The
  // daily challenge prefers the city's name and falls back to the date when there is none; the
  // sandbox has no title at all.
  const Case cases[] = {
      {GameMode::StoryMode, ObjectiveType::General, "Springfield", {{"DAY\u00A02", "SPRINGFIELD"}}},
      {GameMode::StoryMode, ObjectiveType::Challenge, "Springfield", {{"FINAL\u00A0DAY", "THE\u00A0TOWER"}}},
      {GameMode::DailyChallengeMode, ObjectiveType::General, "", {{"DAILY\u00A0CHALLENGE", "MARCH\u00A01"}}},
      {GameMode::DailyChallengeMode, ObjectiveType::General, "Oslo", {{"DAILY\u00A0CHALLENGE", "OSLO"}}},
      {GameMode::ArcadeMode, ObjectiveType::Arcade, "", {{"ARCADE", "DESTROY\u00A0EVERYTHING"}}},
      {GameMode::SandboxMode, ObjectiveType::Sandbox, "Sandbox", std::nullopt},
  };
  for (const Case& c : cases) {
    // The day 2 and the tower are passed in each case, but only the story's general and challenge
    // titles make use of them.
    const auto lines = GameStartManager::TitleFor(c.mode, c.objective, MegastructureType::Tower, c.city, 2, march1);
    // Stops the test on a mismatch, since the lines below read c.lines without asking whether it
    // holds a value.
    ASSERT_EQ(lines.has_value(), c.lines.has_value()) << Reflect::EnumName(c.mode);
    if (lines) {
      EXPECT_EQ(lines->top, c.lines->first);
      EXPECT_EQ(lines->bottom, c.lines->second);
    }
  }
}

class LevelStartFlow : public LevelStart {
 protected:
  // A level hub that never starts (its object stays inactive) in the mode,
  // with a task list of one task; the cards' objects off.
  GameStartManager* Start(GameMode mode) {
    // Inactive for the whole test, so the hub's creation does not run and the mode, name and
    // objective set here stay as they are.
    GameObject* hub = GameObject::Create("Game State");
    hub->SetActive(false);
    state = hub->AddComponent<GameState>();
    state->gameMode = mode;
    state->SetCityName("Springfield");
    auto* custom = hub->AddComponent<CustomObjectiveManager>();
    custom->Tasks().push_back(StartTestTask(Task::Directive::DestroyMoreThan, 20, DamageType::Fire));
    state->objectiveManager = custom;
    GameObject* card = GameObject::Create("Title Card");
    // Switched off before the counter is added; otherwise adding it to an active object would
    // already count as a showing.
    card->SetActive(false);
    title = card->AddComponent<StartTestShown>();
    GameObject* popups = GameObject::Create("Popups");
    popups->SetActive(false);
    view = popups->AddComponent<PopupSequenceView>();
    // This object is active, yet its fields are filled in afterwards. That works because no frame
    // passes before Start returns, and the cards are shown by later frames.
    auto* start = GameObject::Create("Game Start")->AddComponent<GameStartManager>();
    start->gameState = state;
    start->titleCard = card->AddComponent<TitleCardView>();
    start->popupSequenceView = view;
    return start;
  }
  GameState* state = nullptr;
  StartTestShown* title = nullptr;
  PopupSequenceView* view = nullptr;
};

TEST_F(LevelStartFlow, AStoryLevelShowsTheTitleThenTheObjective) {
  SaveState::SetLevel(2);
  SaveState::SetCity(3);
  Start(GameMode::StoryMode);
  // The title comes up between 1.4 s and 1.6 s. By 3.8 s it has gone and the popups have taken its
  // place; at 1.6 s they must still be off, so the two do not overlap.
  Seconds(1.4f);
  EXPECT_EQ(title->shown, 0);
  Seconds(0.2f);
  EXPECT_EQ(title->shown, 1);
  EXPECT_FALSE(view->gameObject()->activeSelf());
  Seconds(2.2f);
  EXPECT_FALSE(title->gameObject()->activeSelf());
  EXPECT_TRUE(view->gameObject()->activeSelf());
}

TEST_F(LevelStartFlow, TheSandboxAndTheIntroductoryLevelShowNoCards) {
  // The same level and city as in the story test above, so the mode alone accounts for the missing
  // cards.
  SaveState::SetLevel(2);
  SaveState::SetCity(3);
  Start(GameMode::SandboxMode);
  // Longer than the 3.8 s in which the story level shows both, so a late card would be caught.
  Seconds(5.0f);
  EXPECT_EQ(title->shown, 0);
  EXPECT_FALSE(view->gameObject()->activeSelf());

  SaveState::SetLevel(1);
  SaveState::SetCity(1);
  // Start replaces title and view, so the checks below look at the new cards and not at the
  // sandbox's.
  Start(GameMode::StoryMode);
  Seconds(5.0f);
  EXPECT_EQ(title->shown, 0);
  EXPECT_FALSE(view->gameObject()->activeSelf());
}

class Introduction : public LevelStart {
 protected:
  RecordingIntroduction* Introduce(int defenses) {
    GameObject* registry = GameObject::Create("Obstacles");
    // Kept inactive so that the manager holds just the defenses registered here by hand.
    registry->SetActive(false);
    auto* obstacles = registry->AddComponent<ObstacleManager>();
    // Registered right to left: the row goes left to right.
    for (int i = defenses; i > 0; --i) {
      GameObject* d = GameObject::Create("Defense");
      d->transform().SetPosition(Vector3(static_cast<float>(i), 0.0f, 0.0f));
      obstacles->Register(*d->AddComponent<StartTestDefense>());
    }
    player = GameObject::Create("Player")->AddComponent<PlayerController>();
    auto* intro = GameObject::Create("Introduction")->AddComponent<RecordingIntroduction>();
    // Set before the first frame, which is when the introduction begins to use them.
    intro->obstacleManager = obstacles;
    intro->playerController = player;
    intro->camera = nullptr;
    // Introduce can run more than once in a test, so the count starts over for each introduction.
    finished = 0;
    intro->OnFinished.Add([this] { ++finished; });
    return intro;
  }
  PlayerController* player = nullptr;
  int finished = 0;
};

TEST_F(Introduction, PinsFitTheirRowIntoTheLongestTime) {
  struct Case {
    int defenses;
    float delay;
  };
  // 20 pins at 0.25 s and 40 at 0.125 s both come to 5 s: a longer row shortens the delay instead
  // of lengthening the introduction.
  for (const Case c : {Case{20, 0.25f}, Case{40, 0.125f}}) {
    RecordingIntroduction* intro = Introduce(c.defenses);
    // Leaves 2 s beyond the 5 s of the row for the start and the finish.
    Seconds(7.0f);
    ASSERT_EQ(intro->pins.size(), static_cast<size_t>(c.defenses));
    // Gaps are compared and not absolute times, so the wait before the first pin does not matter.
    // The tolerance of 0.02 s is just over one frame, as a pin can only fall on a frame.
    for (size_t i = 1; i < intro->pins.size(); ++i)
      EXPECT_NEAR(intro->pins[i].first - intro->pins[i - 1].first, c.delay, 0.02f) << c.defenses << " at " << i;
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(intro->enabled());
    Object::DestroyImmediate(intro->gameObject());
  }
}

TEST_F(Introduction, ATreeKeepsItGoingALightningBoltDismissesIt) {
  RecordingIntroduction* intro = Introduce(20);
  // Part of the way through the row, so there are still pins left to hold back.
  Seconds(1.6f);
  player->disasterType.SetValue(DisasterType::Tree);
  Seconds(0.5f);
  EXPECT_TRUE(intro->enabled());
  // Taken after the tree was chosen. The later comparison then shows that the lightning stopped
  // the row at once.
  const size_t pinned = intro->pins.size();
  player->disasterType.SetValue(DisasterType::Lightning);
  // More than the whole row needs, so a pin that was merely delayed would show up.
  Seconds(6.0f);
  EXPECT_FALSE(intro->enabled());
  EXPECT_EQ(intro->pins.size(), pinned);
  // A dismissal is not a finish: the introduction disables itself without raising OnFinished.
  EXPECT_EQ(finished, 0);
}

TEST_F(LevelStart, ThePauseMutesTheEffectsOnceItsPanelIsUp) {
  std::shared_ptr<AudioMixer> mixer = AudioMixer::Create("Game");
  mixer->AddGroup("Sound Effects", nullptr, "Sound Effects Volume");
  GameObject* panel = GameObject::Create("Pause Panel");
  panel->SetActive(false);
  panel->AddComponent<Image>();
  auto* tween = panel->AddComponent<TweenImageFill>();
  tween->from = 0.0f;
  tween->duration = 0.25f;
  GameObject* level = GameObject::Create("Pause");
  // Inactive until the tween, panel and mixer are set, so that the manager's creation already
  // finds them.
  level->SetActive(false);
  auto* pause = level->AddComponent<GamePauseManager>();
  pause->tweenPause = tween;
  pause->pausePanel = panel;
  pause->audioMixer = mixer;
  level->SetActive(true);
  auto volume = [&] {
    // Starts at 1, a value that no check expects, so a parameter that cannot be read does not pass
    // for full volume.
    float db = 1.0f;
    mixer->GetFloat("Sound Effects Volume", db);
    return db;
  };
  pause->isPaused.SetValue(true);
  EXPECT_TRUE(panel->activeSelf());
  // One frame into a tween of 0.25 s, or 15 frames. The panel is on from the start, but the muting
  // waits for the end of the tween; the 30 frames below cover it.
  Frame();
  EXPECT_EQ(volume(), 0.0f) << "not before the panel is up";
  Frames(30);
  EXPECT_EQ(volume(), -80.0f);
  pause->isPaused.SetValue(false);
  // The way back also takes the tween, and the panel is switched off only after it.
  Frames(30);
  EXPECT_EQ(volume(), 0.0f);
  EXPECT_FALSE(panel->activeSelf());
  pause->isPaused.SetValue(true);
  Frames(30);
  // The mixer outlives the level, so destroying the manager while paused must give the volume
  // back, or the next level would begin without sound effects.
  Object::DestroyImmediate(level);
  EXPECT_EQ(volume(), 0.0f) << "the level left while paused";
}

TEST_F(LevelStart, LeavingAPausedLevelRestoresTheTimeScale) {
  GameObject* level = GameObject::Create("Pause");
  auto* pause = level->AddComponent<PauseManager>();
  level->AddComponent<GamePauseManager>();
  pause->Pause(true);
  Frame();
  EXPECT_EQ(Time::timeScale(), 0.0f);
  // The time scale is global as well: left at 0 it would freeze whatever is loaded next, so it has
  // to return to 1 with the level's destruction, without an unpause.
  Object::DestroyImmediate(level);
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

}  // namespace
