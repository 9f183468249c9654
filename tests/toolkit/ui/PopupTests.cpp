// Screen popups: the notification, the centred stack, the state announcer,
// the popup switch and the pointer-following tooltip.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/scene/Templates.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "support/EngineFixture.h"
#include "toolkit/activable/ActivableAnimation.h"
#include "toolkit/tween/UiTweens.h"
#include "toolkit/ui/Popups.h"
#include "toolkit/ui/Tooltip.h"

namespace {

// Gives the popups a display of fixed size and builds rows and sequences for them. TooltipTest
// extends it and relies on that size.
class PopupTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The tooltip cases are worked out from this size: the middle is at x 960 and the top at y
    // 1080.
    engine->AddSystem<PlatformSystem>(std::make_unique<NullDisplay>(1920, 1080));
    Frame(0.0f);
  }
  void Run(float seconds, float dt = 0.01f) { engine->StepSeconds(seconds, dt); }

  // A notification row 40 high: the animation, its view and a label, all on one object.
  GameObject& RowTemplate() {
    GameObject& t = Templates::CreateEmpty("PopupTest/Row");
    t.AddComponent<RectTransform>()->SetSizeDelta({300.0f, 40.0f});
    auto* label = t.AddComponent<Text>();
    t.AddComponent<ActivableAnimation>();
    // The view refers to a label on its own object. Each copy must write to its own label, not the
    // template's, since Label reads the Text on the copy.
    t.AddComponent<PopupGraphicView>()->labels = {label};
    return t;
  }
  PopupSequenceView* Sequence() {
    GameObject* g = GameObject::Create("Objectives");
    g->AddComponent<RectTransform>();
    auto* view = g->AddComponent<PopupSequenceView>();
    view->templateObject = &RowTemplate();
    return view;
  }
  // The heights in the order the rows were shown, first to last.
  static std::vector<float> Rows(const PopupSequenceView& view) {
    std::vector<float> rows;
    for (const auto& a : view.activeAnimations) rows.push_back(a->transform().localPosition().y);
    return rows;
  }
  static std::string Label(const ActivableAnimation& a) { return a.GetComponent<Text>()->text; }
};

TEST_F(PopupTest, RowsStandCentredWithTheFirstHighest) {
  struct Case {
    std::vector<std::string> texts;
    std::vector<float> rows;
  };
  // With n rows of height 40, row i counted from 0 stands at ((n - 1) / 2 - i) x 40. For four rows
  // that is 1.5 x 40 = 60, then 20, -20 and -60; a single row stands at 0.
  for (const Case& c : {Case{{"a", "b", "c", "d"}, {60.0f, 20.0f, -20.0f, -60.0f}}, Case{{"only"}, {0.0f}},
                        Case{{"a", "b", "c"}, {40.0f, 0.0f, -40.0f}}}) {
    PopupSequenceView* view = Sequence();
    view->Show(c.texts, 0.1f, 0.0f);
    // The first row comes at once and the others 0.1 s apart, so four rows are up by 0.3 s and are
    // read at 0.45 s.
    Run(0.1f * static_cast<float>(c.texts.size()) + 0.05f);
    EXPECT_EQ(Rows(*view), c.rows);
    // The last row's label is compared in capitals, because the view turns its texts to upper
    // case.
    EXPECT_EQ(Label(*view->activeAnimations.back().Get()), c.texts.size() == 1   ? "ONLY"
                                                           : c.texts.size() == 3 ? "C"
                                                                                 : "D");
  }
}

TEST_F(PopupTest, ASecondSequenceFirstDismissesTheLastOnesRows) {
  PopupSequenceView* view = Sequence();
  // Rows are due at 0, 1 and 2 s, so at 1.5 s the third is still to come.
  view->Show({"first", "second", "third"}, 1.0f, 0.0f);
  Run(1.5f);  // two rows so far
  ASSERT_EQ(view->activeAnimations.size(), 2u);
  // A copy, because the second Show takes these rows out of the view's own list.
  std::vector<Handle<ActivableAnimation>> old = view->activeAnimations;
  view->Show({"new"}, 1.0f, 0.0f);
  for (const auto& a : old) EXPECT_FALSE(a->IsActive());
  ASSERT_EQ(view->activeAnimations.size(), 1u);
  EXPECT_EQ(Label(*view->activeAnimations[0].Get()), "NEW");
  // Well past the moment the third row was due, so a first sequence still running would have added
  // it.
  Run(3.0f);
  EXPECT_EQ(view->activeAnimations.size(), 1u) << "the first sequence never goes on";
  // Two dismissed rows and the new one: the view drops old rows from its list but does not destroy
  // them.
  EXPECT_EQ(view->transform().childCount(), 3) << "dismissed rows end as their animation says";
  view->Hide();
  EXPECT_TRUE(view->activeAnimations.empty());
}

