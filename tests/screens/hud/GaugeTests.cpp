// The countdown with its beeps and its slide in and out, the megastructure's
// integrity bar, the power dial and the clock.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../HudFixture.h"
#include "engine/core/DateTime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "play/setpieces/SpecialSetpiecePowerGrid.h"
#include "screens/hud/HudGauges.h"
#include "screens/hud/MegastructureIntegrityView.h"
#include "screens/hud/TimerView.h"
#include "toolkit/behaviours/SceneBehaviours.h"
#include "toolkit/tween/UiTweens.h"
#include "world/buildings/SimpleBuildingBehaviour.h"
#include "world/props/PropServices.h"

namespace {

// The countdown with its beeps written down, each with the seconds shown.
class RecordingTimerView : public TimerView {
 public:
  std::vector<int> beeps;

 protected:
  // Records `lastTime` at the moment of the beep. The expected lists hold the second being shown,
  // so the view has to store the new second before it beeps.
  void PlayBeep() override { beeps.push_back(lastTime); }
};

// Runs the view against the timer and game state of HudTest. Tests either place the timer at a
// chosen time with Show or set its state directly, then read the label, the recorded beeps and the
// slide's settings.
class Countdown : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    GameObject* g = GameObject::Create("Timer");
    // Kept inactive while it is wired, so the view is not enabled before its timer, label and
    // tweens are set.
    g->SetActive(false);
    g->AddComponent<RectTransform>();
    label = g->AddComponent<Text>();
    view = g->AddComponent<RecordingTimerView>();
    view->gameState = state;
    view->gameTimer = timer;
    view->label = label;
    auto* slide = g->AddComponent<TweenCanvasGroupAlpha>();
    g->AddComponent<CanvasGroup>();
    view->tweenOnFinish = slide;
    countdown = GameObject::CreateChild("Countdown", *g)->AddComponent<TweenCanvasGroupAlpha>();
    // With no duration a play does not stretch over the frames the test steps through, so counting
    // OnFinished counts the plays.
    countdown->duration = 0.0f;
    countdown->OnFinished.Add([this] { ++countdownPlays; });
    view->countdownTween = countdown;
    g->SetActive(true);
  }
  // Shows `remaining` seconds on the next frame.
  void Show(float remaining) {
    // Sets the elapsed time so that the wanted rest is left: 70 gives 4930 exactly. Floats near
    // 5000 are about 0.0005 apart, so a fraction such as 9.99 shifts slightly but stays below 10.
    timer->duration = 5000;
    timer->elapsedTime = 5000.0f - remaining;
    Frame();
  }
  Text* label = nullptr;
  RecordingTimerView* view = nullptr;
  TweenCanvasGroupAlpha* countdown = nullptr;
  int countdownPlays = 0;
};

}  // namespace

TEST_F(Countdown, ShowsMinutesAndSecondsOfTheWholeSecondsLeft) {
  // Fractions are cut, not rounded: 75.4 is 75 seconds, or 01:15, and 9.99 reads 9. Hours are
  // dropped: 3725 seconds are 62 minutes and 5 seconds, and 62 wraps to 02.
  const struct {
    float remaining;
    const char* text;
  } cases[] = {{75.4f, "01:15"}, {3725.0f, "02:05"}, {9.99f, "00:09"}, {600.0f, "10:00"}};
  for (const auto& c : cases) {
    Show(c.remaining);
    EXPECT_EQ(label->text, c.text) << c.remaining;
  }
}

