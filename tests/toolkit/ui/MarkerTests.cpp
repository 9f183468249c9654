// World-space markers: the charge pin, the introduction pin, the target
// arrow and its badge, the target highlight.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Templates.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "foundation/events/ApplicationEvents.h"
#include "foundation/events/EventAggregator.h"
#include "foundation/rules/Enumerations.h"
#include "play/records/ObstacleIntroductionRecord.h"
#include "play/records/TargetProgressTrackerRecord.h"
#include "support/EngineFixture.h"
#include "toolkit/activable/ActivableAnimation.h"
#include "toolkit/effects/EffectManager.h"
#include "toolkit/effects/HighlightManager.h"
#include "toolkit/effects/OneOffSoundEffect.h"
#include "toolkit/effects/ParticleSystemManager.h"
#include "toolkit/effects/WorldspacePopup.h"
#include "toolkit/tween/UiTweens.h"
#include "toolkit/ui/Popups.h"
#include "toolkit/ui/Tooltip.h"
#include "toolkit/ui/WorldMarkers.h"
#include "world/records/BuildingFootprint.h"

namespace {

using TweenDirection = TweenBase::Direction;

// The targets' tracker as the arrows hear it; they never add targets.
struct MarkerTargetTracker : Component, TargetProgressTrackerRecord {
  // Starts at Wait and is not changed by these tests; they report an outcome by invoking
  // OnTargetDestroyed.
  ObservableResult verdict{Result::Wait};
  void AddTarget(City::SimpleBuildingBehaviour&, DamageType) override {}
  bool IsTarget(const City::SimpleBuildingBehaviour&) const override { return false; }
  ObservableResult& TrackedResult() override { return verdict; }
};

// Holds the effect service and registers bare templates with it, so a test supplies just the
// effects it expects to see spawned. Counting the spawned components then tells what the markers
// asked for.
class MarkerTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Frame(0.0f);
    service = GameObject::Create("Effects")->AddComponent<EffectManager>();
  }
  // Steps of 10 ms: a delay is met to about one step, so the checks below keep well clear of the
  // exact moments.
  void Run(float seconds, float dt = 0.01f) { engine->StepSeconds(seconds, dt); }
  // Registers an empty template under the effect type and returns it, so the caller can add the
  // component that the spawned copy must carry.
  GameObject& Template(EffectType type, const std::string& name) {
    GameObject& t = Templates::CreateEmpty("MarkerTest/" + name);
    service->effectTemplates.TryAdd(type, &t);
    return t;
  }
  // A popup without a size tween: shown at once, held, then gone.
  void PopupTemplate(EffectType type, const std::string& name) {
    GameObject& t = Template(type, name);
    auto* popup = t.AddComponent<WorldspacePopup>();
    popup->image = GameObject::CreateChild("Image", t)->AddComponent<Image>();
  }
  // Gives the object a tween from zero to the given size, reusing a RectTransform it already has.
  // With ignoreTimeScale off, the tween follows the game time that Run steps. The default 0.2 s is
  // what the waits of 0.3 s in the pin tests outlast.
  TweenRectTransformSize* SizeTween(GameObject& g, Vector2 to, float duration = 0.2f) {
    auto* rect = g.GetComponent<RectTransform>() ? g.GetComponent<RectTransform>() : g.AddComponent<RectTransform>();
    auto* tween = g.AddComponent<TweenRectTransformSize>();
    tween->rectTransform = rect;
    tween->from = Vector2(0.0f, 0.0f);
    tween->to = to;
    tween->duration = duration;
    tween->ignoreTimeScale = false;
    return tween;
  }
  // Looks for a part of the name, so "Pin" finds a copy of the template created as
  // "MarkerTest/Pin". The template itself is not counted: the tests expect 0 before the first
  // spawn.
  static size_t Count(const std::string& name) {
    size_t n = 0;
    for (WorldspacePopup* p : FindObjectsOfType<WorldspacePopup>())
      if (p->gameObject()->name().find(name) != std::string::npos) ++n;
    return n;
  }
  EffectManager* service = nullptr;
};

