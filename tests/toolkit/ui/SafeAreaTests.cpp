// The safe area: the rectangles by kind, cutouts taken off their cheapest
// side, overrides, the one announcement per change, and the components that
// fit panels and widen side toggles.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "foundation/events/ApplicationEvents.h"
#include "foundation/events/EventAggregator.h"
#include "foundation/rules/Constants.h"
#include "support/EngineFixture.h"
#include "toolkit/ui/SafeArea.h"

namespace {

// A display whose size, safe area and cutouts are plain fields, so a test can change them halfway
// and see how the safe area code responds.
class PhoneDisplay : public NullDisplay {
 public:
  PhoneDisplay(int w, int h) : NullDisplay(w, h), w(w), h(h) {
    // The whole screen is safe until a test says otherwise.
    safe = Rect(0, 0, static_cast<float>(w), static_cast<float>(h));
  }
  int width() const override { return w; }
  int height() const override { return h; }
  Rect safeArea() const override { return safe; }
  int w, h;
  std::vector<Rect> cutouts() const override { return holes; }
  Rect safe;
  std::vector<Rect> holes;
};

// Counts the announcements and notes the safe area as it reads during the event.
class SafeAreaCounter : public Component {
 public:
  int count = 0;
  Rect seen;
  void Count() {
    ++count;
    // Asked inside the handler, so it shows whether the helper has already taken the new value
    // when it announces it.
    seen = SafeAreaHelper::GetSafeArea(SafeAreaType::System);
  }
  static void DescribeType(Reflect::TypeBuilder<SafeAreaCounter>& t) { t.Base<Component>(); }

 protected:
  void OnEnable() override {
    GlobalEventAggregator::GetEvent<SafeAreaEvent>().Subscribe({this, &SafeAreaCounter::Count});
  }
  void OnDisable() override {
    // Takes off the same object and method pair that OnEnable added, so the event does not call a
    // disabled or destroyed counter.
    GlobalEventAggregator::GetEvent<SafeAreaEvent>().Unsubscribe({this, &SafeAreaCounter::Count});
  }
};

class SafeAreaTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    auto owned = std::make_unique<PhoneDisplay>(1080, 2400);
    // The pointer is taken before ownership moves to the platform system, and is good for as long
    // as that system lives.
    display = owned.get();
    engine->AddSystem<PlatformSystem>(std::move(owned));
    Frame(0.0f);
  }
  RectTransform* Panel(const char* name = "Panel") {
    GameObject* g = GameObject::Create(name);
    return g->AddComponent<RectTransform>();
  }
  PhoneDisplay* display = nullptr;
};

void ExpectRect(const Rect& r, float x, float y, float w, float h) {
  EXPECT_FLOAT_EQ(r.x, x);
  EXPECT_FLOAT_EQ(r.y, y);
  EXPECT_FLOAT_EQ(r.width, w);
  EXPECT_FLOAT_EQ(r.height, h);
}

TEST_F(SafeAreaTest, CutoutsComeOffTheirCheapestSide) {
  struct Case {
    Rect screen;
    std::vector<Rect> cutouts;
    Rect expected;
  };
  const Rect phone(0, 0, 1080, 2400);
  // Each cutout is cut off whole from the side that loses least. The notch costs 100 at the top,
  // but 640 at the left or right and 2400 at the bottom. In the tie each side costs 75, so the
  // bottom edge rises to 75 and 25 remain. In the last case the left loses 60, then the right 1080
  // - 1040 = 40, which leaves 980.
  for (const Case& c : {
           Case{phone, {}, phone},
           // A notch at the top centre: only the top moves.
           Case{phone, {Rect(440, 2300, 200, 100)}, Rect(0, 0, 1080, 2300)},
           // All four costs tie: the bottom wins.
           Case{Rect(0, 0, 100, 100), {Rect(25, 25, 50, 50)}, Rect(0, 75, 100, 25)},
           // A hole at the left edge, then one at the right measured against the shrunk rectangle.
           Case{phone, {Rect(0, 1000, 60, 100), Rect(1040, 1200, 40, 100)}, Rect(60, 0, 980, 2400)},
       }) {
    ExpectRect(SafeAreaHelper::SubtractCutouts(c.screen, c.cutouts), c.expected.x, c.expected.y, c.expected.width,
               c.expected.height);
  }
  display->holes = {Rect(440, 2300, 200, 100)};
  Frame();
  ExpectRect(SafeAreaHelper::CutoutRect(), 0, 0, 1080, 2300);
  ExpectRect(SafeAreaHelper::GetSafeArea(SafeAreaType::Cutout), 0, 0, 1080, 2300);
  // Cutouts are left to the Cutout kind; Default still gives the full screen.
  ExpectRect(SafeAreaHelper::GetSafeArea(SafeAreaType::Default), 0, 0, 1080, 2400);
}

