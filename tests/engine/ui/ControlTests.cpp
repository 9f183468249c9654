// Controls driven by synthetic input: buttons, toggles in a group, sliders,
// dropdowns and input fields.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UiFixture.h"

// The count stays at 1 through every refused click, so each step checks one condition on its own.
// Conditions are restored before the next step, or a later refusal would prove nothing.
TEST_F(UiTest, AButtonClicksOnlyWhenPressedAndReleasedOverItWhileInteractable) {
  auto* button = Widget<Button>("Play", {400, 300}, {160, 40});
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  Click({400, 300});
  EXPECT_EQ(clicks, 1);
  Press({400, 300});
  // The button spans x from 320 to 480, so the release at 700 is outside it and the press does not
  // become a click.
  Release({700, 300});
  EXPECT_EQ(clicks, 1);
  Click({400, 300}, 1);  // the secondary button does not click
  EXPECT_EQ(clicks, 1);
  button->SetInteractable(false);
  Click({400, 300});
  EXPECT_EQ(clicks, 1);
  button->SetInteractable(true);
  // The group sits on the canvas, above the button, and blocks it although the button's own flag
  // is on again.
  auto* group = canvas->gameObject()->AddComponent<CanvasGroup>();
  group->interactable = false;
  Click({400, 300});
  EXPECT_EQ(clicks, 1);
  group->interactable = true;
  // Submitting the selected button clicks it too.
  events->SetSelectedGameObject(button->gameObject());
  // Submit goes to the selected object, which is why the button is selected first.
  Submit();
  EXPECT_EQ(clicks, 2);
}

TEST_F(UiTest, AButtonTintsItsGraphicByState) {
  auto* button = Widget<Button>("Play", {400, 300}, {160, 40});
  Graphic* g = button->targetGraphic.Get();
  ASSERT_NE(g, nullptr);
  // With no fade the tint jumps to its target, so each state can be compared exactly.
  button->colors.fadeDuration = 0.0f;
  Frame();
  EXPECT_EQ(g->tint(), button->colors.normalColor);
  MoveMouse({400, 300});
  EXPECT_EQ(g->tint(), button->colors.highlightedColor);
  Press({400, 300});
  EXPECT_EQ(g->tint(), button->colors.pressedColor);
  Release({400, 300});
  // The pointer is still over the button, but the press selected it, and the selected colour wins
  // over the highlighted one.
  EXPECT_EQ(g->tint(), button->colors.selectedColor);
  button->SetInteractable(false);
  Frame();
  EXPECT_EQ(g->tint(), button->colors.disabledColor);
  // Changing the colours shows the new one through the transition.
  button->colors.disabledColor = Color::red();
  Frame();
  EXPECT_EQ(g->tint(), Color::red());
  // The tint fades over the fade duration in real time.
  button->colors.fadeDuration = 0.1f;
  // The fade starts from the disabled colour: it is still under way after two frames and over
  // after twelve.
  button->SetInteractable(true);
  Frames(2);
  EXPECT_NE(g->tint(), button->colors.selectedColor);
  Frames(10);
  EXPECT_EQ(g->tint(), button->colors.selectedColor);  // it kept the selection
}

