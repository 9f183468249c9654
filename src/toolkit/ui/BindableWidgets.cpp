/*
 * Connects widgets and observables in both directions where the widget takes input, and one way
 * for text and colours. Changes to an observable arrive in the private On...Changed handlers
 * registered in DescribeType, or for the toggle in a direct subscription. Changes by the player
 * arrive through a widget listener added in OnEnable and removed in OnDisable. Dropdown and canvas
 * group also poll in Update for state they read from the object itself.
 */
#include "toolkit/ui/BindableWidgets.h"

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace {
// Returns the component of type T beside self, searching only while the cached handle is empty. If
// there is none the result is null and the next call searches again, so a widget added later is
// still found; callers must check for null.
template <class T>
T* Own(const Component& self, Handle<T>& cache) {
  if (!cache) cache = self.GetComponent<T>();
  return cache.Get();
}
}  // namespace

// ---- BindableToggle -----------------------------------------------------------

::Toggle* BindableToggle::toggle() { return Own(*this, toggle_); }

// Flips the observable, not the widget; the widget follows through the subscription made in
// OnEnable, hence only while enabled.
void BindableToggle::Toggle() { isChecked.SetValue(!isChecked.Value()); }

void BindableToggle::OnEnable() {
  // The two subscriptions form a loop, but what the widget would report back is the same value it
  // was just given.
  fromValue_ = isChecked.OnValueChanged.Add([this](bool v) {
    if (::Toggle* t = toggle()) t->SetIsOn(v);
  });
  if (::Toggle* t = toggle()) fromWidget_ = t->onValueChanged.AddListener([this](bool v) { isChecked.SetValue(v); });
}

void BindableToggle::OnDisable() {
  isChecked.OnValueChanged.Remove(fromValue_);
  // Reads the cached handle directly: if no widget was ever found, no listener exists, and a
  // search here would be pointless.
  if (::Toggle* t = toggle_.Get()) t->onValueChanged.RemoveListener(fromWidget_);
  fromValue_ = fromWidget_ = 0;
}

void BindableToggle::DescribeType(Reflect::TypeBuilder<BindableToggle>& t) {
  t.Base<Component>();
  t.Field("isChecked", &BindableToggle::isChecked);
  t.Method("Toggle", &BindableToggle::Toggle);
  t.Method("Invoke", &BindableToggle::Invoke);
}

void BindableToggleValue::DescribeType(Reflect::TypeBuilder<BindableToggleValue>& t) {
  t.Base<Component>();
  t.Field("isOn", &BindableToggleValue::isOn);
  // Registered under this name, it is also found by ClickOnBackButton on the same object.
  t.Method("OnClick", &BindableToggleValue::OnClick);
}

// ---- BindableSlider -----------------------------------------------------------

Slider* BindableSlider::slider() { return Own(*this, slider_); }

void BindableSlider::OnEnable() {
  BindableBehaviour::OnEnable();
  // Listening starts after the base has been enabled and, in OnDisable, stops before the base is
  // disabled, so slider changes caused by either base call don't come back through this listener.
  if (Slider* s = slider()) fromWidget_ = s->onValueChanged.AddListener([this](float v) { OnSliderChanged(v); });
}

void BindableSlider::OnDisable() {
  if (Slider* s = slider_.Get()) s->onValueChanged.RemoveListener(fromWidget_);
  fromWidget_ = 0;
  BindableBehaviour::OnDisable();
}

void BindableSlider::OnValueChanged(float v) {
  if (Slider* s = slider()) s->SetValue(v);
}

void BindableSlider::OnMaxValueChanged(float v) {
  // Without hasMaxValue the slider keeps its own authored maximum, whatever the observable holds.
  if (!hasMaxValue) return;
  if (Slider* s = slider()) s->maxValue = v;
}

void BindableSlider::OnSoftLimitChanged(float limit) {
  if (!hasSoftLimit) return;
  Slider* s = slider();
  if (!s) return;
  // Pulls the slider down when the limit drops below it: at 0.8 with a new limit of 0.6 it moves
  // to 0.6.
  if (s->value() > limit) s->SetValue(limit);
  // The lock compares with 1, not with the maximum. A limit of 0.6 locks the slider, while a limit
  // of 5 on a maximum of 10 caps it at 5 and leaves it usable.
  s->SetInteractable(limit >= 1.0f);
}

