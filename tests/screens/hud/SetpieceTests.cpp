// The set-piece disaster's charge meter and button: the fill of a charge,
// the meter's bar and icon, the button's arming, where the disaster rises,
// and a button spent for good or armed again once its disaster has gone.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "../HudFixture.h"
#include "disasters/kinds/Disaster.h"
#include "disasters/kinds/DisasterManager.h"
#include "engine/core/Time.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Templates.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "screens/hud/SetpieceDisasterButton.h"
#include "screens/hud/SetpieceDisasterCharge.h"
#include "toolkit/tween/UiTweens.h"

// A hurricane that only stays until it is dismissed.
class HudTestHurricane : public Disaster {
 public:
  ::DisasterType DisasterType() const override { return ::DisasterType::Hurricane; }
  // Only the base is described, since the type adds no fields of its own.
  static void DescribeType(Reflect::TypeBuilder<HudTestHurricane>& t) { t.Base<Disaster>(); }
};
REGISTER_TYPE(HudTestHurricane)

namespace {

TEST(SetpieceCharge, TheFillCountsOneForTheFirstCostAndTwoForEachLater) {
  const std::vector<int> costs{10, 20, 30};
  // A cost partly paid counts as its paid share, up to one; paying it in full then brings the fill
  // to the next category of 1, 3 or 5. 25 pays 10 and 15 of 20, giving 1.75, while 30 pays both
  // and jumps to 3. 45 adds 15 of 30 for 3.5, and past 60 nothing more is gained.
  const struct {
    int charge;
    float fill;
  } cases[] = {{5, 0.5f}, {10, 1.0f}, {25, 1.75f}, {30, 3.0f}, {45, 3.5f}, {60, 5.0f}, {100, 5.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.charge);
    EXPECT_FLOAT_EQ(SetpieceDisasterChargeViewModel::ChargeToFill(c.charge, costs), c.fill);
  }
  // Four costs would reach 7: the disasters know five categories.
  EXPECT_FLOAT_EQ(SetpieceDisasterChargeViewModel::ChargeToFill(40, {10, 10, 10, 10}), 5.0f);
  // Two costs paid make 3, and half of the third adds 0.5.
  EXPECT_FLOAT_EQ(SetpieceDisasterChargeViewModel::ChargeToFill(25, {10, 10, 10, 10}), 3.5f);
  // Without costs there is nothing to fill, whatever the charge.
  EXPECT_FLOAT_EQ(SetpieceDisasterChargeViewModel::ChargeToFill(7, {}), 0.0f);
}

TEST(SetpieceSpawn, TheKaijuRisesAQuarterOfTheMapBeyondTheCentreAwayFromTheCore) {
  const Vector2 core(40.0f, 32.0f), atCentre(32.0f, 32.0f), corner(0.0f, 0.0f);
  // The map is 64 wide, so a quarter is 16 tiles. From the centre (32, 32), a core at (40, 32)
  // pushes the kaiju left to (16, 32). A core in the corner pushes it along the diagonal, about
  // 11.3 on each axis, to (43, 43). A core exactly at the centre gives no direction, so the centre
  // itself is used. Without a core there is no tile.
  const struct {
    DisasterType type;
    // A pointer, so that a city without a core can be told apart from a core at (0, 0).
    const Vector2* core;
    std::optional<Vector2Int> tile;
  } cases[] = {
      {DisasterType::Kaiju, &core, Vector2Int(16, 32)},   {DisasterType::Kaiju, &atCentre, Vector2Int(32, 32)},
      {DisasterType::Kaiju, &corner, Vector2Int(43, 43)}, {DisasterType::Kaiju, nullptr, std::nullopt},
      {DisasterType::Skybeam, &core, Vector2Int(1, 1)},   {DisasterType::Hurricane, &core, std::nullopt},
      {DisasterType::Volcano, nullptr, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    EXPECT_EQ(SetpieceDisasterButton::SpawnTile(c.type, Vector2Int(32, 32), c.core, 64), c.tile);
  }
  // Never beyond the map's edge.
  const Vector2 farCore(63.0f, 63.0f);
  // From (2, 2) the diagonal step would lead to about -9 on both axes, which is held at 0.
  EXPECT_EQ(SetpieceDisasterButton::SpawnTile(DisasterType::Kaiju, Vector2Int(2, 2), &farCore, 64), Vector2Int(0, 0));
}

// The model turns a charge into a fill and a category, and the slider animates the bar and the
// icon from it. They share one object here, and the tests drive the model and watch the widgets.
class SetpieceMeter : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    state->setpieceDisasterCosts = {10, 20, 30};
    GameObject* g = GameObject::Create("Meter");
    // Enabled only once everything is wired, since the model and the slider refer to parts created
    // further down.
    g->SetActive(false);
    g->AddComponent<RectTransform>();
    auto* group = g->AddComponent<CanvasGroup>();
    fade = g->AddComponent<TweenCanvasGroupAlpha>();
    fade->duration = 0.25f;
    model = g->AddComponent<SetpieceDisasterChargeViewModel>();
    model->gameState = state;
    model->canvasGroup = group;
    model->tweenCanvasGroupAlpha = fade;

    GameObject* bar = GameObject::Create("Bar");
    bar->transform().SetParent(&g->transform());
    bar->AddComponent<RectTransform>();
    slider = bar->AddComponent<Slider>();
    auto* barTween = bar->AddComponent<TweenSliderValue>();
    // The bar and the icon take 0.2 seconds each, one after the other, so the half-second runs in
    // the tests cover both.
    barTween->duration = 0.2f;

    GameObject* icon = GameObject::Create("Icon");
    icon->transform().SetParent(&g->transform());
    iconRect = icon->AddComponent<RectTransform>();
    model->setpieceDisasterImage = icon->AddComponent<Image>();
    auto* grow = icon->AddComponent<TweenRectTransformSize>();
    grow->duration = 0.2f;
    flash = icon->AddComponent<TweenGraphicAlpha>();
    flash->duration = 0.1f;

    meter = g->AddComponent<SetpieceDisasterSlider>();
    meter->viewModel = model;
    meter->tweenSlider = barTween;
    meter->tweenSetpieceDisasterImageSize = grow;
    meter->tweenGraphicAlphasOnCharge = {flash};
    g->SetActive(true);
    Frame();
  }
  // Sets the charge on the model itself, so the tests need no change of the game state.
  void Charge(int value) { model->setpieceDisasterCharge.SetValue(value); }

