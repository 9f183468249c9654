// The front end: the title screen's wait for the version check and its
// first-start detour, the mode channels and what they write into the run,
// the reruns, the map colour and the credits.
#include <gtest/gtest.h>

#include <string>

#include "NewsFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/platform/SystemInfo.h"
#include "engine/render/CameraEffects.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "foundation/persistence/SessionDetails.h"
#include "foundation/persistence/VersionManager.h"
#include "screens/news/ChannelButtons.h"
#include "screens/news/CreditsView.h"
#include "screens/news/RerunChannelButton.h"
#include "screens/news/SetMapColor.h"
#include "screens/news/TitleScreenManager.h"
#include "toolkit/activable/ActivableTransition.h"
#include "toolkit/activable/Activables.h"
#include "toolkit/app/SceneTransition.h"
#include "toolkit/ui/BindableButton.h"

namespace {

// Builds the title screen, the channel buttons, the reruns and the credits from bare objects and
// checks what they show and what a click writes. Components are mostly wired while their object is
// inactive and then activated, so their start code sees both the wiring and the save prepared
// before it. SaveState and SaveData carry the result from one step to the next: the channels store
// their mode as a level and a city, and the tests read these back. Loops over cases set the values
// they depend on again in each round, because the save outlasts a round.
class FrontEndTest : public NewsTest {
 protected:
  struct Title {
    TitleScreenManager* manager;
    VersionManager* versionManager;
    Button* button;
    SceneTransition* transition;
  };
  // The title screen; its version check runs only when the test says.
  Title MakeTitle(bool withVersionManager = true) {
    Title t{};
    GameObject* root = GameObject::Create("Title");
    root->SetActive(false);
    // Without a version manager nothing reports a finished check, so the start button is freed by
    // the timeout alone.
    if (withVersionManager) {
      t.versionManager = GameObject::CreateChild("Version Manager", *root)->AddComponent<VersionManager>();
      t.versionManager->SetEnabled(false);
    }
    t.button = GameObject::CreateChild("Start", *root)->AddComponent<Button>();
    GameObject* transition = GameObject::CreateChild("Scene Transition", *root);
    // The transition stays inactive; the tests read its sceneName to learn where the start button
    // would lead.
    transition->SetActive(false);
    t.transition = transition->AddComponent<SceneTransition>();
    t.transition->sceneName = "Menu";
    t.manager = root->AddComponent<TitleScreenManager>();
    t.manager->versionManager = t.versionManager;
    t.manager->button = t.button;
    t.manager->sceneTransition = t.transition;
    // On a first start this scene takes the place of "Menu" in the transition.
    t.manager->alternateScene = "NewsStudio";
    root->SetActive(true);
    Frame();
    return t;
  }
  template <class T>
  T* Make(const std::string& name, const std::function<void(T&)>& before = {}) {
    // The object is inactive while before runs, so the component finds its fields set when it
    // starts. A component may switch its own object off in that first frame; the returned pointer
    // can still be used to check this.
    GameObject* g = GameObject::Create(name);
    g->SetActive(false);
    T* c = g->AddComponent<T>();
    if (before) before(*c);
    g->SetActive(true);
    Frame();
    return c;
  }
  // Inactive by default, so that finding the object active later proves the component under test
  // switched it on.
  static GameObject* Shown(const std::string& name, bool active = false) {
    GameObject* g = GameObject::Create(name);
    g->SetActive(active);
    return g;
  }
  static Text* Label(const std::string& name) { return GameObject::Create(name)->AddComponent<Text>(); }
  void Seconds(float seconds) { engine->StepSeconds(seconds); }
};

TEST_F(FrontEndTest, TheStartButtonWaitsForTheVersionCheckAndNoLonger) {
  Title t = MakeTitle();
  // This is well short of the waiting time, so the button is still off only because the check has
  // not run.
  Seconds(0.4f);
  EXPECT_FALSE(t.button->interactable());
  t.versionManager->RunCheck();
  Frame();
  Frame();
  EXPECT_TRUE(t.button->interactable());
  EXPECT_FALSE(log->ContainsSubstring(LogLevel::Error, "Timed out"));
  // Whether readback is supported depends on the machine, so both the expected log level and the
  // text are chosen by the same query and the test holds either way.
  const std::string readback = "Device " + SystemInfo::deviceModel() + " supports required API AsyncGPUReadback";
  EXPECT_TRUE(log->Contains(SystemInfo::supportsAsyncGPUReadback() ? LogLevel::Info : LogLevel::Error,
                            SystemInfo::supportsAsyncGPUReadback() ? readback
                                                                   : "Device " + SystemInfo::deviceModel() +
                                                                         " does not support required API "
                                                                         "AsyncGPUReadback"));
}

TEST_F(FrontEndTest, AVersionCheckThatNeverEndsTimesOutAtTheWaitingTime) {
  Title t = MakeTitle(false);
  // The button is off at 0.9 seconds and on at 1.1, which places the waiting time at about one
  // second.
  Seconds(0.9f);
  EXPECT_FALSE(t.button->interactable());
  Seconds(0.2f);
  EXPECT_TRUE(t.button->interactable());
  EXPECT_TRUE(log->Contains(LogLevel::Error, "Timed out waiting for version check to complete"));
}

TEST_F(FrontEndTest, AFirstStartGoesToTheFirstNewscastAndLaterStartsDoNot) {
  // The level and scene are those expected after the wait; played tells whether day 1's newscast
  // has been seen.
  struct Case {
    bool played;
    int level;
    const char* scene;
  };
  // An unseen newscast moves the level from 0 to 1 and the scene to "NewsStudio"; a seen one
  // leaves both as they were.
  for (Case c : {Case{false, 1, "NewsStudio"}, Case{true, 0, "Menu"}}) {
    SCOPED_TRACE(c.played);
    SaveState::SetLevel(0);
    SaveState::MarkCinematicPlayed(1, c.played);
    Title t = MakeTitle(false);
    // No version manager ends the wait early, so the time stepped has to exceed the timeout.
    Seconds(1.2f);
    EXPECT_EQ(SaveState::Level(), c.level);
    EXPECT_EQ(t.transition->sceneName, c.scene);
    // The frame lets the destruction take effect before the next round builds another title.
    Object::Destroy(t.manager->gameObject());
    Frame();
  }
}

TEST(DailyChallengeSeed, IsTheDayOfTheYearPlusTheYearTimesAThousand) {
  // 1 March 2024 is day 31 + 29 + 1 = 61 of a leap year, so the seed is 2024 * 1000 + 61. A year
  // has at most 366 days, so seeds of different years cannot meet.
  EXPECT_EQ(DailyChallengeChannelButton::Seed(DateTime(2024, 3, 1)), 2024061);
  EXPECT_EQ(DailyChallengeChannelButton::Seed(DateTime(2023, 12, 31)), 2023365);
}

TEST_F(FrontEndTest, TheDailyChallengeShowsItsStreakAndItsPrize) {
  // The first two fields are the saved streak and the age of its last completion; the others say
  // what must be visible.
  struct Case {
    int streak, daysAgo;
    bool label, backdrop, check, prize;
  };
  // A streak of 8 last continued yesterday offers the prize; continued today it shows the check
  // mark instead. After two days it is broken and everything is hidden. A streak of 3 is shown but
  // earns no prize yet.
  for (Case c : {Case{8, 1, true, true, false, true}, Case{8, 0, true, true, true, false},
                 Case{8, 2, false, false, false, false}, Case{3, 1, true, true, false, false}}) {
    SCOPED_TRACE(std::to_string(c.streak) + " days, the last " + std::to_string(c.daysAgo) + " ago");
    SaveState::SetChallengeStreak(c.streak);
    // The date is counted back from today, so the cases do not depend on when the test runs.
    SaveData::SetObject(DateTime::Now().AddDays(-c.daysAgo), "LastChallengeCompleted");
    GameObject *backdrop = Shown("Backdrop"), *check = Shown("Check"), *prize = Shown("Prize");
    Text* label = Label("Streak");
    Make<DailyChallengeChannelButton>("Daily", [&](DailyChallengeChannelButton& b) {
      b.streakBackdrop = backdrop;
      b.checkMark = check;
      b.prizeStreakIndicator = prize;
      b.streakLabel = label;
    });
    EXPECT_EQ(!label->text.empty(), c.label) << label->text;
    EXPECT_EQ(backdrop->activeSelf(), c.backdrop);
    EXPECT_EQ(check->activeSelf(), c.check);
    EXPECT_EQ(prize->activeSelf(), c.prize);
    // A missed day is not just hidden: showing the button also sets the saved streak from 8 back
    // to 0.
    if (c.daysAgo >= 2) {
      EXPECT_EQ(SaveState::ChallengeStreak(), 0);
    }
  }
}

TEST_F(FrontEndTest, TheDailyChallengeClickSeedsTheLevelByTodaysDate) {
  // A world left from an earlier run has to be gone after the click, or the new run could meet an
  // old city.
  SaveData::SetString(SaveState::GetKey(0, "City.WorldData"), "stale");
  auto* daily = Make<DailyChallengeChannelButton>("Daily");
  daily->OnClick();
  // The daily challenge is stored as level -3 with city 0.
  EXPECT_EQ(SaveState::Level(), -3);
  EXPECT_EQ(SaveState::City(), 0);
  EXPECT_FALSE(SaveData::HasKey(SaveState::GetKey(0, "City.WorldData")));
  // The first number drawn after the click must equal the first one after seeding by hand. Another
  // draw between the click and this line would shift the sequence and break the comparison.
  const float drawn = Random::value();
  Random::InitState(DailyChallengeChannelButton::Seed(DateTime::Now()));
  EXPECT_EQ(drawn, Random::value());
}

TEST_F(FrontEndTest, TheArcadeShowsItsBestResultAndStartsFromAFreshCity) {
  SessionDetails best;
  best.score = 250;
  // The time is local, matching the local date the label is expected to show.
  best.bestFinishTime = DateTime(2024, 5, 17, 18, 30, 0, DateTimeKind::Local);
  struct Case {
    bool record, setpieces;
    const char *score, *date;
  };
  // The first round has a record and no set piece, the second a set piece and no record. With no
  // record the score reads 0 and the date stays empty.
  for (Case c : {Case{true, false, "BEST 250", "5/17/2024"}, Case{false, true, "BEST 0", ""}}) {
    SCOPED_TRACE(c.record);
    // The arcade keeps its record under city 0 and level -1. The second round deletes it, since
    // the one saved in the first would still be there.
    if (c.record) SaveState::Save(best, 0, -1);
    if (!c.record) SaveState::Delete<SessionDetails>(0, -1);
    SaveState::SetUpgradeLevel(UpgradeType::Kaiju, c.setpieces ? 1 : 0);
    SaveData::SetString(SaveState::GetKey(0, "City.WorldData"), "stale");
    Text *score = Label("Score"), *date = Label("Date");
    GameObject* play = Shown("Play");
    // Activating this node switches "Play" on, which stands in for the start of the game.
    auto* transition = GameObject::Create("Play Switch")->AddComponent<ActivableNode>();
    transition->target = play;
    GameObject* popupObject = Shown("Popup");
    auto* popup = popupObject->AddComponent<ActivableTransition>();
    auto* arcade = Make<ArcadeChannelButton>("Arcade", [&](ArcadeChannelButton& b) {
      b.labelScore = score;
      b.labelDate = date;
      b.formatScore = "BEST {0}";
      b.sceneTransition = transition;
      b.selectDisasterPopup = popup;
    });
    EXPECT_EQ(score->text, c.score);
    EXPECT_EQ(date->text, c.date);
    arcade->OnClick();
    EXPECT_EQ(SaveState::GameMode(), GameMode::ArcadeMode);
    // The click drops the world of city 0 but not the session record kept for the same city, which
    // is checked last.
    EXPECT_FALSE(SaveData::HasKey(SaveState::GetKey(0, "City.WorldData")));
    // Just one of the two may happen: with a set piece bought the popup asks for the disaster,
    // otherwise play starts at once.
    EXPECT_EQ(popup->IsActive(), c.setpieces);
    EXPECT_EQ(play->activeSelf(), !c.setpieces);
    EXPECT_TRUE(SaveState::Load<SessionDetails>(0, -1).has_value() == c.record) << "the arcade's record stays";
  }
}

TEST_F(FrontEndTest, ABoughtSetpieceShowsAsNewUntilChosen) {
  // Builds a button for one type. What was bought is read as the button starts, so an upgrade has
  // to be set before this call.
  auto make = [&](DisasterType type, GameObject* indicator) {
    return Make<SetpieceDisasterChannelButton>(std::string(Reflect::EnumName(type)),
                                               [&](SetpieceDisasterChannelButton& b) {
                                                 b.disasterType = type;
                                                 b.newIndicator = indicator;
                                               });
  };
  auto* hidden = make(DisasterType::Kaiju, Shown("New"));
  EXPECT_FALSE(hidden->gameObject()->activeSelf()) << "not bought";

  SaveState::SetUpgradeLevel(UpgradeType::Kaiju, 1);
  GameObject* kaijuNew = Shown("Kaiju New");
  auto* kaiju = make(DisasterType::Kaiju, kaijuNew);
  EXPECT_TRUE(kaiju->gameObject()->activeSelf());
  EXPECT_TRUE(kaijuNew->activeSelf());
  // The click stores the chosen type and notes this type's own "new" feature as explained.
  kaiju->OnClick();
  EXPECT_EQ(SaveState::SetpieceDisaster(), DisasterType::Kaiju);
  EXPECT_TRUE(SaveState::HasExplainedFeature(ExplainableFeature::KaijuNew));

  // No upgrade was set for the volcano, yet its button is expected to show. Choosing it must not
  // mark the features of other types, or the arcade's, as explained.
  auto* volcano = make(DisasterType::Volcano, Shown("Volcano New"));
  EXPECT_TRUE(volcano->gameObject()->activeSelf());
  volcano->OnClick();
  EXPECT_EQ(SaveState::SetpieceDisaster(), DisasterType::Volcano);
  for (ExplainableFeature f : {ExplainableFeature::HurricaneNew, ExplainableFeature::SkybeamNew,
                               ExplainableFeature::BombNew, ExplainableFeature::ArcadeMode})
    EXPECT_FALSE(SaveState::HasExplainedFeature(f)) << Reflect::EnumName(f);
  EXPECT_EQ(SetpieceDisasterChannelButton::NewFeature(DisasterType::Hurricane), ExplainableFeature::HurricaneNew);
  EXPECT_EQ(SetpieceDisasterChannelButton::NewFeature(DisasterType::Bomb), ExplainableFeature::BombNew);
}

TEST_F(FrontEndTest, TheStoryAndSandboxChannels) {
  // With two days unlocked, the icons at index 0 and 1 keep their colour and those from index 2 on
  // turn grey.
  SaveState::SetHighestLevelUnlocked(2);
  std::vector<Image*> icons;
  for (int i = 0; i < 5; ++i) icons.push_back(GameObject::Create("Day")->AddComponent<Image>());
  const Color grey(0.3f, 0.3f, 0.3f, 1.0f);
  Make<StoryChannelButton>("Story", [&](StoryChannelButton& b) {
    for (Image* i : icons) b.levelIcons.push_back(i);
    b.disabledColor = grey;
  });
  for (int i = 0; i < 5; ++i) EXPECT_EQ(icons[static_cast<size_t>(i)]->color == grey, i >= 2) << i;

  GameObject* fresh = Shown("New");
  auto* sandbox = Make<SandboxChannelButton>("Sandbox", [&](SandboxChannelButton& b) { b.newIndicator = fresh; });
  EXPECT_TRUE(fresh->activeSelf());
  sandbox->OnClick();
  // The sandbox uses -2 for the level and also for the city, unlike the daily challenge, whose
  // city is 0.
  EXPECT_EQ(SaveState::Level(), -2);
  EXPECT_EQ(SaveState::City(), -2);
}

// Adds the rerun buttons and finish records to the front end's helpers; day 6 is the finale, which
// has a text of its own.
class RerunTest : public FrontEndTest {
 protected:
  // The six rerun buttons under one parent, day 1 first.
  std::vector<RerunChannelButton*> MakeReruns() {
    // The numbered days share one text with a placeholder, while the finale has a separate key.
    Texts({{"Day", "Day {0}"}, {"Menu/DVR/Space", "The finale"}});
    GameObject* days = GameObject::Create("Days");
    days->SetActive(false);
    std::vector<RerunChannelButton*> buttons;
    // Neither the day nor the labels are assigned to the component, so both have to come from the
    // objects built here. That is why the button and the three named parts exist before Validate
    // runs.
    for (int i = 1; i <= 6; ++i) {
      GameObject* g = GameObject::CreateChild("Rerun " + std::to_string(i), *days);
      g->AddComponent<BindableButton>();
      for (const char* part : {"Description", "Time", "Date"}) GameObject::CreateChild(part, *g)->AddComponent<Text>();
      auto* b = g->AddComponent<RerunChannelButton>();
      b->format = "aired {0}";
      b->Validate();
      buttons.push_back(b);
    }
    days->SetActive(true);
    Frame();
    return buttons;
  }
  // The first finish is fixed at 16:05 local time, which the buttons show as 4:05 PM. The city
  // comes before the level, as in Save.
  static void Finished(int city, int level) {
    SessionDetails r;
    r.firstFinishTime = DateTime(2024, 3, 1, 16, 5, 0, DateTimeKind::Local);
    SaveState::Save(r, city, level);
  }
};

TEST_F(RerunTest, EachDayShowsWhenItAiredAndOnlyPlayedOnesReplay) {
  SaveState::MarkCinematicPlayed(3, true);
  Finished(1, 3);
  SaveState::MarkCinematicPlayed(4, true);  // played, but its city never finished
  std::vector<RerunChannelButton*> reruns = MakeReruns();
  struct Case {
    int day;
    const char *description, *time, *date;
    bool disabled;
  };
  // The labels are in capitals, with no-break spaces in place of plain ones. A missing time reads
  // "N/A" without the "aired" around it. Day 4 can be clicked without a finish time, as being
  // played is what enables a button.
  for (Case c : {Case{1, "DAY\u00A01", "N/A", "N/A", true},
                 Case{3, "DAY\u00A03", "AIRED\u00A04:05\u00A0PM", "AIRED\u00A03/1/2024", false},
                 Case{4, "DAY\u00A04", "N/A", "N/A", false}}) {
    SCOPED_TRACE(c.day);
    RerunChannelButton* b = reruns[static_cast<size_t>(c.day - 1)];
    EXPECT_EQ(b->Level(), c.day);
    EXPECT_EQ(b->descriptionLabel->text, c.description);
    EXPECT_EQ(b->timeLabel->text, c.time);
    EXPECT_EQ(b->dateLabel->text, c.date);
    EXPECT_EQ(b->button->state.Value() == ButtonState::Disabled, c.disabled);
  }
  // Index 2 is day 3, so the click has to store level 3.
  reruns[2]->OnClick();
  EXPECT_EQ(SaveState::Level(), 3);
}

TEST_F(RerunTest, TheFinaleIsHiddenUntilItWasPlayedAndTheLastCityFinished) {
  struct Case {
    bool played, record, shown;
  };
  // All four combinations are tried: neither the played finale nor the record of the last city is
  // enough alone.
  for (Case c :
       {Case{false, false, false}, Case{true, false, false}, Case{false, true, false}, Case{true, true, true}}) {
    SCOPED_TRACE(std::to_string(c.played) + std::to_string(c.record));
    SaveState::MarkCinematicPlayed(6, c.played);
    // The record belongs to city 12 of day 5. It is deleted in the other rounds, because an
    // earlier round may have saved it.
    if (c.record)
      Finished(12, 5);
    else
      SaveState::Delete<SessionDetails>(12, 5);
    RerunChannelButton* finale = MakeReruns()[5];
    EXPECT_EQ(finale->Level(), 6);
    EXPECT_EQ(finale->gameObject()->activeSelf(), c.shown);
    // The text is expected even while the button is hidden.
    EXPECT_EQ(finale->descriptionLabel->text, "THE\u00A0FINALE");
  }
}

TEST_F(RerunTest, TheReplayToggleWaitsForAPlayedDay) {
  // Nothing has been played yet, so the toggle switches its own object off as it starts.
  auto* none = Make<ReplayToggleView>("Replay");
  EXPECT_FALSE(none->gameObject()->activeSelf());
  SaveState::MarkCinematicPlayed(6, true);
  EXPECT_FALSE(Make<ReplayToggleView>("Replay")->gameObject()->activeSelf()) << "the finale alone counts not";
  SaveState::MarkCinematicPlayed(5, true);
  EXPECT_TRUE(Make<ReplayToggleView>("Replay")->gameObject()->activeSelf());
}

TEST_F(FrontEndTest, TheMapTakesTheColourPresetOfTheDay) {
  auto* effect = GameObject::Create("Camera")->AddComponent<ColorSwitching>();
  // Neither entry of the table below has the value 7, so reading 2 later proves the preset was
  // set.
  effect->preset = 7;
  SaveState::SetLevel(3);
  Make<SetMapColor>("Map Colour", [&](SetMapColor& m) {
    m.colorSwitching = effect;
    // Each entry pairs a day with a preset, so day 3 gives 2.
    m.dayToColorPreset.entries = {{1, 0}, {3, 2}};
  });
  EXPECT_EQ(effect->preset, 2);
  // Day 4 has no entry, so the effect must still hold the 2 from the first part.
  SaveState::SetLevel(4);
  Make<SetMapColor>("Map Colour", [&](SetMapColor& m) {
    m.colorSwitching = effect;
    m.dayToColorPreset.entries = {{1, 0}, {3, 2}};
  });
  EXPECT_EQ(effect->preset, 2) << "a day without a preset keeps the effect's own";
}

TEST_F(FrontEndTest, CreditsStackTheirLinesAfterTheFrameHasMeasuredThem) {
  GameObject* view = GameObject::Create("Credits");
  view->SetActive(false);
  view->AddComponent<RectTransform>();
  auto* scroll = view->AddComponent<ScrollRect>();
  GameObject* content = GameObject::CreateChild("Content", *view);
  scroll->content = content->AddComponent<RectTransform>();
  scroll->horizontal = false;
  scroll->movementType = ScrollRect::MovementType::Unrestricted;
  GameObject* line = GameObject::CreateChild("Line", *view);
  // The line is a template the credits make their lines from, so it stays inactive itself.
  line->SetActive(false);
  line->AddComponent<RectTransform>()->SetSizeDelta(Vector2(400.0f, 40.0f));
  auto* lineText = line->AddComponent<Text>();
  // This is the size of a full line; a line with a tab gets half of it, 32.
  lineText->resizeTextMaxSize = 64;
  auto* credits = view->AddComponent<CreditsView>();
  credits->creditsFile.clear();
  // The tab in the second entry marks it as a smaller line and is shown as a space.
  credits->creditsDataset.credits = {"Made by", "Someone\tspecial", "Thanks"};
  credits->contentTemplate = lineText;
  credits->scrollRect = scroll;
  // Without scrolling, the content stays at its start position, where it can be compared with
  // exact numbers.
  credits->autoScroll = false;
  view->SetActive(true);
  // The lines are placed only once their sizes have been measured, which takes some frames after
  // the activation.
  Frames(5);

  ASSERT_TRUE(credits->IsInitialized());
  ASSERT_EQ(credits->Lines().size(), 3u);
  // The rows lie 148 apart, also around the smaller middle line: 1188 + 148 = 1336 and 1336 + 148
  // = 1484.
  const float rows[] = {-1188.0f, -1336.0f, -1484.0f};
  const int fonts[] = {64, 32, 64};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(credits->Lines()[i]->transform().localPosition().y, rows[i]) << i;
    EXPECT_EQ(credits->Lines()[i]->resizeTextMaxSize, fonts[i]) << i;
  }
  EXPECT_EQ(credits->Lines()[1]->text, "Someone special");
  // The content starts at minus half its height: 2712 / 2 = 1356.
  EXPECT_EQ(scroll->content->sizeDelta().y, 2712.0f);
  EXPECT_EQ(credits->StartPosition(), -1356.0f);
  EXPECT_EQ(content->transform().localPosition().y, -1356.0f);
}