// Builds a PinView by hand. The object stays inactive until the canvas, tween and images are set,
// so the view is first enabled with its references in place.
class PinTest : public MarkerTest {
 protected:
  void SetUp() override {
    MarkerTest::SetUp();
    GameObject* g = GameObject::Create("Pin");
    g->SetActive(false);
    pin = g->AddComponent<PinView>();
    GameObject* canvas = GameObject::CreateChild("Canvas", *g);
    // The canvas starts down, so the pin begins hidden and must be brought up by a fill.
    canvas->SetActive(false);
    pin->canvas = canvas;
    pin->graphicTween = SizeTween(*canvas, {50, 50});
    pin->fillImage = GameObject::CreateChild("Fill", *canvas)->AddComponent<Image>();
    pin->overlayImage = GameObject::CreateChild("Overlay", *canvas)->AddComponent<Image>();
    g->SetActive(true);
  }
  PinView* pin = nullptr;
};

TEST_F(PinTest, TheFillShowsAndHidesThePinAroundItsThreshold) {
  // Switched off by hand to tell a write from no write: the cases below all pass false, and the
  // overlay must stay off until the flag turns true.
  pin->overlayImage->SetEnabled(false);
  struct Case {
    float fill;
    bool visible;
  };
  // The order matters, as each case starts from the state the last one left. A fill of 0.1 leaves
  // a hidden pin hidden, 0.2 shows it, and 0.1 then keeps it shown; a fill of 0 hides it. From
  // hidden, 0.15 is still too little and 0.16 is enough.
  for (const Case c : {Case{0.1f, false}, Case{0.2f, true}, Case{0.1f, true}, Case{0.0f, false}, Case{0.15f, false},
                       Case{0.16f, true}}) {
    pin->SetFill(c.fill, false);
    // Outlasts the 0.2 s tween, so a pin that is going away has finished shrinking before it is
    // checked.
    Run(0.3f);
    EXPECT_EQ(pin->Visible(), c.visible) << c.fill;
    EXPECT_FLOAT_EQ(pin->fillImage->fillAmount, c.fill);
  }
  EXPECT_FALSE(pin->overlayImage->enabled()) << "an unchanged flag leaves the overlay";
  pin->SetFill(0.5f, true);
  EXPECT_TRUE(pin->overlayImage->enabled());
}

// A show that arrives during the shrink is dropped, not queued: the pin still ends hidden, and it
// takes another SetFill afterwards to bring it back.
TEST_F(PinTest, AShowWhileShrinkingIsIgnored) {
  pin->SetFill(1.0f, false);
  Run(0.3f);
  pin->SetFill(0.0f, false);
  // A quarter of the 0.2 s tween, so the shrink is caught under way.
  Run(0.05f);
  EXPECT_EQ(pin->direction, TweenDirection::Reverse);
  pin->SetFill(1.0f, false);  // ignored: the canvas is still up
  EXPECT_EQ(pin->direction, TweenDirection::Reverse);
  Run(0.3f);
  EXPECT_FALSE(pin->Visible()) << "the shrink ends hidden";
  pin->SetFill(1.0f, false);
  EXPECT_TRUE(pin->Visible());
  EXPECT_EQ(pin->direction, TweenDirection::Forward);
}

TEST_F(PinTest, OverlayKindsPickTheirPictures) {
  auto authored = std::make_shared<Sprite>();
  auto infinite = std::make_shared<Sprite>();
  // Set before the first Show, because the view takes its authored picture on first use and puts
  // that one back later.
  pin->overlayImage->sprite = authored;
  pin->alternateSprite = infinite;
  // Infinite shows the alternate picture over an empty fill, Disabled the authored picture over a
  // full one, and None with a false flag turns the overlay off.
  pin->Show(true, PinView::OverlayType::Infinite);
  EXPECT_EQ(pin->overlayImage->sprite.get(), infinite.get());
  EXPECT_FLOAT_EQ(pin->fillImage->fillAmount, 0.0f);
  pin->Show(true, PinView::OverlayType::Disabled);
  EXPECT_EQ(pin->overlayImage->sprite.get(), authored.get()) << "the authored picture, taken on first use";
  EXPECT_FLOAT_EQ(pin->fillImage->fillAmount, 1.0f);
  pin->Show(false, PinView::OverlayType::None);
  EXPECT_FALSE(pin->overlayImage->enabled());
}