TEST_F(SafeAreaTest, ACutoutThatMatchesNoSideIsSkippedWithAWarning) {
  // Comparisons with NaN are false, so no side can come out as the cheapest and the rectangle
  // stays as it was.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  ExpectRect(SafeAreaHelper::SubtractCutouts(Rect(0, 0, 1080, 2400), {Rect(nan, nan, nan, nan)}), 0, 0, 1080, 2400);
  EXPECT_TRUE(log->Contains(LogLevel::Warning, "unable to apply cutout"));
}

TEST_F(SafeAreaTest, AnOverrideAppliesToEveryKindButNone) {
  display->safe = Rect(0, 100, 1080, 2200);
  ExpectRect(SafeAreaHelper::GetSafeArea(SafeAreaType::System), 0, 100, 1080, 2200);
  EXPECT_FALSE(SafeAreaHelper::margin().has_value());
  struct Case {
    Margin margin;
    Rect expected;
  };
  // The margins run left, right, top, bottom: the first gives x 10, y 40, width 1080 - 10 - 20 =
  // 1050 and height 2400 - 30 - 40 = 2330. Zero margins are an override too, and give the full
  // screen instead of the display's 2200. In the last case 600 + 600 exceeds 1080 and 1300 + 1300
  // exceeds 2400, so both sizes stop at 0.
  for (const Case& c : {
           Case{Margin(10, 20, 30, 40), Rect(10, 40, 1050, 2330)},
           Case{Margin(0, 0, 0, 0), Rect(0, 0, 1080, 2400)},
           // Larger than the screen: nothing is left, never a negative size.
           Case{Margin(600, 600, 1300, 1300), Rect(600, 1300, 0, 0)},
       }) {
    SafeAreaHelper::OverrideSafeArea(c.margin);
    for (SafeAreaType type : {SafeAreaType::Default, SafeAreaType::System, SafeAreaType::Cutout})
      ExpectRect(SafeAreaHelper::GetSafeArea(type), c.expected.x, c.expected.y, c.expected.width, c.expected.height);
    ExpectRect(SafeAreaHelper::GetSafeArea(SafeAreaType::None), 0, 0, 1080, 2400);
  }
}

TEST_F(SafeAreaTest, EachChangeIsAnnouncedOnceInTheFrameItIsSeen) {
  auto* counter = GameObject::Create("Counter")->AddComponent<SafeAreaCounter>();
  SafeAreaHelper::GetSafeArea(SafeAreaType::System);  // the helper now exists
  // The first values are a starting point, not a change, so nothing is announced for them.
  Frames(2);
  EXPECT_EQ(counter->count, 0);
  display->safe = Rect(0, 0, 1036, 2400);  // turned: the corner moved
  Frame();
  EXPECT_EQ(counter->count, 1);
  ExpectRect(counter->seen, 0, 0, 1036, 2400);  // the new value, read during the event
  Frames(3);
  EXPECT_EQ(counter->count, 1);
  // A change in the cutouts is announced as well, though the safe area itself is the same.
  display->holes = {Rect(440, 2300, 200, 100)};
  Frame();
  EXPECT_EQ(counter->count, 2);
  SafeAreaHelper::OverrideSafeArea(Margin(1, 1, 1, 1));
  // An override is announced inside the call, without waiting for a frame.
  EXPECT_EQ(counter->count, 3);
}

TEST_F(SafeAreaTest, APanelTakesTheAnchorsOfItsKindsUnclamped) {
  display->safe = Rect(0, 120, 1080, 2160);
  RectTransform* panel = Panel();
  auto* area = panel->gameObject()->AddComponent<SafeArea>();
  area->conformX = SafeAreaType::None;
  area->conformY = SafeAreaType::System;
  area->Apply();
  EXPECT_FLOAT_EQ(panel->anchorMin().x, 0.0f);
  // The lower edge is at 120 / 2400 = 0.05 and the upper at (120 + 2160) / 2400 = 0.95. Across,
  // None spans the full 0 to 1.
  EXPECT_FLOAT_EQ(panel->anchorMin().y, 0.05f);
  EXPECT_FLOAT_EQ(panel->anchorMax().x, 1.0f);
  EXPECT_FLOAT_EQ(panel->anchorMax().y, 0.95f);

  // A platform that reports a safe area beyond the screen is followed as it is.
  display->safe = Rect(-108, 0, 1296, 2400);
  // The panel follows a change by itself; Apply is not called again.
  Frame();
  EXPECT_FLOAT_EQ(panel->anchorMin().y, 0.0f);
  auto* legacy = Panel("Legacy")->gameObject()->AddComponent<LegacySafeArea>();
  legacy->conformY = false;
  legacy->Apply();
  // -108 / 1080 = -0.1, and the right edge is at (-108 + 1296) / 1080 = 1.1. Neither is cut back
  // to the range 0 to 1.
  EXPECT_FLOAT_EQ(legacy->panel->anchorMin().x, -0.1f);
  EXPECT_FLOAT_EQ(legacy->panel->anchorMax().x, 1.1f);
  EXPECT_FLOAT_EQ(legacy->panel->anchorMax().y, 1.0f);
}