TEST_F(UiTest, TogglesInAGroupKeepOneOn) {
  auto* group = canvas->gameObject()->AddComponent<ToggleGroup>();
  std::vector<Toggle*> toggles;
  std::vector<int> changes(3, 0);
  for (int i = 0; i < 3; ++i) {
    auto* t = Widget<Toggle>("T" + std::to_string(i), {100.0f + 150.0f * static_cast<float>(i), 100}, {100, 100});
    // The state is set before the toggle joins the group and before the listener is added, so the
    // group starts with one toggle on and the counters at zero.
    t->SetIsOnWithoutNotify(i == 0);
    t->SetGroup(group);
    // The index is captured by value because the loop variable is gone by the time the listener
    // runs.
    t->onValueChanged.AddListener([&changes, i](bool) { ++changes[static_cast<size_t>(i)]; });
    toggles.push_back(t);
  }
  Frame();
  // The toggles are centred at x = 100, 250 and 400, so this hits the second. It turns on and the
  // first turns off, and each reports one change.
  Click({250, 100});
  EXPECT_FALSE(toggles[0]->isOn());
  EXPECT_TRUE(toggles[1]->isOn());
  EXPECT_EQ(changes, (std::vector<int>{1, 1, 0}));
  // The one that is on cannot be clicked off...
  Click({250, 100});
  EXPECT_TRUE(toggles[1]->isOn());
  EXPECT_EQ(changes, (std::vector<int>{1, 1, 0}));
  // ...unless the group allows it.
  group->allowSwitchOff = true;
  Click({250, 100});
  EXPECT_FALSE(group->AnyTogglesOn());
  // Hidden toggles stay in the group, in the order they joined.
  toggles[2]->gameObject()->SetActive(false);
  // Compares the pointers in order, so a group that dropped or moved the hidden toggle would fail.
  EXPECT_EQ(group->toggles(), toggles);
}

namespace {

// Plain pointers for the tests to inspect; the objects themselves hang under the canvas.
struct SliderParts {
  Slider* slider;
  RectTransform* fill;
  RectTransform* handle;
};

// Builds a track 200 wide around x = 400, so it runs from 300 to 500 and positions convert to
// values by (x - 300) / 200. Fill and handle each sit in an area stretched over the whole track.
SliderParts MakeSlider(GameObject& canvas) {
  RectTransform* root = UiElement(canvas, "Slider", {400, 300}, {200, 20});
  root->gameObject()->AddComponent<Image>();  // the track, which takes the presses
  auto* slider = root->gameObject()->AddComponent<Slider>();
  RectTransform* fillArea = UiElement(*root->gameObject(), "Fill Area", {}, {});
  fillArea->SetPlacement({0, 0}, {1, 1}, {0, 0}, {0, 0});
  RectTransform* fill = UiElement(*fillArea->gameObject(), "Fill", {}, {});
  fill->SetPlacement({0, 0}, {0, 1}, {0, 0}, {0, 0});
  fill->gameObject()->AddComponent<Image>();
  RectTransform* area = UiElement(*root->gameObject(), "Handle Slide Area", {}, {});
  // The area has no inset, so the handle's centre can reach both ends of the track.
  area->SetPlacement({0, 0}, {1, 1}, {0, 0}, {0, 0});
  RectTransform* handle = UiElement(*area->gameObject(), "Handle", {}, {});
  // The handle is 20 wide and as high as its area; its place along the track follows the value.
  handle->SetPlacement({0, 0}, {0, 1}, {0, 0}, {20, 0});
  handle->gameObject()->AddComponent<Image>();
  slider->fillRect = fill;
  slider->handleRect = handle;
  // State tints go to the handle, not to the track image on the slider's own object.
  slider->targetGraphic = handle->GetComponent<Image>();
  return {slider, fill, handle};
}

}  // namespace

TEST_F(UiTest, ASliderFollowsPressesAndDrags) {
  SliderParts s = MakeSlider(*canvas->gameObject());
  std::vector<float> reported;
  s.slider->onValueChanged.AddListener([&](float v) { reported.push_back(v); });
  Press({350, 300});  // a quarter along the track
  EXPECT_NEAR(s.slider->value(), 0.25f, 1e-4f);
  MoveMouse({450, 300});
  EXPECT_NEAR(s.slider->value(), 0.75f, 1e-4f);
  // The pointer is far beyond the track's end at 500; the drag goes on and the value stops at the
  // maximum.
  MoveMouse({900, 300});
  EXPECT_EQ(s.slider->value(), 1.0f);
  Release({900, 300});
  // One report each for the press and the two moves. The release happens where the last move ended
  // and changes nothing.
  EXPECT_EQ(reported.size(), 3u);
  EXPECT_NEAR(s.fill->WorldRect().xMax(), 500.0f, 1e-3f);
  EXPECT_NEAR(s.handle->WorldRect().center().x, 500.0f, 1e-3f);

  // Whole numbers and the right-to-left direction.
  s.slider->maxValue = 10;
  // Rounds the value to whole steps, within the new range of 0 to 10.
  s.slider->wholeNumbers = true;
  s.slider->direction = Slider::Direction::RightToLeft;
  // (500 - 367) / 200 = 0.665, times 10 is 6.65, which rounds to 7.
  Click({367, 300});  // a third from the left is two thirds from the right
  EXPECT_EQ(s.slider->value(), 7.0f);
  Frame();
  // The handle stands at the rounded value, not under the pointer: 500 - 0.7 * 200 = 360.
  EXPECT_NEAR(s.handle->WorldRect().center().x, 360.0f, 1e-3f);
}