void BindableSlider::OnSliderChanged(float v) {
  // Caps the player's pick before it reaches the observable: 0.8 under a limit of 0.5 puts the
  // slider back to 0.5 and stores 0.5. The slider is corrected without notifying, as a
  // notification would enter this handler again.
  if (hasSoftLimit && v > softLimit.Value()) {
    v = softLimit.Value();
    if (Slider* s = slider()) s->SetValueWithoutNotify(v);
  }
  value.SetValue(v);
}

void BindableSlider::DescribeType(Reflect::TypeBuilder<BindableSlider>& t) {
  t.Base<BindableBehaviour>();
  t.Field("value", &BindableSlider::value);
  t.Field("hasMaxValue", &BindableSlider::hasMaxValue);
  t.Field("maxValue", &BindableSlider::maxValue);
  t.Field("hasSoftLimit", &BindableSlider::hasSoftLimit);
  t.Field("softLimit", &BindableSlider::softLimit);
  t.Method("OnValueChanged", &BindableSlider::OnValueChanged, Reflect::Access::Private);
  t.Method("OnMaxValueChanged", &BindableSlider::OnMaxValueChanged, Reflect::Access::Private);
  t.Method("OnSoftLimitChanged", &BindableSlider::OnSoftLimitChanged, Reflect::Access::Private);
}

// ---- BindableDropdown ---------------------------------------------------------

Dropdown* BindableDropdown::dropdown() { return Own(*this, dropdown_); }

void BindableDropdown::OnEnable() {
  BindableBehaviour::OnEnable();
  if (Dropdown* d = dropdown()) fromWidget_ = d->onValueChanged.AddListener([this](int v) { index.SetValue(v); });
}

void BindableDropdown::OnDisable() {
  if (Dropdown* d = dropdown_.Get()) d->onValueChanged.RemoveListener(fromWidget_);
  fromWidget_ = 0;
  BindableBehaviour::OnDisable();
}

// Records the child count with the list closed, as the baseline for Update. With 3 children at the
// start, a fourth means open, so other children must not be added to the dropdown afterwards.
void BindableDropdown::Start() { childCount_ = dropdown() ? dropdown()->gameObject()->childCount() : 0; }

void BindableDropdown::Update() {
  if (Dropdown* d = dropdown()) isOpen.SetValue(d->gameObject()->childCount() > childCount_);
}

void BindableDropdown::OnIndexChanged(int v) {
  Dropdown* d = dropdown();
  if (!d) return;
  d->SetValue(v);
  // Refreshed explicitly so the caption matches the options even when the index itself is
  // unchanged.
  d->RefreshShownValue();
}

void BindableDropdown::Open() {
  // isOpen is as old as the last Update, so a Close in the same frame as this Open still sees the
  // list as closed and does nothing.
  if (Dropdown* d = dropdown(); d && !isOpen.Value()) d->Show();
}

void BindableDropdown::Close() {
  if (Dropdown* d = dropdown(); d && isOpen.Value()) d->Hide();
}

// Without a dropdown the count is 0, the same as for an empty list of options.
int BindableDropdown::Count() { return dropdown() ? static_cast<int>(dropdown()->options.size()) : 0; }

void BindableDropdown::DescribeType(Reflect::TypeBuilder<BindableDropdown>& t) {
  t.Base<BindableBehaviour>();
  t.Field("index", &BindableDropdown::index);
  t.Field("isOpen", &BindableDropdown::isOpen);
  t.Method("Open", &BindableDropdown::Open);
  t.Method("Close", &BindableDropdown::Close);
  t.Method("OnIndexChanged", &BindableDropdown::OnIndexChanged, Reflect::Access::Private);
}

// ---- BindableInputField / BindableText / BindableGraphicColor --------------------

InputField* BindableInputField::field() { return Own(*this, field_); }

void BindableInputField::OnEnable() {
  BindableBehaviour::OnEnable();
  if (InputField* f = field())
    fromWidget_ = f->onEndEdit.AddListener([this](const std::string& text) { value.SetValue(text); });
}

void BindableInputField::OnDisable() {
  // Uses the cached handle, like the other widgets, and unsubscribes before the base is disabled.
  if (InputField* f = field_.Get()) f->onEndEdit.RemoveListener(fromWidget_);
  fromWidget_ = 0;
  BindableBehaviour::OnDisable();
}

