// The objective progress panels: the progress building's bars and the
// burst a falling bar throws, the growth and arcade panels' arithmetic,
// panel selection and the arcade's popups.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "../HudFixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "play/objectives/GrowthObjectiveManager.h"
#include "play/objectives/GrowthProgressTracker.h"
#include "play/objectives/SandboxObjectiveManager.h"
#include "screens/hud/InterfaceEffects.h"
#include "screens/hud/ProgressBuildingView.h"
#include "screens/hud/ProgressPanels.h"
#include "toolkit/effects/SimplePoolManager.h"
#include "toolkit/tween/UiTweens.h"

namespace {

// The panels are built by hand, without a scene, so each test controls the heights, times and
// objectives it measures. Building also sets the pool that Flying counts in, so it must be called
// first.
class ProgressTest : public HudTest {
 protected:
  // A progress building of two bars at `height`, whose bursts come from a
  // pool of fading, falling quads.
  ProgressBuildingView* Building(float height) {
    GameObject* root = GameObject::Create("Progress Building");
    root->AddComponent<RectTransform>();
    auto* view = root->AddComponent<ProgressBuildingView>();
    // Each name is paired with the address of the view's own tween field, so one loop can build a
    // bar and store its tween in the right place.
    for (auto [name, tween] :
         {std::pair{"Solid", &view->tweenBuilding}, std::pair{"Behind", &view->tweenConstruction}}) {
      GameObject* bar = GameObject::Create(name);
      bar->transform().SetParent(&root->transform(), false);
      bar->AddComponent<RectTransform>()->SetSizeDelta(Vector2(20.0f, height));
      *tween = bar->AddComponent<TweenRectTransformSize>();
      (*tween)->duration = 0.2f;
    }
    GameObject* piece = GameObject::Create("Piece");
    // The piece is only a template. Kept inactive, it neither fades nor falls itself, and the pool
    // makes its copies from it.
    piece->SetActive(false);
    piece->AddComponent<RectTransform>();
    piece->AddComponent<Image>()->color = Color(1.0f, 0.8f, 0.3f, 1.0f);
    auto* fade = piece->AddComponent<TweenGraphicAlpha>();
    // A piece fades out in half a second, which sets the times the burst test waits.
    fade->to = 0.0f;
    fade->duration = 0.5f;
    piece->AddComponent<UiBody2D>();
    piece->AddComponent<InterfaceEffectView>();
    GameObject* burst = GameObject::Create("Burst");
    burst->transform().SetParent(&root->transform(), false);
    burst->AddComponent<RectTransform>();
    pool = burst->AddComponent<SimplePoolManager>();
    pool->templateObject = piece;
    // Flying pieces are placed under this object, which is why Flying looks through its children.
    pool->activeParent = burst;
    view->effectManager = burst->AddComponent<InterfaceEffectManager>();
    view->effectManager->pool = pool;
    return view;
  }
  // Counts the active children of the burst object. A piece at rest in the pool is inactive and
  // adds nothing, so the result is the number of pieces in the air.
  int Flying() const {
    int n = 0;
    const Transform& parent = pool->activeParent->transform();
    for (int i = 0; i < parent.childCount(); ++i) n += parent.GetChild(i).gameObject()->activeSelf();
    return n;
  }
  SimplePoolManager* pool = nullptr;
};

}  // namespace

TEST(ProgressBuilding, AFallOfMoreThanATenthThrowsHalfToEvenPiecesWithinSixAndEighteen) {
  // A fall of 20 asks for 20 particles and is held to 18 pieces. 2.5 and 8.5 lie halfway and round
  // to the even 2 and 8; the 2 is then raised to the least burst of 6. A fall of 0.05 is too small
  // to count, and a positive drop is a rise.
  const struct {
    float drop;
    int particles;
    int pieces;
  } cases[] = {{-20.0f, 20, 18}, {-2.5f, 2, 6}, {-8.5f, 8, 8}, {-0.05f, 0, 0}, {40.0f, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.drop);
    EXPECT_EQ(ProgressBuildingView::BurstParticles(c.drop), c.particles);
    // The least burst of 6 applies only once there is something to throw, so the count is not
    // asked for when no particles are due.
    if (c.particles > 0) {
      EXPECT_EQ(InterfaceEffectManager::PieceCount(c.particles), c.pieces);
    }
  }
  // HeightFor only does arithmetic on the view's default heights, so a bare view without a game
  // object is enough.
  ProgressBuildingView view;
  EXPECT_FLOAT_EQ(view.HeightFor(2.0f), 120.0f) << "above 1: the top";
  EXPECT_FLOAT_EQ(view.HeightFor(0.0f), 30.0f) << "never below the least height";
  EXPECT_FLOAT_EQ(view.HeightFor(std::numeric_limits<float>::quiet_NaN()), 30.0f);
  // Half of the top height of 120.
  EXPECT_FLOAT_EQ(view.HeightFor(0.5f), 60.0f);
}

