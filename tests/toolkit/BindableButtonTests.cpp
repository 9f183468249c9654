// The bindable button: flags, clicks on real time, holding, and its view.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/EventData.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "support/EngineFixture.h"
#include "toolkit/tween/UiTweens.h"
#include "toolkit/ui/BindableButton.h"
#include "toolkit/ui/BindableButtonView.h"
#include "toolkit/ui/BindableTargets.h"
#include "toolkit/ui/BindableWidgets.h"

namespace {

// Calls a BindableButton's handlers directly, runs engine frames and compares the click count, the
// flag bits and the shown state. The fixture creates an event system, then a button with a
// listener that counts clicks, and its helpers press, release and let time pass in hundredths of a
// second. A press sets a flag, the highest set flag becomes the shown state, and a view turns that
// state into a colour. The last two tests use the fixture for its engine and check a slider limit
// and a logic gate instead.
constexpr float kStep = 0.01f;

class BindableButtonTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Frame(0.0f);
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    button = GameObject::Create("Button")->AddComponent<BindableButton>();
    button->AddListener([this] { ++clicks; });
    Frame(kStep);
  }
  // Adding a half rounds to the nearest frame count. Without it a quotient just under a whole
  // number, such as 0.49 / 0.01 in floats, could be cut to 48 frames and shift the timing checks.
  void Seconds(float s) {
    for (int i = 0, n = static_cast<int>(s / kStep + 0.5f); i < n; ++i) Frame(kStep);
  }
  void Press() { button->OnPointerDown(pointer); }
  void Release() { button->OnPointerUp(pointer); }

  PointerEventData pointer{nullptr};
  BindableButton* button = nullptr;
  int clicks = 0;
};

TEST_F(BindableButtonTest, AReleaseClicksStrictlyWithinHalfASecondOfRealTime) {
  Time::SetTimeScale(0.0f);  // pausing changes nothing
  struct Case {
    float held;
    int clicks;
  };
  // The window excludes its end: 49 steps still click, 50 do not. A hold of 0 runs no frame, so
  // press and release fall in the same instant and count as a click.
  for (Case c : {Case{0.0f, 1}, Case{0.49f, 1}, Case{0.5f, 0}, Case{0.8f, 0}}) {
    SCOPED_TRACE(c.held);
    // The listener adds to the fixture's counter across cases, so it has to start again from zero.
    clicks = 0;
    Press();
    Seconds(c.held);
    Release();
    EXPECT_EQ(clicks, c.clicks);
  }
}

TEST_F(BindableButtonTest, HoldingRepeatsTheClickAndTheReleaseAddsNone) {
  Time::SetTimeScale(0.0f);
  button->activateOnHold = true;
  // The button was enabled in SetUp, before the hold flag was set. Switching it off and on runs
  // its enabling again with the flag in place.
  button->SetEnabled(false);
  button->SetEnabled(true);
  Press();
  // The checks fall at 0.45, 0.55 and 1.0 s, at least 0.05 s away from the clicks at 0.5, 0.7 and
  // 0.9 s, so an error of one frame cannot change a count.
  Seconds(0.45f);
  EXPECT_EQ(clicks, 0);
  Seconds(0.1f);
  EXPECT_EQ(clicks, 1);  // at 0.5 s
  Seconds(0.45f);
  EXPECT_EQ(clicks, 3);  // at 0.7 and 0.9 s
  Release();
  EXPECT_EQ(clicks, 3);
  // One more second would hold several repeats at 0.2 s apart, so an unchanged count shows that
  // the release ended them.
  Seconds(1.0f);
  EXPECT_EQ(clicks, 3);
}

TEST_F(BindableButtonTest, DisabledOrHiddenNeverClicksButPressesStillToggle) {
  button->activateOnHold = true;
  button->SetEnabled(false);
  button->SetEnabled(true);
  for (bool hide : {false, true}) {
    SCOPED_TRACE(hide);
    // The second pass hides the button without enabling it first, so hiding is tested on top of
    // the disabled state.
    hide ? button->Hide() : button->Disable();
    ButtonState shown = hide ? ButtonState::Hidden : ButtonState::Disabled;
    EXPECT_EQ(button->state.Value(), shown);
    Press();
    // Pressed is set underneath, but its bit is lower than Disabled and Hidden, so the shown state
    // does not move.
    EXPECT_NE(static_cast<int>(button->activeStates) & static_cast<int>(ButtonState::Pressed), 0);
    EXPECT_EQ(button->state.Value(), shown);
    // A second is well past the first repeat at 0.5 s, so this covers the hold path. The quick
    // press below covers the release path, and OnSubmit and Click cover the two that need no
    // pointer.
    Seconds(1.0f);
    Release();
    EXPECT_EQ(static_cast<int>(button->activeStates) & static_cast<int>(ButtonState::Pressed), 0);
    Press();
    Release();
    BaseEventData submit(nullptr);
    button->OnSubmit(submit);
    button->Click();
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->interactable());
  }
  button->Enable();
  EXPECT_TRUE(button->interactable());
  // A total of exactly 1 also shows that none of the blocked clicks was kept for later.
  button->Click();
  EXPECT_EQ(clicks, 1);
}