TEST_F(PopupTest, ANewNotificationCancelsAPendingOne) {
  GameObject* g = GameObject::Create("Notice");
  auto* label = g->AddComponent<Text>();
  auto* view = g->AddComponent<PopupNotificationView>();
  GameObject* art = GameObject::CreateChild("Animation", *g);
  view->activableAnimation = art->AddComponent<ActivableAnimation>();
  view->popupGraphicView = g->AddComponent<PopupGraphicView>();
  view->popupGraphicView->labels = {label};
  // Show has to switch the object on by itself, even when the text is still waiting for its delay.
  g->SetActive(false);
  view->Show("later", 1.0f);
  EXPECT_TRUE(g->activeSelf());
  EXPECT_EQ(label->text, "");
  // Without a delay the text is set inside the call, and the waiting "later" is dropped.
  view->Show("now please", 0.0f);
  EXPECT_EQ(label->text, "NOW PLEASE");
  EXPECT_TRUE(view->activableAnimation->IsActive());
  // Passes the 1 s at which "later" would have replaced the text.
  Run(1.5f);
  EXPECT_EQ(label->text, "NOW PLEASE");
  view->Hide();
  EXPECT_FALSE(view->activableAnimation->IsActive());
}

TEST_F(PopupTest, TheStateAnnouncerShowsNamesButNotNone) {
  GameObject* g = GameObject::Create("Notice");
  auto* label = g->AddComponent<Text>();
  auto* view = g->AddComponent<PopupNotificationView>();
  // No animation is set on this view; the label alone shows what was announced.
  view->popupGraphicView = g->AddComponent<PopupGraphicView>();
  view->popupGraphicView->labels = {label};
  auto* manager = GameObject::Create("States")->AddComponent<StatePopupManager>();
  manager->popupNotificationView = view;
  // A change of value is announced at once, with the name of the new value in capitals.
  manager->disasterType.SetValue(DisasterType::Earthquake);
  EXPECT_EQ(label->text, "EARTHQUAKE");
  manager->editorTool.SetValue(EditorTool::EditLand);
  EXPECT_EQ(label->text, "EDITLAND");
  // Neither None nor an empty text is announced, so the last label stays.
  manager->disasterType.SetValue(DisasterType::None);
  manager->ShowPopup("");
  EXPECT_EQ(label->text, "EDITLAND");
}

TEST_F(PopupTest, PopupGroupsFollowTheSwitch) {
  auto* toggle = GameObject::Create("Popups")->AddComponent<TogglePopups>();
  GameObject* g = GameObject::Create("Popup");
  g->SetActive(false);
  auto* group = g->AddComponent<CanvasGroup>();
  g->AddComponent<PopupCanvasGroup>();
  g->SetActive(true);
  // Popups start switched on, and each Toggle reaches the group with no frame in between.
  EXPECT_EQ(group->alpha, 1.0f);
  toggle->Toggle();
  EXPECT_EQ(group->alpha, 0.0f);
  toggle->Toggle();
  EXPECT_EQ(group->alpha, 1.0f);
}

// Builds a tooltip from its parts on an inactive object and enables it once they are all set. The
// tests move its pointer position or show texts and read the panel and the fade.
class TooltipTest : public PopupTest {
 protected:
  void SetUp() override {
    PopupTest::SetUp();
    GameObject* g = GameObject::Create("Tooltip");
    g->SetActive(false);
    panel = g->AddComponent<RectTransform>();
    // A panel 100 high has its lower edge at 1080 - 100 = 980 at most.
    panel->SetSizeDelta({300.0f, 100.0f});
    group = g->AddComponent<CanvasGroup>();
    fade = g->AddComponent<TweenCanvasGroupAlpha>();
    // With the tooltip's 0.5 s delay, a shown panel is fully opaque after 0.75 s.
    fade->duration = 0.25f;
    tooltip = g->AddComponent<Tooltip>();
    tooltip->canvasGroup = group;
    tooltip->tweenCanvasGroupAlpha = fade;
    tooltip->layoutElement = g->AddComponent<LayoutElement>();
    tooltip->header = GameObject::CreateChild("Header", *g)->AddComponent<Text>();
    tooltip->content = GameObject::CreateChild("Content", *g)->AddComponent<Text>();
    g->SetActive(true);
    Frame();
  }
  RectTransform* panel = nullptr;
  CanvasGroup* group = nullptr;
  TweenCanvasGroupAlpha* fade = nullptr;
  Tooltip* tooltip = nullptr;
};