TEST_F(ProgressTest, AFallingBarBurstsIntoPiecesThatFlyFadeAndGoBackToThePool) {
  ProgressBuildingView* view = Building(40.0f);
  // From 40 this lifts the front bar to 80 and the back bar to 120, so both only rise.
  view->Set(80.0f / 120.0f, 1.0f);
  // Longer than the bars' 0.2 seconds, so both have arrived.
  Run(0.5f);
  EXPECT_FLOAT_EQ(view->tweenBuilding->rectTransform->sizeDelta().y, 80.0f);
  EXPECT_FLOAT_EQ(view->tweenConstruction->rectTransform->sizeDelta().y, 120.0f);
  EXPECT_EQ(pool->instanceCount, 0) << "a rise throws nothing";

  // The front bar falls by 20 and the back bar by 60, yet 18 pieces fly in all, the most for a
  // single burst.
  view->Set(0.5f, 0.5f);  // 80 -> 60
  EXPECT_EQ(Flying(), 18);
  // Read before any time has passed, while the bar still stands at 80 and the pieces have not
  // moved.
  const Vector3 before = pool->activeParent->transform().GetChild(0).localPosition();
  EXPECT_FLOAT_EQ(before.y, view->tweenBuilding->rectTransform->sizeDelta().y) << "from the bar's top as it starts";
  // Well inside the half second of the fade, so the piece is still in flight when it is measured.
  Run(0.2f);
  const Vector3 after = pool->activeParent->transform().GetChild(0).localPosition();
  EXPECT_NE(after.x, before.x) << "flung aside";
  // Now 0.7 seconds after the burst, past the end of the fade.
  Run(0.5f);
  EXPECT_EQ(Flying(), 0);
  EXPECT_EQ(pool->restingCount(), 18u) << "each piece back in its pool";
  // The next burst takes them again, in their own colour.
  view->Set(0.25f, 0.5f);  // 60 -> 30: at most 18 again
  EXPECT_EQ(Flying(), 18);
  EXPECT_EQ(pool->instanceCount, 18) << "all from the pool";
  // The fade left these pieces fully transparent. Unless their colour is put back when they are
  // taken again, the second burst would be invisible.
  EXPECT_GT(pool->activeParent->transform().GetChild(0).gameObject()->GetComponent<Image>()->color.a, 0.9f);
}

TEST_F(ProgressTest, TheGrowthPanelFillsAtTheTrackersMaximumAndOnlyItsObjectiveKeepsIt) {
  // 205 of 1024 tiles are 20.02 percent, and of a maximum of 40 percent that is 0.5005.
  EXPECT_NEAR(ProgressFeedbackGeneral::Ratio(205, 1024, 40.0f), 0.5005f, 1e-4f);
  EXPECT_EQ(ProgressFeedbackGeneral::Ratio(205, 0, 40.0f), 0.0f) << "no map";
  EXPECT_EQ(ProgressFeedbackGeneral::Ratio(205, 1024, 0.0f), 0.0f) << "no maximum";

  GameObject* objectives = GameObject::Create("Objectives");
  GameObject* general = GameObject::Create("General");
  general->transform().SetParent(&objectives->transform(), false);
  auto* growth = general->AddComponent<GrowthObjectiveManager>();
  auto* tracker = GameObject::Create("Tracker")->AddComponent<GrowthProgressTracker>();
  tracker->maxPercentage = 0.4f;
  GameObject* indicator = GameObject::Create("Lower Indicator");
  indicator->SetActive(false);
  ProgressBuildingView* bars = Building(80.0f);
  GameObject* host = GameObject::Create("Growth Panel");
  // The host stays inactive while its fields are set, so the panel is first enabled with
  // everything it needs in place.
  host->SetActive(false);
  auto* panel = host->AddComponent<ProgressFeedbackGeneral>();
  panel->objectiveManager = growth;
  panel->growthProgressTracker = tracker;
  panel->progressBuildingView = bars;
  panel->lowerIndicator = indicator;
  host->SetActive(true);
  panel->initialized.SetValue(true);
  EXPECT_TRUE(host->activeSelf());
  // The tracker holds its maximum as a fraction, 0.4, while the panel works in percent.
  EXPECT_FLOAT_EQ(panel->maxBuildingValue, 40.0f);
  EXPECT_TRUE(indicator->activeSelf()) << "the general objective shows its lower line";
  Run(0.5f);
  EXPECT_FLOAT_EQ(bars->tweenBuilding->rectTransform->sizeDelta().y, 30.0f) << "no map: the least height, no NaN";

  // Under another objective the panel hides at its first call.
  general->SetActive(false);
  host->SetActive(false);
  // Cleared so that the hiding below comes from enabling the panel alone and not from an earlier
  // start.
  panel->initialized.SetValue(false);
  host->SetActive(true);
  EXPECT_FALSE(host->activeSelf());
}