TEST_F(FrontEndTest, CreditsThatReachTheEndFinishAndHide) {
  GameObject* view = GameObject::Create("Credits");
  view->SetActive(false);
  view->AddComponent<RectTransform>()->SetSizeDelta(Vector2(800.0f, 600.0f));
  auto* scroll = view->AddComponent<ScrollRect>();
  scroll->horizontal = false;
  scroll->movementType = ScrollRect::MovementType::Unrestricted;
  GameObject* content = GameObject::CreateChild("Content", *view);
  scroll->content = content->AddComponent<RectTransform>();
  GameObject* line = GameObject::CreateChild("Line", *view);
  line->SetActive(false);
  line->AddComponent<RectTransform>()->SetSizeDelta(Vector2(400.0f, 40.0f));
  auto* credits = view->AddComponent<CreditsView>();
  credits->creditsFile.clear();
  credits->creditsDataset.credits = {"One", "Two"};
  credits->contentTemplate = line->AddComponent<Text>();
  credits->scrollRect = scroll;
  // The rate has to bring these two lines to the end within the four seconds stepped below.
  credits->scrollRate = 0.5f;
  // A count rather than a flag, so that finishing twice would be noticed. The listener is added
  // before the view is activated and cannot miss the event.
  int finished = 0;
  credits->OnFinished.AddListener([&] { ++finished; });
  view->SetActive(true);
  Seconds(4.0f);
  EXPECT_EQ(finished, 1);
  // The view is hidden and not destroyed, so its pointer can still be read here.
  EXPECT_FALSE(view->activeSelf());
}

}  // namespace