TEST_F(SafeAreaTest, AZeroSizeScreenLeavesPanelsAlone) {
  RectTransform* panel = Panel();
  panel->SetAnchorMin({0.25f, 0.25f});
  // Set before the component is added, since it applies itself on being added. Dividing by a size
  // of 0 would give anchors that are not numbers.
  display->w = 0;
  display->h = 0;
  panel->gameObject()->AddComponent<SafeArea>();
  EXPECT_FLOAT_EQ(panel->anchorMin().x, 0.25f);
  EXPECT_FALSE(std::isnan(panel->anchorMax().x));
}

TEST_F(SafeAreaTest, WithoutARectangleTheComponentGoes) {
  GameObject* g = GameObject::Create("Plain");
  auto* area = g->AddComponent<SafeArea>();
  EXPECT_TRUE(log->Contains(LogLevel::Error, "Cannot apply safe area - no RectTransform found on Plain"));
  // Destruction is only requested at this point, so the component can still be read.
  EXPECT_TRUE(area->isDestroyRequested());
  EXPECT_EQ(LegacySafeArea::GetSafeAreaType(LegacySafeAreaType::System), SafeAreaType::System);
  EXPECT_EQ(LegacySafeArea::GetSafeAreaType(LegacySafeAreaType::Cutout), SafeAreaType::Cutout);
  // A value that is neither of the legacy kinds throws instead of being mapped to some default.
  EXPECT_THROW(LegacySafeArea::GetSafeAreaType(static_cast<LegacySafeAreaType>(2)), std::out_of_range);
  EXPECT_EQ(static_cast<int>(Constants::InvalidSafeAreaType), -1);
}

TEST_F(SafeAreaTest, ASideToggleWidensByTheSafeAreaAndMoreWhileOn) {
  display->safe = Rect(0, 0, 1036, 2400);  // 44 pixels off the right edge
  GameObject* g = GameObject::Create("Side Toggle");
  g->SetActive(false);
  g->AddComponent<RectTransform>();
  g->transform().SetPosition({1000.0f, 1200.0f, 0.0f});
  auto* toggle = g->AddComponent<Toggle>();
  toggle->SetIsOnWithoutNotify(false);
  GameObject* bg = GameObject::CreateChild("Background", *g);
  auto* background = bg->AddComponent<RectTransform>();
  background->SetSizeDelta({100.0f, 50.0f});
  auto* animator = g->AddComponent<ToggleAnimator>();
  // Finds the child's rectangle as the background and settles on the System kind.
  animator->Validate();
  EXPECT_EQ(animator->backgroundTransform.Get(), background);
  EXPECT_EQ(animator->safeAreaType, SafeAreaType::System);
  g->SetActive(true);
  engine->StepSeconds(0.1f);
  // 1080 - 1036 = 44, the strip lost at the right edge where the toggle stands.
  EXPECT_FLOAT_EQ(animator->safeAreaOffset, 44.0f);
  EXPECT_FLOAT_EQ(background->sizeDelta().x, 144.0f);
  EXPECT_FLOAT_EQ(background->sizeDelta().y, 50.0f);
  toggle->SetIsOn(true);
  engine->StepSeconds(0.1f);
  // Being on adds 64 to the 144. Off again it returns to 144, so the width is worked out from the
  // authored 100 and does not build up; the height stays at 50.
  EXPECT_FLOAT_EQ(background->sizeDelta().x, 208.0f);
  toggle->SetIsOn(false);
  engine->StepSeconds(0.1f);
  EXPECT_FLOAT_EQ(background->sizeDelta().x, 144.0f);
}

}  // namespace

// Stands at global scope, between two unnamed namespace blocks; the class can still be named here
// because their members are visible throughout the file.
REGISTER_TYPE(SafeAreaCounter)

namespace {

TEST_F(SafeAreaTest, TheOldAdapterRunsItsListNowOrOnTheNextFrame) {
  using Apply = SafeAreaEventAdapter::ApplyChanges;
  int now = 0, later = 0;
  // Makes an adapter that counts its runs in the given variable, so the two modes can be told
  // apart after one and the same change.
  auto make = [](Apply when, int& count) {
    auto* adapter = GameObject::Create("Adapter")->AddComponent<SafeAreaEventAdapter>();
    adapter->applyChanges = when;
    adapter->event.AddListener([&count] { ++count; });
  };
  make(Apply::Immediately, now);
  make(Apply::NextFrame, later);
  EXPECT_EQ(now + later, 0) << "nothing on enabling";
  // One change reaches both adapters: the immediate one runs its list inside this call, the other
  // holds its run until the next frame.
  SafeAreaHelper::OverrideSafeArea(Margin(8, 8, 8, 8));
  EXPECT_EQ(now, 1);
  EXPECT_EQ(later, 0);
  Frame();
  EXPECT_EQ(later, 1);
}

}  // namespace