TEST_F(BindableButtonTest, PointerEnterPressReleaseLeaveShowTheHighestFlag) {
  std::vector<ButtonState> shown;
  button->state.OnValueChanged.Add([&](ButtonState s) { shown.push_back(s); });
  button->OnPointerEnter(pointer);
  Press();
  Release();
  button->OnPointerExit(pointer);
  // Selected outranks Enabled and Pressed outranks both. The release therefore falls back to
  // Selected while the pointer is still over the button, and leaving falls back to Enabled.
  std::vector<ButtonState> expected = {ButtonState::Selected, ButtonState::Pressed, ButtonState::Selected,
                                       ButtonState::Enabled};
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(clicks, 1);
  // Hovering captured the event system's selection.
  EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), button->gameObject());
}

TEST_F(BindableButtonTest, AMoveWhilePressedEndsThePressAsAClick) {
  Press();
  // 0.2 s is inside the half-second window, so ending the press through a move counts as a click
  // just like a release.
  Seconds(0.2f);
  AxisEventData move(nullptr);
  button->OnMove(move);
  EXPECT_EQ(static_cast<int>(button->activeStates) & static_cast<int>(ButtonState::Pressed), 0);
  EXPECT_EQ(clicks, 1);
  button->OnMove(move);  // not pressed: nothing more
  EXPECT_EQ(clicks, 1);
}

TEST_F(BindableButtonTest, OverridesRaiseOnlyTheNewFlagsEvent) {
  std::vector<std::string> events;
  auto listen = [&](ButtonState s, const char* name) {
    // The name is captured by value because the parameter is gone once listen returns, long before
    // the event fires.
    button->AddListener(s, [&events, name](bool on) { events.push_back(std::string(name) + (on ? "+" : "-")); });
  };
  listen(ButtonState::Enabled, "enabled");
  listen(ButtonState::Disabled, "disabled");
  listen(ButtonState::Hidden, "hidden");
  button->Disable();
  button->Hide();
  // Going from Hidden to Enabled raises "enabled+" without a "hidden-": flags dropped by an
  // override are not announced.
  button->Enable(true);
  EXPECT_EQ(events, (std::vector<std::string>{"disabled+", "hidden+", "enabled+"}));
  EXPECT_EQ(button->state.Value(), ButtonState::Enabled);

  // Kept as it is: an unsupported flag clears every flag and leaves the
  // shown state stale until the next change.
  button->supportedStates = static_cast<ButtonState>(1 | 2 | 4 | 16);
  // The mask above leaves out 8, the bit of Disabled, so this request is for an unsupported flag.
  button->Disable();
  EXPECT_EQ(static_cast<int>(button->activeStates), 0);
  EXPECT_EQ(button->state.Value(), ButtonState::Enabled);
  EXPECT_TRUE(button->interactable());
  button->OnPointerEnter(pointer);
  EXPECT_EQ(button->state.Value(), ButtonState::Selected);

  // A listener belongs to a single flag. 3 joins two bits and 0 has none, so both are refused with
  // an exception.
  EXPECT_THROW(button->AddListener(static_cast<ButtonState>(3), [](bool) {}), std::out_of_range);
  EXPECT_THROW(button->AddListener(static_cast<ButtonState>(0), [](bool) {}), std::out_of_range);
}

TEST_F(BindableButtonTest, InteractableExactlyBelowDisabled) {
  button->Disable();
  EXPECT_FALSE(button->interactable());
  button->Enable();
  button->Press();  // Pressed (4) is below Disabled (8)
  EXPECT_TRUE(button->interactable());
  button->Hide();
  EXPECT_FALSE(button->interactable());
}

