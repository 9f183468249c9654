// The toolbar hints the tutorial shows, the graphic proxy and the pip that
// a number drives.
#include <gtest/gtest.h>

#include "../HudFixture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "foundation/rules/Enumerations.h"
#include "screens/hud/GraphicComponentProxy.h"
#include "screens/hud/SimpleStrikeViewModel.h"
#include "screens/hud/ToolbarHints.h"
#include "toolkit/tween/UiTweens.h"

namespace {

// Checks small links between a control and what it drives: a toolbar toggle and its hint, a proxy
// and its graphic, a number and a pip. The fixture maps only Rain to a hint, so another disaster
// type exercises the case without one. Activating a hint shows it and starts its tween, and
// switching on the linked toggle hides it and stops the tween. The proxy and pip tests need none
// of this and build their own objects on the plain HUD fixture.
class ToolbarHint : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    toggle = GameObject::Create("Rain Toggle")->AddComponent<Toggle>();
    toggle->SetIsOnWithoutNotify(false);
    GameObject* g = GameObject::Create("Rain Hint");
    // Left inactive after SetUp, so the test can see Activate turn it on. The object holding the
    // hints does go active, once its map is filled.
    g->SetActive(false);
    g->AddComponent<RectTransform>();
    g->AddComponent<CanvasGroup>();
    tween = g->AddComponent<TweenCanvasGroupAlpha>();
    tween->delay = 0.75f;
    hint = g->AddComponent<InterfaceTutorialView>();
    hint->toggle = toggle;
    hint->tween = tween;
    GameObject* h = GameObject::Create("Hints");
    h->SetActive(false);
    hints = h->AddComponent<DisasterToggleHints>();
    hints->interfaceHints.entries = {{DisasterType::Rain, hint}};
    h->SetActive(true);
  }
  Toggle* toggle = nullptr;
  TweenCanvasGroupAlpha* tween = nullptr;
  InterfaceTutorialView* hint = nullptr;
  DisasterToggleHints* hints = nullptr;
};

}  // namespace

TEST_F(ToolbarHint, AHintShowsUntilThePlayerTakesItsToggle) {
  IToolbarHints& tutorial = *hints;
  EXPECT_FLOAT_EQ(tutorial.GetDelay(DisasterType::Rain), 0.75f);
  EXPECT_FLOAT_EQ(tutorial.GetDelay(DisasterType::Meteor), 0.0f) << "no hint, no delay";
  tutorial.Activate(DisasterType::Rain);
  EXPECT_TRUE(hint->gameObject()->activeSelf());
  EXPECT_EQ(tween->state, TweenBase::State::Waiting);
  tutorial.Activate(DisasterType::Meteor);  // nothing to show
  // Uses the setter that notifies, because the hint hides in answer to the toggle's change.
  toggle->SetIsOn(true);
  EXPECT_FALSE(hint->gameObject()->activeSelf());
  EXPECT_EQ(tween->state, TweenBase::State::Disabled);
  // An overridden delay is what the tutorial reads, and a reset puts it on
  // the tween.
  hint->OverrideDelay(2.0f);
  hint->resetDelay = true;
  // Switched off first, so that switching it on below is a change again and reaches the hint.
  toggle->SetIsOn(false);
  tutorial.Activate(DisasterType::Rain);
  EXPECT_FLOAT_EQ(tutorial.GetDelay(DisasterType::Rain), 2.0f);
  toggle->SetIsOn(true);
  EXPECT_FLOAT_EQ(tween->delay, 2.0f);
  tutorial.Activate(DisasterType::Rain);
  tutorial.HideAll();
  EXPECT_FALSE(hint->gameObject()->activeSelf());
}

TEST_F(HudTest, TheGraphicProxyFollowsAndDrivesItsGraphic) {
  GameObject* g = GameObject::Create("Graphic");
  g->AddComponent<RectTransform>();
  auto* image = g->AddComponent<Image>();
  auto* proxy = g->AddComponent<GraphicComponentProxy>();
  EXPECT_EQ(proxy->target.Get(), image);
  image->color = Color::red();
  image->SetEnabled(false);
  // The proxy picks up changes made on the graphic itself only as a frame passes. In the other
  // direction, the values set below reach the image at once.
  Frame();
  EXPECT_EQ(proxy->color.Value(), Color::red());
  EXPECT_FALSE(proxy->isEnabled.Value());
  proxy->color.SetValue(Color::blue());
  proxy->isEnabled.SetValue(true);
  EXPECT_EQ(image->color, Color::blue());
  EXPECT_TRUE(image->enabled());
}

TEST_F(HudTest, AnAdapterDrivesOnePipFromANumber) {
  GameObject* g = GameObject::Create("Pip");
  g->SetActive(false);
  g->AddComponent<RectTransform>();
  auto* view = g->AddComponent<SimpleStrikeView>();
  view->image = g->AddComponent<Image>();
  view->tweenImageFill = g->AddComponent<TweenImageFill>();
  view->tweenRectTransform = g->AddComponent<TweenRectTransformSize>();
  auto* adapter = g->AddComponent<StrikeAdapter>();
  adapter->strikeView = view;
  g->SetActive(true);
  // Reaches the view without a frame. The expected width of 125 rests on the sizes the view starts
  // with, since the test sets none.
  adapter->floatValue.SetValue(0.5f);
  EXPECT_FLOAT_EQ(view->lastFill, 0.5f);
  EXPECT_FLOAT_EQ(view->tweenRectTransform->to.x, 125.0f);
}