TEST_F(TooltipTest, ThePanelOpensTowardTheCentreAndStaysOnScreen) {
  EXPECT_EQ(group->alpha, 0.0f);
  struct Case {
    Vector2 pointer;
    float pivotX;
    Vector2 position;
  };
  // The pivot's x is 1 right of 960 and 0 otherwise, so the panel extends toward the middle: at
  // 1910 it covers 1610 to 1910. Its y is 0, so the panel stands above the pointer; at 1050 it
  // would reach 1150, and is lowered to 980.
  for (const Case& c : {
           Case{{1800, 1050}, 1, {1800, 980}},  // near the top right: pushed down
           Case{{960, 500}, 0, {960, 500}},     // the exact middle opens to the right
           Case{{961, 500}, 1, {961, 500}},
           Case{{100, 20}, 0, {100, 20}},
           Case{{200, 1080}, 0, {200, 980}},
           Case{{1910, 10}, 1, {1910, 10}},
       }) {
    tooltip->position.SetValue(c.pointer);
    EXPECT_EQ(panel->pivot(), Vector2(c.pivotX, 0.0f)) << c.pointer.x;
    EXPECT_FLOAT_EQ(panel->transform().position().x, c.position.x) << c.pointer.x;
    EXPECT_FLOAT_EQ(panel->transform().position().y, c.position.y) << c.pointer.y;
  }
}

TEST_F(TooltipTest, LongTextsWrapAndTheFadeWaitsItsDelay) {
  const std::string thirty(30, 'x');
  // Thirty characters still fit without the layout element; the thirty-first turns it on. The part
  // with an empty text is switched off.
  tooltip->Show(thirty, "");
  EXPECT_FALSE(tooltip->layoutElement->enabled());
  EXPECT_TRUE(tooltip->header->gameObject()->activeSelf());
  EXPECT_FALSE(tooltip->content->gameObject()->activeSelf());
  EXPECT_EQ(tooltip->header->text, std::string(30, 'X'));
  tooltip->Show(thirty + "y", "");
  EXPECT_TRUE(tooltip->layoutElement->enabled());
  EXPECT_TRUE(tooltip->IsActive());
  Run(0.4f);
  EXPECT_EQ(group->alpha, 0.0f) << "still waiting its 0.5 s";
  // 0.9 s in all, past the 0.75 s that the delay and the fade take together.
  Run(0.5f);
  EXPECT_FLOAT_EQ(group->alpha, 1.0f);
  tooltip->Hide();
  Run(0.5f);
  EXPECT_FLOAT_EQ(group->alpha, 0.0f);
  EXPECT_FALSE(tooltip->IsActive());
}

TEST_F(TooltipTest, AMissingKeyFallsBackAndAnEmptyFallbackAsksAgain) {
  GameObject* g = GameObject::Create("Button");
  auto* trigger = g->AddComponent<TooltipTrigger>();
  // No text has this key, so the first hover logs an error and takes the fallback as the header,
  // which later hovers use again.
  trigger->localizationKey = "Tooltip/NoSuchKey";
  trigger->fallbackTextHeader = "Demolish";
  Frame();
  trigger->isTouching.SetValue(true);
  EXPECT_TRUE(log->Contains(LogLevel::Error, "failed to find key Tooltip/NoSuchKey, falling back to Demolish"));
  EXPECT_EQ(tooltip->header->text, "DEMOLISH");
  trigger->isTouching.SetValue(false);
  trigger->isTouching.SetValue(true);
  EXPECT_EQ(log->Count(LogLevel::Error), 1) << "the fallback is kept";

  trigger->fallbackTextHeader = "";
  // Clears the header that was kept, so the next hover looks the key up again. An empty fallback
  // leaves nothing to keep, and two more hovers make 1 + 2 = 3 errors.
  trigger->header = "";
  trigger->isTouching.SetValue(false);
  trigger->isTouching.SetValue(true);
  trigger->isTouching.SetValue(false);
  trigger->isTouching.SetValue(true);
  EXPECT_EQ(log->Count(LogLevel::Error), 3) << "an empty fallback repeats its error each hover";
  g->SetActive(false);  // no longer touched: hidden
  EXPECT_FALSE(trigger->isTouching.Value());
}

}  // namespace