TEST(ArcadeProgress, TheWarningSoundsPastTheRatioAndAnEmptyStartIsNoProgress) {
  // Progress is one less the share still standing: 2 of 20 left gives 0.9. A count below zero is
  // held at 1 and one above the start at 0. The volume rises steeply: 0.9 is a third of the way
  // from 0.85 to 1, and a third to the power 0.1 is already 0.896.
  const struct {
    float now, start, progress;
    bool warns;
    float volume;
  } cases[] = {{2, 20, 0.9f, true, 0.8960f}, {4, 20, 0.8f, false, 0},    {0, 20, 1.0f, true, 1.0f},
               {30, 20, 0.0f, false, 0},     {-1, 20, 1.0f, true, 1.0f}, {5, 0, 0.0f, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.now);
    const float p = ProgressFeedbackArcade::Progress(c.now, c.start);
    EXPECT_NEAR(p, c.progress, 1e-6f);
    EXPECT_EQ(p > 0.85f, c.warns);
    if (c.warns) {
      EXPECT_NEAR(ProgressFeedbackArcade::AlarmVolume(p, 0.85f, 1.0f), c.volume, 1e-4f);
    }
  }
  // With the threshold at 1 there is no span left to divide by, and the result must be silence
  // instead of NaN.
  EXPECT_EQ(ProgressFeedbackArcade::AlarmVolume(1.0f, 1.0f, 1.0f), 0.0f) << "a ratio of exactly 1";
}

TEST_F(ProgressTest, APopupHidesThreeSecondsAfterItsCallAndANewOneRestartsThat) {
  GameObject* objective = GameObject::Create("Arcade");
  auto* arcade = objective->AddComponent<SandboxObjectiveManager>();
  GameObject* host = GameObject::Create("Arcade Panel");
  host->SetActive(false);
  auto* panel = host->AddComponent<ProgressFeedbackArcade>();
  panel->objectiveManager = arcade;
  // Set before the panel is enabled, so its first push carries a level of 2 that nobody has just
  // reached.
  panel->defenseLevel.SetValue(2);
  host->SetActive(true);
  EXPECT_FALSE(panel->PopupPending()) << "the first push on enabling is no level-up";

  panel->initialized.SetValue(true);
  panel->maxStrikeCount.SetValue(3);
  ASSERT_TRUE(panel->PopupPending());
  Run(2.0f);
  // The first popup alone would be dismissed at 3 seconds. This one, at 2 seconds, moves that to
  // 5, so a popup is still pending at 4 and gone at 5.2.
  panel->massPlantTrees.SetValue(true);
  Run(2.0f);
  EXPECT_TRUE(panel->PopupPending()) << "the second popup restarted the dismissal";
  Run(1.2f);
  EXPECT_FALSE(panel->PopupPending());

  panel->defenseLevel.SetValue(3);
  EXPECT_TRUE(panel->PopupPending()) << "a level-up while the arcade is the level's";
  // The dismissal must not outlive the panel; otherwise a popup would still be pending when the
  // panel is shown again.
  host->SetActive(false);
  EXPECT_FALSE(panel->PopupPending()) << "hidden at once with its panel";

  // A story level: the arcade objective is not the level's.
  objective->SetActive(false);
  // Enabling pushes the values once more, but with its objective inactive the panel hides itself
  // and raises no popup.
  host->SetActive(true);
  EXPECT_FALSE(host->activeSelf());
  EXPECT_FALSE(panel->PopupPending());
}