TEST_F(Countdown, BeepsEveryTenSecondsThenEverySecondOfTheFinalCountdown) {
  // One above the first second shown, so that 70 counts as a change and beeps.
  view->lastTime = 71;
  for (int t = 70; t >= 0; --t) Show(static_cast<float>(t));
  // Seven beeps come from the multiples of ten, 70 down to 10, and ten more from the seconds 9 to
  // 0.
  std::vector<int> expected = {70, 60, 50, 40, 30, 20, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
  EXPECT_EQ(view->beeps, expected);
  EXPECT_EQ(countdownPlays, 1) << "the countdown animation starts at 10 only";
}

TEST_F(Countdown, TheFirstShowingOfAMultipleOfTheIntervalBeeps) {
  // Cut to 120, a multiple of ten, so the view beeps although no earlier second was set. The next
  // call shows 119, which is not a multiple.
  Show(120.5f);
  EXPECT_EQ(label->text, "02:00");
  EXPECT_EQ(view->beeps, std::vector<int>{120});
  Show(119.5f);
  EXPECT_EQ(view->beeps, std::vector<int>{120});
}

TEST_F(Countdown, AnIntervalOfZeroBeepsOnlyInTheFinalCountdown) {
  // An integer remainder by zero is undefined in C++, so the view must rule out zero before it
  // tests for a multiple. With 30, 20 and 10 silent, this also shows that the final countdown's
  // own beeps begin at 9.
  view->alertInterval = 0;
  view->lastTime = 31;
  for (int t = 30; t >= 0; --t) Show(static_cast<float>(t));
  EXPECT_EQ(view->beeps, (std::vector<int>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
}

TEST_F(Countdown, SlidesInALeadBeforeTheCountStartsAndOutWhenItStops) {
  // The slide's delay is the startup delay less the lead: 4 - 2 = 2 seconds, so the timer comes in
  // during the last two seconds of the wait.
  timer->startupDelay = 4.0f;
  view->startupLeadTime = 2.0f;
  TweenBase* slide = view->tweenOnFinish.Get();
  timer->state.SetValue(TweenBase::State::Waiting);
  EXPECT_FLOAT_EQ(slide->delay, 2.0f);
  EXPECT_EQ(slide->state, TweenBase::State::Waiting);
  timer->state.SetValue(TweenBase::State::Tweening);
  EXPECT_EQ(view->beeps.size(), 1u) << "one beep as the count starts";
  Run(3.0f);
  timer->state.SetValue(TweenBase::State::Disabled);
  EXPECT_FLOAT_EQ(slide->delay, 0.0f);
  EXPECT_LT(slide->amountPerDelta, 0.0f) << "played backward";
  // Once the level's end conditions are set, a stopped timer hides for good.
  Frame();
  EXPECT_TRUE(view->gameObject()->activeSelf());
  state->endConditionsSet.SetValue(true);
  Frame();
  EXPECT_FALSE(view->gameObject()->activeSelf());
}

namespace {

// A challenge's target building, as the bar reads it.
class HudMegastructure : public City::SimpleBuildingBehaviour, public City::IMegastructure {
 public:
  float CitySizeDamageModifier() const override { return 1.0f; }
  Vector3 Position() const override { return Vector3(); }
};

// Answers obstacle queries from one handle. Clearing that handle makes Megastructure return null,
// which is how a test gets a Challenge without a structure.
class HudObstacles : public Component, public City::IObstacleQueries {
 public:
  Handle<HudMegastructure> megastructure;
  bool HasNonBuildingObstacleInTile(City::MapTile) const override { return false; }
  City::IMegastructure* Megastructure() const override { return megastructure.Get(); }
};

// Sets up a Challenge whose structure stands at 80 of 100, a ratio of 0.8. Tests change the
// integrity directly and wait for the view to notice at its next look.
class IntegrityBar : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    state->levelConfiguration.city.objective = ObjectiveType::Challenge;
    GameObject* building = GameObject::Create("Megastructure");
    building->SetActive(false);  // read only
    megastructure = building->AddComponent<HudMegastructure>();
    megastructure->maxIntegrity = 100.0f;
    megastructure->integrity = 80.0f;
    obstacles = GameObject::Create("Obstacles")->AddComponent<HudObstacles>();
    obstacles->megastructure = megastructure;

    GameObject* g = GameObject::Create("Integrity");
    g->SetActive(false);
    g->AddComponent<RectTransform>();
    view = g->AddComponent<MegastructureIntegrityView>();
    view->gameState = state;
    view->obstacleManager = obstacles;
    view->canvasGroup = g->AddComponent<CanvasGroup>();
    auto* fade = g->AddComponent<TweenCanvasGroupAlpha>();
    fade->from = 0.0f;
    fade->to = 1.0f;
    view->tweenCanvasGroupAlpha = fade;
    view->anchorToWorld = g->AddComponent<AnchorToWorld>();
    // Off at first, like the bar below, so a test can see that the view itself turns them on once
    // it has found the structure.
    view->anchorToWorld->SetEnabled(false);
    GameObject* bar = GameObject::CreateChild("Bar", *g);
    bar->SetActive(false);
    bar->AddComponent<RectTransform>();
    slider = bar->AddComponent<Slider>();
    auto* move = bar->AddComponent<TweenSliderValue>();
    move->duration = 0.25f;
    view->tweenSlider = move;
    g->SetActive(true);
  }
  float Alpha() const { return view->canvasGroup->alpha; }

  HudMegastructure* megastructure = nullptr;
  HudObstacles* obstacles = nullptr;
  MegastructureIntegrityView* view = nullptr;
  Slider* slider = nullptr;
};

}  // namespace

TEST_F(IntegrityBar, DamageFadesTheBarInAndMovesItThenItHangsAndFades) {
  state->OnInitialized.Invoke();
  Run(1.1f);  // the frame's end, then a second
  ASSERT_TRUE(slider->gameObject()->activeSelf());
  EXPECT_EQ(view->anchorToWorld->target.Get(), megastructure->gameObject());
  EXPECT_TRUE(view->anchorToWorld->enabled());
  EXPECT_FLOAT_EQ(Alpha(), 0.0f);
  // The first look sees 0.8: in, and the bar moves there; it then fades.
  Run(1.3f);
  EXPECT_FLOAT_EQ(Alpha(), 1.0f);
  EXPECT_NEAR(slider->value(), 0.8f, 1e-4f);
  Run(3.0f);
  EXPECT_FLOAT_EQ(Alpha(), 0.0f);
  // 0.8 to 0.6: in within 0.1 s of the next look, the bar moving.
  megastructure->integrity = 60.0f;
  // Below zero means not seen yet. The loop notes the first frame at which the bar is fully shown,
  // has stopped moving, and begins to fade.
  float shownAt = -1.0f, stoppedAt = -1.0f, fadingAt = -1.0f;
  const float start = Time::time();
  // The frame limit ends the loop if the bar never fades; `fadingAt` then stays at -1 and the
  // check on it fails.
  for (int frame = 0; frame < 400 && fadingAt < 0.0f; ++frame) {
    const float before = Alpha();
    Frame();
    const float now = Time::time() - start;
    if (shownAt < 0.0f && Alpha() >= 1.0f) shownAt = now;
    // `hideTime` has to be back at zero or less after the first fade. Otherwise this would be met
    // on the first frame, ahead of `shownAt`, and the order check would fail.
    if (stoppedAt < 0.0f && view->hideTime > 0.0f) stoppedAt = now;
    if (shownAt >= 0.0f && Alpha() < before) fadingAt = now;
  }
  ASSERT_GE(shownAt, 0.0f);
  ASSERT_GE(stoppedAt, shownAt);
  ASSERT_GE(fadingAt, stoppedAt + 1.0f) << "it hangs a second after the bar stops";
  // One second of hanging, up to one more until the next look, and 0.05 for the frames in between.
  EXPECT_LE(fadingAt, stoppedAt + 2.05f) << "and fades at the next look";
  EXPECT_NEAR(slider->value(), 0.6f, 1e-4f);
  Run(0.4f);
  EXPECT_FLOAT_EQ(Alpha(), 0.0f) << "out over a third of a second";
}

TEST_F(IntegrityBar, AStructureWithoutAMaximumReadsEmpty) {
  // The integrity is still 80, so a plain division would give infinity; the ratio has to be 0
  // instead, and the slider must stay finite.
  megastructure->maxIntegrity = 0.0f;
  state->OnInitialized.Invoke();
  Run(2.5f);
  EXPECT_FLOAT_EQ(MegastructureIntegrityView::Ratio(*megastructure), 0.0f);
  EXPECT_TRUE(std::isfinite(slider->value()));
  EXPECT_NEAR(slider->value(), 0.0f, 1e-4f);
}

TEST_F(IntegrityBar, OtherLevelsHideItAndAChallengeWithoutStructureSaysSo) {
  state->levelConfiguration.city.objective = ObjectiveType::General;
  state->OnInitialized.Invoke();
  Frame();
  EXPECT_FALSE(view->gameObject()->activeSelf());
  state->levelConfiguration.city.objective = ObjectiveType::Challenge;
  obstacles->megastructure = nullptr;
  // The General level left the view's object inactive, so it is turned on again before the
  // Challenge begins.
  view->gameObject()->SetActive(true);
  state->OnInitialized.Invoke();
  Run(1.2f);
  EXPECT_TRUE(log->Contains(LogLevel::Error, "Failed to locate megastructure"));
  EXPECT_FALSE(slider->gameObject()->activeSelf());
}

TEST_F(HudTest, TheDialTurnsAcrossItsRangeByThePowerLeft) {
  GameObject* g = GameObject::Create("Dial");
  g->SetActive(false);
  auto* needleRect = GameObject::CreateChild("Needle", *g)->AddComponent<RectTransform>();
  Transform& needle = needleRect->transform();
  auto* view = g->AddComponent<PowerGridView>();
  view->dialTransform = needleRect;
  view->angleRange = Range(-90.0f, 90.0f);
  g->SetActive(true);
  EXPECT_FLOAT_EQ(view->AngleFor(50.0f), -90.0f) << "no grid: its start";
  auto* grid = GameObject::Create("Grid")->AddComponent<SpecialSetpiecePowerGrid>();
  grid->maximumPower.SetValue(100.0f);
  g->SetActive(false);
  g->SetActive(true);  // finds the scene's grid
  // Power is taken as a share of the maximum, held between 0 and 1, and spread over the 180
  // degrees: 50 of 100 gives -90 + 0.5 * 180 = 0, while 150 stops at 90 and -5 at -90.
  const struct {
    float power;
    float angle;
  } cases[] = {{150.0f, 90.0f}, {-5.0f, -90.0f}, {50.0f, 0.0f}, {100.0f, 90.0f}};
  for (const auto& c : cases) {
    grid->power.SetValue(c.power);
    // Compares where the needle points, not its angles, because one rotation can be written with
    // different angles.
    const Vector3 expected = Quaternion::Euler(0.0f, 0.0f, c.angle) * Vector3(1.0f, 0.0f, 0.0f);
    const Vector3 pointing = needle.localRotation() * Vector3(1.0f, 0.0f, 0.0f);
    EXPECT_NEAR(pointing.x, expected.x, 1e-4f) << c.power;
    EXPECT_NEAR(pointing.y, expected.y, 1e-4f) << c.power;
  }
  grid->maximumPower.SetValue(0.0f);
  EXPECT_FLOAT_EQ(view->AngleFor(50.0f), -90.0f) << "no maximum: its start";
}

TEST_F(HudTest, TheClockShowsTheLocalShortTime) {
  GameObject* g = GameObject::Create("Clock");
  auto* text = g->AddComponent<Text>();
  g->AddComponent<ClockView>();
  // Taken before and after the frame, since the minute may turn in between; the label has to match
  // one of the two.
  const std::string before = DateTime::Now().ToShortTimeString();
  Frame();
  const std::string after = DateTime::Now().ToShortTimeString();
  EXPECT_TRUE(text->text == before || text->text == after) << text->text;
}