void BindableInputField::OnValueChanged(const std::string& v) {
  if (InputField* f = field()) f->SetText(v);
}

void BindableInputField::DescribeType(Reflect::TypeBuilder<BindableInputField>& t) {
  t.Base<BindableBehaviour>();
  t.Field("value", &BindableInputField::value);
  t.Method("OnValueChanged", &BindableInputField::OnValueChanged, Reflect::Access::Private);
}

void BindableText::OnContentChanged(const std::string& v) {
  // With no Text on this object the string stays in the observable only, and the search is
  // repeated at the next change.
  if (Text* label = Own(*this, label_)) label->text = v;
}

void BindableText::DescribeType(Reflect::TypeBuilder<BindableText>& t) {
  t.Base<BindableBehaviour>();
  t.Field("content", &BindableText::content);
  t.Method("OnContentChanged", &BindableText::OnContentChanged, Reflect::Access::Private);
}

void BindableGraphicColor::OnValueChanged(const Color& v) {
  if (Graphic* g = Own(*this, graphic_)) g->color = v;
}

void BindableGraphicColor::DescribeType(Reflect::TypeBuilder<BindableGraphicColor>& t) {
  t.Base<BindableBehaviour>();
  t.Field("value", &BindableGraphicColor::value);
  t.Method("OnValueChanged", &BindableGraphicColor::OnValueChanged, Reflect::Access::Private);
}

// ---- BindableCanvasGroup / BindableColorBlend -------------------------------------

CanvasGroup* BindableCanvasGroup::group() { return Own(*this, group_); }

void BindableCanvasGroup::OnAlphaChanged(float v) {
  if (CanvasGroup* g = group()) g->alpha = v;
}

void BindableCanvasGroup::Update() {
  // Reading back lets alpha changes made directly on the group, such as by an animation, reach
  // listeners of the observable.
  if (CanvasGroup* g = group()) alpha.SetValue(g->alpha);
}

void BindableCanvasGroup::OnValidate() {
  BindableBehaviour::OnValidate();
  // Kept off because alpha starts at 0: applying it on enabling could hide the group before Update
  // has read the real alpha. Set after the base call so that the base can't have the last word.
  invokeImmediately = false;
}

void BindableCanvasGroup::DescribeType(Reflect::TypeBuilder<BindableCanvasGroup>& t) {
  t.Base<BindableBehaviour>();
  t.Field("alpha", &BindableCanvasGroup::alpha);
  t.Method("OnAlphaChanged", &BindableCanvasGroup::OnAlphaChanged, Reflect::Access::Private);
}

void BindableColorBlend::Awake() {
  // Taken once, so target must be assigned by now; otherwise the blend starts from transparent
  // black.
  if (Graphic* g = target.Get()) baseColor_ = g->color;
}

void BindableColorBlend::OnBlendRatioChanged(float r) {
  // Computed from the stored base rather than the present colour, so repeated ratios don't add up.
  // A channel of 0.2 blending to 1.0 gives 0.4 at ratio 0.25; ratios outside 0 to 1 act as the
  // nearer end.
  if (Graphic* g = target.Get()) g->color = baseColor_ + (blendColor - baseColor_) * Mathf::Clamp01(r);
}

void BindableColorBlend::DescribeType(Reflect::TypeBuilder<BindableColorBlend>& t) {
  t.Base<BindableBehaviour>();
  t.Field("target", &BindableColorBlend::target);
  t.Field("blendColor", &BindableColorBlend::blendColor);
  t.Field("blendRatio", &BindableColorBlend::blendRatio);
  t.Method("OnBlendRatioChanged", &BindableColorBlend::OnBlendRatioChanged, Reflect::Access::Private);
}

REGISTER_TYPE(BindableToggle)
REGISTER_TYPE(BindableToggleValue)
REGISTER_TYPE(BindableSlider)
REGISTER_TYPE(BindableDropdown)
REGISTER_TYPE(BindableInputField)
REGISTER_TYPE(BindableText)
REGISTER_TYPE(BindableGraphicColor)
REGISTER_TYPE(BindableCanvasGroup)
REGISTER_TYPE(BindableColorBlend)