TEST_F(UiTest, ASliderStepsWithMovesAlongItsAxis) {
  SliderParts s = MakeSlider(*canvas->gameObject());
  s.slider->SetValue(0.5f);
  // Stick moves go to the selected object, so the slider has to be selected.
  events->SetSelectedGameObject(s.slider->gameObject());
  // One move changes the value by a tenth of the range: 0.5 to 0.6 here, then back through 0.5 to
  // 0.4.
  Stick({1, 0});
  EXPECT_NEAR(s.slider->value(), 0.6f, 1e-4f);
  Stick({-1, 0});
  Stick({-1, 0});
  EXPECT_NEAR(s.slider->value(), 0.4f, 1e-4f);
}

namespace {

struct DropdownParts {
  Dropdown* dropdown;
  Text* caption;
};

// Builds a dropdown with its caption and a hidden template holding one sample item. The root is 30
// high around y = 500, so its lower edge is at 485, where the list begins.
DropdownParts MakeDropdown(GameObject& canvas) {
  RectTransform* root = UiElement(canvas, "Quality", {400, 500}, {200, 30});
  root->gameObject()->AddComponent<Image>();
  auto* dropdown = root->gameObject()->AddComponent<Dropdown>();
  RectTransform* label = UiElement(*root->gameObject(), "Label", {100, 15}, {200, 30});
  auto* caption = label->gameObject()->AddComponent<Text>();
  // The list hangs below the dropdown, its items from its top edge down.
  RectTransform* tmpl = UiElement(*root->gameObject(), "Template", {}, {});
  // With the pivot on the top edge and the anchors on the root's lower edge, the list grows
  // downwards; 90 units hold three items of 30.
  tmpl->SetPivot({0.5f, 1});
  tmpl->SetPlacement({0, 0}, {1, 0}, {0, 0}, {0, 90});
  tmpl->gameObject()->AddComponent<Image>();
  RectTransform* item = UiElement(*tmpl->gameObject(), "Item", {}, {});
  // Pivot and anchors are both at the top, so the first item starts at the top edge of the list.
  item->SetPivot({0.5f, 1});
  item->SetPlacement({0, 1}, {1, 1}, {0, 0}, {0, 30});
  item->gameObject()->AddComponent<Image>();
  item->gameObject()->AddComponent<Toggle>();
  RectTransform* itemLabel = UiElement(*item->gameObject(), "Item Label", {100, 15}, {200, 30});
  dropdown->itemText = itemLabel->gameObject()->AddComponent<Text>();
  // The template is a pattern for the list and must not show or take clicks itself, so it is
  // switched off once it is complete.
  tmpl->gameObject()->SetActive(false);
  dropdown->templateRect = tmpl;
  dropdown->captionText = caption;
  dropdown->AddOptions({"Low", "Medium", "High"});
  return {dropdown, caption};
}

}  // namespace