TEST_F(BindableButtonTest, TheViewTweensOnAnActiveObjectAndSetsAtOnceOnAnInactiveOne) {
  Time::SetTimeScale(0.0f);
  GameObject* g = button->gameObject();
  auto* image = g->AddComponent<Image>();
  image->color = Color(1, 1, 1, 1);
  auto* view = g->AddComponent<BindableButtonView>();
  view->bindAutomatically = true;
  // Enabled again so that the automatic binding set above takes effect.
  view->SetEnabled(false);
  view->SetEnabled(true);
  Color enabled;
  ASSERT_TRUE(view->TryGetStateColor(*image, ButtonState::Enabled, enabled));
  Color hidden;
  ASSERT_TRUE(view->TryGetStateColor(*image, ButtonState::Hidden, hidden));
  // If both states had the same colour, the later checks that the image has not yet reached the
  // hidden colour would mean nothing.
  ASSERT_NE(enabled, hidden);
  ASSERT_EQ(g->GetComponents<TweenGraphicColor>().size(), 1u);
  Seconds(0.2f);
  EXPECT_EQ(image->color, enabled);  // tweened in real time during the pause

  button->Hide();
  EXPECT_NE(image->color, hidden);
  // The tween is still running after 0.06 s and has arrived by 0.14 s, which brackets its length
  // without fixing it to a frame.
  Seconds(0.06f);
  EXPECT_NE(image->color, hidden);
  Seconds(0.08f);
  EXPECT_EQ(image->color, hidden);
  EXPECT_EQ(g->GetComponents<TweenGraphicColor>().size(), 1u);  // added once

  // State 0 has no colour: the graphics stay as they are.
  button->supportedStates = static_cast<ButtonState>(1 | 2 | 4 | 8);
  button->Hide();     // clears every flag, sets none
  button->Release();  // re-reads the highest flag: 0
  EXPECT_EQ(static_cast<int>(button->state.Value()), 0);
  Seconds(0.2f);
  EXPECT_EQ(image->color, hidden);

  button->supportedStates = static_cast<ButtonState>(31);
  button->Enable();
  g->SetActive(false);  // disabling on a deactivated object: Hidden at once
  EXPECT_EQ(image->color, hidden);
  view->buttonState.SetValue(ButtonState::Enabled);  // bound only while enabled
  EXPECT_EQ(image->color, hidden);
}

TEST_F(BindableButtonTest, ASoftLimitCapsAndLocksTheSlider) {
  GameObject* g = GameObject::Create("Volume");
  // The object stays inactive while the limit is set up, so the slider is already capped and
  // locked when activation enables the components.
  g->SetActive(false);
  auto* slider = g->AddComponent<Slider>();
  auto* bindable = g->AddComponent<BindableSlider>();
  bindable->hasSoftLimit = true;
  bindable->softLimit.SetValue(0.5f);
  g->SetActive(true);
  EXPECT_FALSE(slider->interactable());
  slider->SetValue(0.8f);  // a drag beyond the limit
  EXPECT_EQ(slider->value(), 0.5f);
  EXPECT_EQ(bindable->value.Value(), 0.5f);
  // A limit of 1 unlocks the slider, and 0.75 then passes unchanged from the bound value. Lowering
  // the limit to 0.25 pulls down the value already there, on both sides.
  bindable->softLimit.SetValue(1.0f);
  EXPECT_TRUE(slider->interactable());
  bindable->value.SetValue(0.75f);
  EXPECT_EQ(slider->value(), 0.75f);
  bindable->softLimit.SetValue(0.25f);
  EXPECT_EQ(slider->value(), 0.25f);
  EXPECT_EQ(bindable->value.Value(), 0.25f);
}

TEST_F(BindableButtonTest, TheLogicGateWaitsForAnInputToChange) {
  auto* gate = GameObject::Create("Gate")->AddComponent<BindableBoolLogicGate>();
  gate->comparison = LogicalComparison::Or;
  gate->input0.SetValue(true);  // before enabling too: the gate listens from the start
  EXPECT_TRUE(gate->output.Value());
  gate->SetEnabled(false);
  gate->input1.SetValue(true);
  gate->comparison = LogicalComparison::Xor;
  // Xor of true and true would be false, so an output that is still true shows the old Or result
  // was kept. The next changes give Xor(false, true) = true and Xor(false, false) = false.
  gate->SetEnabled(true);
  EXPECT_TRUE(gate->output.Value());  // nothing computed on enabling
  gate->input0.SetValue(false);
  EXPECT_TRUE(gate->output.Value());
  gate->input1.SetValue(false);
  EXPECT_FALSE(gate->output.Value());
}

}  // namespace