  SetpieceDisasterChargeViewModel* model = nullptr;
  SetpieceDisasterSlider* meter = nullptr;
  TweenCanvasGroupAlpha* fade = nullptr;
  TweenGraphicAlpha* flash = nullptr;
  Slider* slider = nullptr;
  RectTransform* iconRect = nullptr;
};

TEST_F(SetpieceMeter, ANewCategoryFillsTheBarThenGrowsTheIconAndTheNextChargeStartsFromEmpty) {
  EXPECT_FLOAT_EQ(model->canvasGroup->alpha, 0.0f);
  Charge(5);
  EXPECT_FLOAT_EQ(model->fill.Value(), 0.5f);
  EXPECT_GT(model->lastFillTime, 0.0f);
  Run(0.5f);
  EXPECT_FLOAT_EQ(slider->value(), 0.5f);
  EXPECT_EQ(model->category.Value(), 0);
  EXPECT_GT(model->canvasGroup->alpha, 0.9f) << "shown on a change";

  // The fill is 1 at once, but the category waits for the bar's animation to reach the end.
  // Raising it here would grow the icon before the bar looked full.
  Charge(10);
  EXPECT_EQ(model->category.Value(), 0) << "the bar fills first";
  Run(0.5f);
  EXPECT_FLOAT_EQ(slider->value(), 1.0f);
  EXPECT_EQ(model->category.Value(), 1);
  // The icon gains 20 for each category: 120 at 1, 160 at 3 and 200 at 5.
  EXPECT_EQ(iconRect->sizeDelta(), Vector2(120.0f, 120.0f));
  EXPECT_EQ(meter->lastCategory, 1);

  // The fill becomes 1.75. The bar shows only the part beyond the paid category, so it drops to 0
  // and climbs to 0.75.
  Charge(25);
  Frame();
  EXPECT_LT(slider->value(), 0.5f) << "from empty again";
  Run(0.5f);
  EXPECT_FLOAT_EQ(slider->value(), 0.75f);
  EXPECT_EQ(model->category.Value(), 1);

  // Charge 60 pays all three costs: category 5, and then nothing moves it.
  Charge(60);
  Run(0.5f);
  EXPECT_EQ(model->category.Value(), 5);
  EXPECT_EQ(iconRect->sizeDelta(), Vector2(200.0f, 200.0f));
  // With the top category reached, neither a drop to 0 nor a fresh charge of 20 may change the
  // fill.
  Charge(0);
  Charge(20);
  EXPECT_FLOAT_EQ(model->fill.Value(), 5.0f);

  // It fades out a while after the last change.
  Run(3.0f);
  // Zero means that no change is waiting to fade out.
  EXPECT_FLOAT_EQ(model->lastFillTime, 0.0f);
  EXPECT_LT(model->canvasGroup->alpha, 0.1f);
}