TEST_F(MarkerTest, AnIntroductionPinPopsUpTwoIntervalsEarly) {
  PopupTemplate(EffectType::PopupPin, "Pin");
  auto* intro = GameObject::Create("Introduction")->AddComponent<ObstacleIntroductionRecord>();
  // Makes a spawner that counts from its own start, or, when wait is true, from the finish of the
  // introduction. It is inactive until all its fields are set, so the choice is known when it is
  // enabled.
  auto make = [&](bool wait) {
    GameObject* g = GameObject::Create(wait ? "Late" : "Early");
    g->SetActive(false);
    auto* spawn = g->AddComponent<SpawnPin>();
    spawn->effectManager = service;
    spawn->obstacleIntroduction = intro;
    spawn->waitForObstacles = wait;
    g->SetActive(true);
  };
  make(false);
  make(true);
  Frame(0.0f);
  // This check at 0.45 s and the next at 0.55 s enclose the 0.5 s at which the early pin is due.
  Run(0.45f);
  EXPECT_EQ(Count("Pin"), 0u);
  Run(0.1f);
  EXPECT_EQ(Count("Pin"), 1u) << "at startDelay - 2 nextDelay = 0.5 s";
  // The waiting spawner has shown nothing so far, though its own start is as old as the other's.
  // From here the checks at 0.2 s and 0.3 s enclose its nextDelay.
  intro->OnFinished.Invoke();
  Run(0.2f);
  EXPECT_EQ(Count("Pin"), 1u);
  Run(0.1f);
  // The first popup came about 0.35 s ago and must still be in its hold for the total to be two.
  EXPECT_EQ(Count("Pin"), 2u) << "the waiting one, nextDelay after the finish";
}

// Wires a WorldspaceArrow to a tracker, a target and a badge template. The arrow is left inactive
// at the end of SetUp; Play is what switches it on.
class ArrowTest : public MarkerTest {
 protected:
  void SetUp() override {
    MarkerTest::SetUp();
    PopupTemplate(EffectType::PopupImage, "Badge");
    tracker = GameObject::Create("Targets")->AddComponent<MarkerTargetTracker>();
    building = GameObject::Create("Tower")->AddComponent<City::BuildingFootprint>();
    GameObject* g = GameObject::Create("Arrow");
    g->SetActive(false);
    // The height counts: the badge is expected 2.5 above it, at 32.5.
    g->transform().SetPosition({10.0f, 30.0f, 0.0f});
    arrow = g->AddComponent<WorldspaceArrow>();
    arrow->targetProgressTracker = tracker;
    arrow->effectManager = service;
    // The full size, 100 by 80, from which Play works out the size for each damage type.
    arrow->graphicTween = SizeTween(*GameObject::CreateChild("Graphic", *g), {100, 80});
    GameObject* picture = GameObject::CreateChild("Image", *g);
    // With this scale of 2 on the arrow's picture, the badge's picture is expected at 3.
    picture->transform().SetLocalScale({2.0f, 2.0f, 2.0f});
    arrow->image = picture->AddComponent<Image>();
    arrow->target = building;
    pass = std::make_shared<Sprite>();
    arrow->passSprite = pass;
    arrow->failSprite = std::make_shared<Sprite>();
  }
  MarkerTargetTracker* tracker = nullptr;
  City::BuildingFootprint* building = nullptr;
  WorldspaceArrow* arrow = nullptr;
  std::shared_ptr<Sprite> pass;
};

TEST_F(ArrowTest, ArrowsEndAtTheirDamageTypesSize) {
  struct Case {
    DamageType type;
    Vector2 size;
  };
  // Fire takes 0.75 of 100 by 80, giving 75 by 60, and Ground 0.625, giving 62.5 by 50. A type
  // without a size of its own keeps the full one. The size is worked out from the authored one on
  // each Play: taken from the Fire size, Ground would come to 46.875 by 37.5.
  for (const Case c : {Case{DamageType::Fire, {75, 60}}, Case{DamageType::Ground, {62.5f, 50}},
                       Case{static_cast<DamageType>(31), {100, 80}}, Case{DamageType::Ground, {62.5f, 50}}}) {
    arrow->Play(c.type, TweenDirection::Forward);
    EXPECT_NEAR(arrow->graphicTween->to.x, c.size.x, 1e-3f);
    EXPECT_NEAR(arrow->graphicTween->to.y, c.size.y, 1e-3f);
  }
  EXPECT_TRUE(arrow->gameObject()->activeSelf());
}