TEST_F(UiTest, ADropdownOpensItsListAndTakesTheChosenItem) {
  DropdownParts d = MakeDropdown(*canvas->gameObject());
  // Counted before opening, so that the open list shows up as exactly one more child.
  int children = d.dropdown->gameObject()->childCount();
  std::vector<int> reported;
  d.dropdown->onValueChanged.AddListener([&](int v) { reported.push_back(v); });
  Frame();
  EXPECT_EQ(d.caption->text, "Low");
  Click({400, 500});
  ASSERT_TRUE(d.dropdown->IsExpanded());
  EXPECT_EQ(d.dropdown->gameObject()->childCount(), children + 1);
  // Items stack down from the template's: Low at 470, Medium at 440, High at 410.
  Click({400, 410});
  EXPECT_EQ(d.dropdown->value(), 2);
  EXPECT_EQ(reported, std::vector<int>{2});
  EXPECT_EQ(d.caption->text, "High");
  EXPECT_FALSE(d.dropdown->IsExpanded());
  // The dropdown counts as closed straight after the click, but the list object is only expected
  // to be gone after a frame.
  Frame();
  EXPECT_EQ(d.dropdown->gameObject()->childCount(), children);

  // A click beside the list closes it without a choice; so does cancel.
  Click({400, 500});
  ASSERT_TRUE(d.dropdown->IsExpanded());
  // Far from both the dropdown and its list, so nothing is chosen.
  Click({50, 50});
  EXPECT_FALSE(d.dropdown->IsExpanded());
  // Submit opens the list only on the selected object.
  events->SetSelectedGameObject(d.dropdown->gameObject());
  Submit();
  ASSERT_TRUE(d.dropdown->IsExpanded());
  // Set directly on the input, so a frame has to run before the dropdown can react.
  input().cancel = true;
  Frame();
  EXPECT_FALSE(d.dropdown->IsExpanded());
  // Neither way of closing the list added a report to the one from the earlier choice.
  EXPECT_EQ(reported, std::vector<int>{2});
}

namespace {

// Builds a field with an image behind it and a child text, which the field fills with what it
// shows.
InputField* MakeField(GameObject& canvas) {
  RectTransform* root = UiElement(canvas, "Name", {400, 300}, {300, 40});
  root->gameObject()->AddComponent<Image>();
  auto* field = root->gameObject()->AddComponent<InputField>();
  RectTransform* label = UiElement(*root->gameObject(), "Text", {150, 20}, {280, 30});
  field->textComponent = label->gameObject()->AddComponent<Text>();
  return field;
}

}  // namespace

TEST_F(UiTest, AnInputFieldTakesTypedTextItsContentTypeAllows) {
  InputField* field = MakeField(*canvas->gameObject());
  field->contentType = InputField::ContentType::IntegerNumber;
  field->characterLimit = 4;
  std::vector<std::string> ended;
  field->onEndEdit.AddListener([&](std::string s) { ended.push_back(s); });
  Click({400, 300});
  ASSERT_TRUE(field->isFocused());
  // The leading minus is kept, the letter and the second minus are dropped, and the limit of 4
  // counts the minus, so the final 4 no longer fits and -123 remains.
  input().typedText = "-12a-34";
  Frame();
  EXPECT_EQ(field->text(), "-123");
  // The keys act in the order listed: Backspace removes the 3, Home goes to the start and Delete
  // removes the minus, leaving 12.
  input().keysPressed = {UiKey::Backspace, UiKey::Home, UiKey::Delete};
  Frame();
  EXPECT_EQ(field->text(), "12");
  EXPECT_EQ(field->textComponent->text, "12");
  // Return ends the edit, which drops the focus and reports the final text once.
  input().keysPressed = {UiKey::Return};
  Frame();
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ended, std::vector<std::string>{"12"});
  // Escape throws the edit away.
  field->ActivateInputField();
  input().typedText = "99";
  // The typed text gets a frame of its own, so there is an edit to discard when Escape arrives.
  Frame();
  input().keysPressed = {UiKey::Escape};
  Frame();
  // The text is back to what it was when the field was activated.
  EXPECT_EQ(field->text(), "12");
  EXPECT_EQ(ended.back(), "12");
}

TEST_F(UiTest, APasswordFieldShowsStars) {
  InputField* field = MakeField(*canvas->gameObject());
  field->contentType = InputField::ContentType::Password;
  field->SetText("secret");
  Frame();
  // One star for each of the six letters; the masking appears in the text component, which is what
  // gets drawn.
  EXPECT_EQ(field->textComponent->text, "******");
}