TEST_F(SetpieceMeter, AHiddenMeterKeepsNoTimeAndNothingBelowAChargeOfOne) {
  model->show = false;
  // A negative charge is held at an empty fill.
  Charge(-3);
  EXPECT_FLOAT_EQ(model->fill.Value(), 0.0f);
  // 10 is paid and 5 of the next 20, so the fill is 1.25. The model keeps calculating while it is
  // hidden.
  Charge(15);
  EXPECT_FLOAT_EQ(model->fill.Value(), 1.25f);
  // Without a time noted there is nothing to fade out later, unlike in the shown meter.
  EXPECT_FLOAT_EQ(model->lastFillTime, 0.0f);
}

TEST_F(SetpieceMeter, AJumpPastAFullBarStillReachesItsCategory) {
  Charge(12);
  Run(0.6f);
  ASSERT_EQ(model->category.Value(), 1);
  // The fill goes from 1.1 straight to 3, which has no fraction left to show. The bar must still
  // run to its end, because the category is raised from there.
  Charge(30);
  Run(0.6f);
  EXPECT_EQ(model->category.Value(), 3);
  EXPECT_EQ(iconRect->sizeDelta(), Vector2(160.0f, 160.0f));
}

// The button is tested with a real disaster manager that knows a single kind, the hurricane above.
// It ends only when a test dismisses it, so the tests decide when the button may be armed again.
class SetpieceButton : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    GameObject* d = GameObject::Create("Disasters");
    disasters = d->AddComponent<DisasterManager>();
    GameObject& hurricane = Templates::CreateEmpty("SetpieceButtonTest/Hurricane");
    hurricane.AddComponent<HudTestHurricane>();
    disasters->disasterTemplates.entries.push_back({DisasterType::Hurricane, &hurricane});
    // The entries are a plain list until they are built, so this comes after the last one has been
    // added.
    disasters->disasterTemplates.Build("test");

    GameObject* g = GameObject::Create("Setpiece");
    g->SetActive(false);
    g->AddComponent<RectTransform>();
    button = g->AddComponent<Button>();
    GameObject* charge = GameObject::Create("Charge");
    // The charge image has its own object, so it can be switched off while the button stays
    // active.
    charge->transform().SetParent(&g->transform());
    charge->AddComponent<RectTransform>();
    view = g->AddComponent<SetpieceDisasterButton>();
    view->disasterManager = disasters;
    view->button = button;
    view->chargeImage = charge->AddComponent<Image>();
    view->setpieceDisaster = DisasterType::Hurricane;
    view->cinematic = false;
    sprite = std::make_shared<Sprite>();
    // Only the categories a fill can settle on have a sprite. The missing 2 lets a test check that
    // the image is hidden when none is found.
    view->categorySprites.entries = {{1, sprite}, {3, sprite}, {5, sprite}};
    g->SetActive(true);
    Frame();
  }
  bool ChargeShown() const { return view->chargeImage->gameObject()->activeSelf(); }

  DisasterManager* disasters = nullptr;
  Button* button = nullptr;
  SetpieceDisasterButton* view = nullptr;
  std::shared_ptr<Sprite> sprite;
};