// A result that arrives during the grow is kept until the grow ends. Then the arrow shrinks,
// leaves its badge and destroys itself.
TEST_F(ArrowTest, AnEndedTargetLeavesABadgeAndTheArrowGoes) {
  // The arrow's object is gone by the end, so its life is asked through a handle; the raw arrow
  // pointer must not be used after the second Run.
  Handle<GameObject> g(arrow->gameObject());
  arrow->Play(DamageType::Fire, TweenDirection::Forward);
  tracker->OnTargetDestroyed.Invoke(*building, Result::Pass);  // during the grow
  Run(0.1f);
  EXPECT_EQ(Count("Badge"), 0u) << "the grow ends first";
  // Covers the rest of the 0.2 s grow and the 0.2 s shrink, while the badge, held for 2 s, is
  // still there to be read.
  Run(0.5f);
  EXPECT_FALSE(g.IsAlive());
  ASSERT_EQ(Count("Badge"), 1u);
  WorldspacePopup* badge = FindObjectsOfType<WorldspacePopup>().back();
  EXPECT_EQ(badge->image->sprite.get(), pass.get());
  EXPECT_FLOAT_EQ(badge->holdTime, 2.0f);
  // The arrow's height of 30 plus 2.5.
  EXPECT_NEAR(badge->transform().position().y, 32.5f, 1e-4f);
  EXPECT_NEAR(badge->image->transform().localScale().x, 3.0f, 1e-5f);
}

// The end of another building is not taken as a result, so the arrow grows and then waits for its
// own target.
TEST_F(ArrowTest, WithoutAResultTheArrowStays) {
  arrow->Play(DamageType::Water, TweenDirection::Forward);
  City::BuildingFootprint* other = GameObject::Create("Other")->AddComponent<City::BuildingFootprint>();
  tracker->OnTargetDestroyed.Invoke(*other, Result::Fail);  // not its target
  Run(2.0f);
  EXPECT_TRUE(arrow->gameObject()->activeSelf());
  EXPECT_EQ(arrow->result, Result::Wait);
  // Reverse already, though nothing shrinks: after the grow the arrow is turned round and ready to
  // leave, and stays so while its result is Wait.
  EXPECT_EQ(arrow->direction, TweenDirection::Reverse);
  EXPECT_EQ(Count("Badge"), 0u);
}

TEST_F(MarkerTest, HoldingATargetShowsOneHighlightUntilTheGameIsComplete) {
  // Holding a target spawns two effects, the rays and the footprint highlight, so both need a
  // template.
  Template(EffectType::GodRays, "Rays").AddComponent<ParticleSystemManager>();
  Template(EffectType::Highlight, "Footprint").AddComponent<HighlightManager>();
  auto* building = GameObject::Create("Tower")->AddComponent<City::BuildingFootprint>();
  building->width = 2;
  building->length = 3;
  auto* highlighter = GameObject::Create("Entry")->AddComponent<TargetHighlighter>();
  highlighter->Initialize(building);
  Frame();
  PointerEventData press;
  auto highlights = [] { return FindObjectsOfType<HighlightManager>().size(); };
  highlighter->OnPointerDown(press);
  // A second press while the highlight is up must add neither a highlight nor rays.
  highlighter->OnPointerDown(press);
  EXPECT_EQ(highlights(), 1u);
  EXPECT_EQ(FindObjectsOfType<ParticleSystemManager>().size(), 1u);
  ASSERT_TRUE(highlighter->highlight.IsAlive());
  // Kept as a plain pointer because the release empties the highlighter's own handle. It is read
  // right after the release, with no frame in between.
  HighlightManager* shown = highlighter->highlight.Get();
  highlighter->OnPointerUp(press);
  EXPECT_TRUE(shown->isDismissed);
  EXPECT_FALSE(highlighter->highlight.IsAlive());
  // Win leaves the highlighter working. WinComplete takes down the highlight that is held at that
  // moment and makes later presses do nothing.
  GlobalEventAggregator::GetEvent<GameOverEvent>().Publish(GameEndType::Win);
  highlighter->OnPointerDown(press);
  EXPECT_TRUE(highlighter->highlight.IsAlive()) << "a win alone changes nothing";
  GlobalEventAggregator::GetEvent<GameOverEvent>().Publish(GameEndType::WinComplete);
  EXPECT_TRUE(highlighter->gameEnded);
  EXPECT_FALSE(highlighter->highlight.IsAlive());
  highlighter->OnPointerDown(press);
  EXPECT_FALSE(highlighter->highlight.IsAlive());
}

}  // namespace