TEST_F(SetpieceButton, ItIsUsableFromTheFirstCategoryAndASingleOneOnlyOnce) {
  EXPECT_FALSE(button->interactable());
  EXPECT_FALSE(ChargeShown()) << "no image for category 0";
  view->category.SetValue(1);
  EXPECT_TRUE(button->interactable());
  EXPECT_TRUE(ChargeShown());
  EXPECT_EQ(view->chargeImage->sprite.shared(), sprite);
  // Not a category the meter reaches by itself; it is set here only to find no sprite.
  view->category.SetValue(2);
  EXPECT_FALSE(ChargeShown()) << "no image for category 2";
  view->category.SetValue(3);

  view->OnClick();
  EXPECT_TRUE(view->triggered.Value());
  EXPECT_FALSE(button->interactable());
  EXPECT_FALSE(ChargeShown());
  // Later checks count on exactly one hurricane, and the dismissal below needs it to exist.
  ASSERT_EQ(disasters->ActiveCount(DisasterType::Hurricane), 1);
  EXPECT_EQ(disasters->SpawnedDisasterTypes(), std::vector<DisasterType>{DisasterType::Hurricane});
  // Spent for the level: neither the hurricane's end nor more charge arms it.
  FindFirstObjectOfType<HudTestHurricane>()->Dismiss(true);
  Run(0.5f);
  // The category still rises, which would arm a button that had not been spent.
  view->category.SetValue(5);
  EXPECT_TRUE(view->triggered.Value());
  EXPECT_FALSE(button->interactable());
  // OnClick is called directly, past the button's own state, so the spent view itself has to
  // refuse.
  view->OnClick();
  EXPECT_EQ(disasters->ActiveCount(DisasterType::Hurricane), 0);
  EXPECT_EQ(view->Category(), 5);
}

TEST_F(SetpieceButton, AMultipleOneArmsAgainOnceItsHurricaneHasGoneEvenAfterADisable) {
  // The mode is changed after the button was enabled, so it must be read when needed and not just
  // at the start.
  view->mode = SetpieceDisasterButton::Mode::Multiple;
  view->category.SetValue(1);
  view->OnClick();
  EXPECT_FALSE(button->interactable());
  view->category.SetValue(3);
  EXPECT_FALSE(ChargeShown()) << "a spent Multiple button shows no charge";
  Run(0.5f);
  EXPECT_TRUE(view->triggered.Value()) << "the hurricane still blows";
  // While it is disabled the button cannot see the hurricane leave, so it has to look again once
  // it is enabled.
  view->gameObject()->SetActive(false);
  FindFirstObjectOfType<HudTestHurricane>()->Dismiss(true);
  Run(0.2f);
  EXPECT_TRUE(view->triggered.Value());
  view->gameObject()->SetActive(true);
  // The check for a hurricane that has gone takes place over the next frames, not within
  // SetActive.
  Frames(2);
  EXPECT_FALSE(view->triggered.Value());
  EXPECT_TRUE(button->interactable());
  view->OnClick();
  // The count is one and not two because the first hurricane had already gone.
  EXPECT_EQ(disasters->ActiveCount(DisasterType::Hurricane), 1);
}

}  // namespace