namespace {

// The authored templates load, with the parts their users take.
TEST_F(MarkerTest, TheAuthoredPopupAndMarkerTemplatesCarryTheirParts) {
  // Get may give null, so each template is asserted before it is used: ASSERT leaves the test at
  // once, where EXPECT would go on to the dereference.
  GameObject* arrowTemplate = Templates::Get("Markers/PopupArrow");
  ASSERT_NE(arrowTemplate, nullptr);
  auto* arrow = arrowTemplate->GetComponent<WorldspaceArrow>();
  ASSERT_NE(arrow, nullptr);
  EXPECT_TRUE(arrow->graphicTween.IsAlive());
  EXPECT_TRUE(arrow->image.IsAlive());
  EXPECT_TRUE(arrow->passSprite && arrow->failSprite && arrow->passSound && arrow->failSound);

  GameObject* pinTemplate = Templates::Get("Markers/Pin");
  ASSERT_NE(pinTemplate, nullptr);
  auto* pin = pinTemplate->GetComponent<PinView>();
  ASSERT_NE(pin, nullptr);
  // The same four parts that PinTest puts together by hand.
  EXPECT_TRUE(pin->canvas.IsAlive() && pin->graphicTween.IsAlive() && pin->fillImage.IsAlive() &&
              pin->overlayImage.IsAlive());

  GameObject* notification = Templates::Get("UI/Notification");
  ASSERT_NE(notification, nullptr);
  EXPECT_NE(notification->GetComponent<ActivableAnimation>(), nullptr);
  ASSERT_NE(notification->GetComponent<PopupGraphicView>(), nullptr);
  EXPECT_EQ(notification->GetComponent<PopupGraphicView>()->labels.size(), 2u);
  EXPECT_FLOAT_EQ(notification->GetComponent<RectTransform>()->rect().height, 48.0f);

  GameObject* tooltip = Templates::Get("UI/Tooltip");
  ASSERT_NE(tooltip, nullptr);
  auto* t = tooltip->GetComponent<Tooltip>();
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->header.IsAlive() && t->content.IsAlive() && t->layoutElement.IsAlive() && t->canvasGroup.IsAlive() &&
              t->tweenCanvasGroupAlpha.IsAlive());
  // A template can have its parts and still have reported an error while loading, so the log is
  // checked after all four.
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
}

TEST_F(MarkerTest, AnAuthoredArrowGrowsWaitsAndLeavesItsBadge) {
  PopupTemplate(EffectType::PopupImage, "Badge");
  // The authored arrow carries a pass and a fail sound, unlike the one ArrowTest builds, so the
  // sound effect needs a template too.
  Template(EffectType::OneOffSoundEffect, "Sound").AddComponent<OneOffSoundEffect>();
  auto* tracker = GameObject::Create("Targets")->AddComponent<MarkerTargetTracker>();
  auto* building = GameObject::Create("Tower")->AddComponent<City::BuildingFootprint>();
  GameObject* g = Instantiate(Templates::Require("Markers/PopupArrow"), {5.0f, 40.0f, 5.0f}, Quaternion::identity());
  auto* arrow = g->GetComponent<WorldspaceArrow>();
  // The tracker, the service and the target are objects of this scene, so the copy gets them here,
  // before Play.
  arrow->targetProgressTracker = tracker;
  arrow->effectManager = service;
  arrow->target = building;
  arrow->Play(DamageType::Ground, TweenDirection::Forward);
  Run(0.5f);
  // Ground takes 0.625 of the authored width: 4 x 0.625 = 2.5.
  EXPECT_NEAR(arrow->graphicTween->to.x, 2.5f, 1e-3f);
  EXPECT_EQ(arrow->direction, TweenDirection::Reverse);
  Handle<GameObject> alive(g);
  // Here the result comes after the grow, while the arrow waits, so the shrink can start straight
  // away.
  tracker->OnTargetDestroyed.Invoke(*building, Result::Fail);
  Run(0.5f);
  EXPECT_FALSE(alive.IsAlive());
  ASSERT_EQ(Count("Badge"), 1u);
  // The arrow's height of 40 plus the same 2.5 as in ArrowTest.
  EXPECT_NEAR(FindObjectsOfType<WorldspacePopup>().back()->transform().position().y, 42.5f, 1e-4f);
}

}  // namespace
