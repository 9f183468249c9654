/*
 * A collection of small, independent interface components. Some run a routine or a single
 * adjustment from Start, some subscribe to a control in OnEnable and drop the subscription in
 * OnDisable, and others only offer a method, registered by name in DescribeType, for something
 * else to call. References to other objects are handles checked before use, so a missing target
 * turns the action into a no-op instead of a crash.
 */
#include "toolkit/ui/ToggleWidgets.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/io/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Templates.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "foundation/util/Localization.h"
#include "toolkit/tween/TransformTweens.h"
#include "toolkit/tween/UiTweens.h"

namespace {
// Accepts null, so callers can pass the result of a handle's Get() without checking it.
void SetText(Text* label, const std::string& text) {
  if (label) label->text = text;
}
}  // namespace

// ToggleText, ToggleImage

void ToggleText::Start() {
  // A label that is already set wins; the lookup on the same object only fills the gap.
  if (!label.IsAlive()) label = GetComponent<Text>();
  StartRoutine(Alternate());
}

Routine ToggleText::Alternate() {
  // Ends for good at the first step that finds the component disabled.
  showingA = false;  // textB comes first
  // The flag is read once per step, so disabling and re-enabling the component between two steps
  // goes unnoticed.
  while (enabled()) {
    SetText(label.Get(), showingA ? textA : textB);
    co_await WaitForSeconds(toggleTime);
    showingA = !showingA;
  }
}

void ToggleText::DescribeType(Reflect::TypeBuilder<ToggleText>& t) {
  t.Base<Component>();
  t.Field("textA", &ToggleText::textA);
  t.Field("textB", &ToggleText::textB);
  t.Field("toggleTime", &ToggleText::toggleTime);
}

void ToggleImage::Start() { StartRoutine(Alternate()); }

Routine ToggleImage::Alternate() {
  // Starts with spriteA, whereas ToggleText starts with its second text.
  showingA = true;
  while (enabled()) {
    // The image is looked up at each step, so one added or removed while the routine runs is
    // handled.
    if (auto* image = GetComponent<Image>()) image->sprite = showingA ? spriteA : spriteB;
    co_await WaitForSeconds(toggleTime);
    showingA = !showingA;
  }
}

void ToggleImage::DescribeType(Reflect::TypeBuilder<ToggleImage>& t) {
  t.Base<Component>();
  t.Field("spriteA", &ToggleImage::spriteA);
  t.Field("spriteB", &ToggleImage::spriteB);
  t.Field("toggleTime", &ToggleImage::toggleTime);
}

// OnOffToggle

void OnOffToggle::Awake() { toggle = GetComponent<Toggle>(); }

void OnOffToggle::OnEnable() {
  Toggle* t = toggle.Get();
  if (!t) return;
  token_ = t->onValueChanged.AddListener([this](bool on) { Apply(on); });
  // The listener hears only later changes, so the current state is applied here; this also catches
  // up with changes made while the component was disabled.
  Apply(t->isOn());
}

void OnOffToggle::OnDisable() {
  if (Toggle* t = toggle.Get()) t->onValueChanged.RemoveListener(token_);
  token_ = 0;
}

// The two graphics are always set to opposite states, and either may be left unset.
void OnOffToggle::Apply(bool on) {
  if (Graphic* g = onGraphic.Get()) g->SetEnabled(on);
  if (Graphic* g = offGraphic.Get()) g->SetEnabled(!on);
}

void OnOffToggle::DescribeType(Reflect::TypeBuilder<OnOffToggle>& t) {
  t.Base<Component>();
  t.Field("onGraphic", &OnOffToggle::onGraphic);
  t.Field("offGraphic", &OnOffToggle::offGraphic);
}

// ToggleCameraControlNotification

void ToggleCameraControlNotification::Start() { StartRoutine(Initialize()); }

// Until the end of the first frame OnToggleChanged ignores its calls, so a value set while the
// scene is starting shows no notice. The flag is never cleared again, so later disabling doesn't
// bring the delay back.
Routine ToggleCameraControlNotification::Initialize() {
  co_await WaitForEndOfFrame();
  initialized = true;
}

void ToggleCameraControlNotification::OnToggleChanged(bool automatic) {
  if (!initialized) return;
  // The localised text is in the label before the fade starts, so the notice never fades in with
  // the previous wording.
  SetText(label.Get(), StringHelpers::Format(Localization::Get(automatic ? automaticCamera : manualCamera),
                                             StringHelpers::FormattingOptions::None, stringCase));
  if (TweenGraphicAlpha* t = tweenGraphicAlpha.Get()) t->Play(true, TweenBase::Direction::Forward);
}

// Empties the label so that enabling the object again doesn't show the last notice.
void ToggleCameraControlNotification::OnDisable() { SetText(label.Get(), std::string()); }

void ToggleCameraControlNotification::DescribeType(Reflect::TypeBuilder<ToggleCameraControlNotification>& t) {
  t.Base<Component>();
  t.Field("tweenGraphicAlpha", &ToggleCameraControlNotification::tweenGraphicAlpha);
  t.Field("label", &ToggleCameraControlNotification::label);
  t.Field("automaticCamera", &ToggleCameraControlNotification::automaticCamera);
  t.Field("manualCamera", &ToggleCameraControlNotification::manualCamera);
  t.Field("stringCase", &ToggleCameraControlNotification::stringCase);
  t.Method("OnToggleChanged", &ToggleCameraControlNotification::OnToggleChanged);
}

// ToggleNotification, ToggleBehaviour, ToggleNode

void ToggleNotification::OnValueChanged(bool v) {
  // There is no start-up delay here, unlike in ToggleCameraControlNotification: each call shows a
  // notice, the first included.
  SetText(label.Get(), StringHelpers::Format(Localization::Get(v ? textTrue : textFalse),
                                             StringHelpers::FormattingOptions::NonBreakingSpace, stringCase));
  if (TweenGraphicAlpha* t = tweenGraphicAlpha.Get()) t->Play(true, TweenBase::Direction::Forward);
}

void ToggleNotification::DescribeType(Reflect::TypeBuilder<ToggleNotification>& t) {
  t.Base<BindableBehaviour>();
  t.Field("tweenGraphicAlpha", &ToggleNotification::tweenGraphicAlpha);
  t.Field("label", &ToggleNotification::label);
  t.Field("textTrue", &ToggleNotification::textTrue);
  t.Field("textFalse", &ToggleNotification::textFalse);
  t.Field("stringCase", &ToggleNotification::stringCase);
  t.Field("value", &ToggleNotification::value);
  t.Method("OnValueChanged", &ToggleNotification::OnValueChanged, Reflect::Access::Private);
}

void ToggleBehaviour::OnIsEnabledChanged(bool v) {
  // Comparing with != flips the value when invert is set: true with invert gives disabled, false
  // with invert gives enabled.
  if (Component* c = target.Get()) c->SetEnabled(v != invert);
}

void ToggleBehaviour::DescribeType(Reflect::TypeBuilder<ToggleBehaviour>& t) {
  t.Base<BindableBehaviour>();
  t.Field("target", &ToggleBehaviour::target);
  t.Field("invert", &ToggleBehaviour::invert);
  t.Field("isEnabled", &ToggleBehaviour::isEnabled);
  t.Method("OnIsEnabledChanged", &ToggleBehaviour::OnIsEnabledChanged, Reflect::Access::Private);
}

void ToggleNode::OnIsEnabledChanged(bool v) {
  // The same inversion as in ToggleBehaviour, but applied to a whole game object instead of a
  // single component.
  if (GameObject* g = target.Get()) g->SetActive(v != invert);
}

void ToggleNode::DescribeType(Reflect::TypeBuilder<ToggleNode>& t) {
  t.Base<BindableBehaviour>();
  t.Field("target", &ToggleNode::target);
  t.Field("invert", &ToggleNode::invert);
  t.Field("isEnabled", &ToggleNode::isEnabled);
  t.Method("OnIsEnabledChanged", &ToggleNode::OnIsEnabledChanged, Reflect::Access::Private);
}

// Click helpers

void ToggleNodeOnClick::OnClick() {
  // Flips the object's own flag, so a click still counts when an inactive parent keeps the object
  // hidden.
  if (GameObject* g = target.Get()) g->SetActive(!g->activeSelf());
}

void ToggleNodeOnClick::DescribeType(Reflect::TypeBuilder<ToggleNodeOnClick>& t) {
  t.Base<Component>();
  t.Field("target", &ToggleNodeOnClick::target);
  t.Method("OnClick", &ToggleNodeOnClick::OnClick);
}

// The button is found on the same object at start and isn't a registered field, so it can't be
// assigned from authored data.
void ToggleButtonOnClick::Start() { button = GetComponent<Button>(); }

void ToggleButtonOnClick::OnClick() {
  if (Button* b = button.Get()) b->SetInteractable(!b->interactable());
}

void ToggleButtonOnClick::DescribeType(Reflect::TypeBuilder<ToggleButtonOnClick>& t) {
  t.Base<Component>();
  t.Method("OnClick", &ToggleButtonOnClick::OnClick);
}

void RegisterWithToggleGroup::OnEnable() {
  // Both ends are checked here and again in OnDisable, since either object may be destroyed before
  // this one.
  if (toggleGroup.IsAlive() && toggle.IsAlive()) toggleGroup->RegisterToggle(*toggle);
}

void RegisterWithToggleGroup::OnDisable() {
  if (toggleGroup.IsAlive() && toggle.IsAlive()) toggleGroup->UnregisterToggle(*toggle);
}

void RegisterWithToggleGroup::OnValidate() {
  // A group that is already assigned is never replaced; only an empty field is filled from the
  // parents.
  if (toggleGroup.IsAlive()) return;
  if (auto* group = GetComponentInParent<ToggleGroup>(true)) {
    toggleGroup = group;
    Log::Info("No toggle group found on {0}.RegisterWithToggleGroup, found and assigned from parent {1}",
              gameObject()->name(), group->gameObject()->name());
  } else {
    Log::Warning("No toggle group found on {0}.RegisterWithToggleGroup", gameObject()->name());
  }
}

void RegisterWithToggleGroup::DescribeType(Reflect::TypeBuilder<RegisterWithToggleGroup>& t) {
  t.Base<Component>();
  t.Field("toggleGroup", &RegisterWithToggleGroup::toggleGroup);
  t.Field("toggle", &RegisterWithToggleGroup::toggle);
}

void RemoveOnClick::OnEnable() {
  // Remembers which button was subscribed to, so OnDisable removes the listener from that one even
  // if the button field has been changed in the meantime.
  subscribed_ = button;
  // A click destroys the object that holds this component, which need not be the button's own
  // object.
  if (Button* b = subscribed_.Get()) token_ = b->onClick.AddListener([this] { Object::Destroy(gameObject()); });
}

void RemoveOnClick::OnDisable() {
  if (Button* b = subscribed_.Get()) b->onClick.RemoveListener(token_);
  subscribed_ = nullptr;
  token_ = 0;
}

void RemoveOnClick::DescribeType(Reflect::TypeBuilder<RemoveOnClick>& t) {
  t.Base<Component>();
  t.Field("button", &RemoveOnClick::button);
}

// Real time is used at both ends of the press, so a paused or slowed game doesn't alter what
// counts as a click.
void PressProxy::OnPointerDown(PointerEventData&) { lastPressTime = Time::realtimeSinceStartup(); }

void PressProxy::OnPointerUp(PointerEventData& e) {
  // Fires only when the event names no living pressed object and the release comes in less than
  // kClickTime after the press; a release exactly at the limit doesn't count.
  if (!e.pointerPress.IsAlive() && Time::realtimeSinceStartup() - lastPressTime < kClickTime) onClicked.Invoke();
}

void PressProxy::DescribeType(Reflect::TypeBuilder<PressProxy>& t) {
  t.Base<Component>();
  t.Field("onClicked", &PressProxy::onClicked);
}

void ResetColorOnClick::Start() {
  // The colour is captured once, so later changes to the graphic don't alter what OnClick
  // restores.
  if (Graphic* g = target.Get()) color = g->color;
}

void ResetColorOnClick::OnClick() {
  if (Graphic* g = target.Get()) g->color = color;
}

void ResetColorOnClick::DescribeType(Reflect::TypeBuilder<ResetColorOnClick>& t) {
  t.Base<Component>();
  t.Field("target", &ResetColorOnClick::target);
  t.Method("OnClick", &ResetColorOnClick::OnClick);
}

// Formatting and layout fixes

void TextFormatter::Start() {
  // Formats the text found at start, once; text assigned later stays as it is written.
  if (Text* l = text.Get()) l->text = StringHelpers::Format(l->text, formattingOptions, stringCase);
}

void TextFormatter::OnValidate() {
  if (!text.IsAlive()) text = GetComponent<Text>();
}

void TextFormatter::DescribeType(Reflect::TypeBuilder<TextFormatter>& t) {
  t.Base<Component>();
  t.Field("text", &TextFormatter::text);
  t.Field("formattingOptions", &TextFormatter::formattingOptions);
  t.Field("stringCase", &TextFormatter::stringCase);
}

void CurtainConfigurationView::Start() {
  const Transform* parent = transform().parent();
  const float parentScale = parent ? parent->lossyScale().y : 1.0f;
  // A parent flattened to zero height would make the division below meaningless, so the tweens
  // keep their authored values.
  if (parentScale == 0.0f) return;
  // Converts the offset into the parent's units. With an offset of 100 and a parent scale of 2, a
  // is 50: the position tween starts 50 further and ends 25 further, and the scale tween's end
  // grows by 50. The values are added in place, so running this twice would add them twice.
  const float a = offset / parentScale;
  if (TweenTransform* p = tweenPosition.Get()) {
    p->from.y += a;
    p->to.y += a / 2.0f;
  }
  if (TweenTransform* s = tweenScale.Get()) s->to.y += a;
}

void CurtainConfigurationView::DescribeType(Reflect::TypeBuilder<CurtainConfigurationView>& t) {
  t.Base<Component>();
  t.Field("tweenPosition", &CurtainConfigurationView::tweenPosition);
  t.Field("tweenScale", &CurtainConfigurationView::tweenScale);
  t.Field("offset", &CurtainConfigurationView::offset);
}

namespace {
// Multiplies local positions down the hierarchy and leaves the scales alone. The starting object
// is moved even if it is inactive, but an inactive child is skipped together with everything below
// it.
void ScaleActive(Transform& t, float scale) {
  t.SetLocalPosition(t.localPosition() * scale);
  for (int i = 0; i < t.childCount(); ++i)
    if (Transform& child = t.GetChild(i); child.gameObject()->activeSelf()) ScaleActive(child, scale);
}
}  // namespace

// The effect accumulates: with a scale of 2, calling this twice moves everything to four times its
// first local position.
void FixScalePosition::Fix() { ScaleActive(transform(), scale); }

void FixScalePosition::DescribeType(Reflect::TypeBuilder<FixScalePosition>& t) {
  t.Base<Component>();
  t.Field("scale", &FixScalePosition::scale);
  t.Method("Fix", &FixScalePosition::Fix);
}

void InstantiateNodeOnClick::OnClick() {
  const GameObject* source = templateObject.Get();
  if (!source) return;
  GameObject* p = parent.Get();
  // The copy takes this object's position and rotation, not the template's; without a parent it is
  // created with a null parent transform.
  GameObject* copy =
      Instantiate(*source, transform().position(), transform().rotation(), p ? &p->transform() : nullptr);
  // Lets an inactive object serve as the template; with activate off, the copy's active state
  // isn't touched here.
  if (copy && activate) copy->SetActive(true);
}

void InstantiateNodeOnClick::DescribeType(Reflect::TypeBuilder<InstantiateNodeOnClick>& t) {
  t.Base<Component>();
  // Registered as "template", which is a C++ keyword and so can't be the member's name; the string
  // has to stay as it is for stored data to match.
  t.Field("template", &InstantiateNodeOnClick::templateObject);
  t.Field("parent", &InstantiateNodeOnClick::parent);
  t.Field("activate", &InstantiateNodeOnClick::activate);
  t.Method("OnClick", &InstantiateNodeOnClick::OnClick);
}

void ChangeTextureOnStart::Start() {
  // Applied once at start, so assigning another texture to the field later has no effect by
  // itself.
  if (Renderer* r = renderer.Get())
    if (auto material = r->material()) material->SetMainTexture(texture.shared());
}

void ChangeTextureOnStart::DescribeType(Reflect::TypeBuilder<ChangeTextureOnStart>& t) {
  t.Base<Component>();
  t.Field("renderer", &ChangeTextureOnStart::renderer);
  t.Field("texture", &ChangeTextureOnStart::texture);
}

void LinkFillAmount::Update() {
  // Copies one way on every update, so a fill amount set on the target by other code is soon
  // overwritten.
  if (sourceImage.IsAlive() && targetImage.IsAlive()) targetImage->fillAmount = sourceImage->fillAmount;
}

void LinkFillAmount::DescribeType(Reflect::TypeBuilder<LinkFillAmount>& t) {
  t.Base<Component>();
  t.Field("sourceImage", &LinkFillAmount::sourceImage);
  t.Field("targetImage", &LinkFillAmount::targetImage);
}

// Runs on validation only, so later changes to the source's anchors aren't followed until this
// component is validated again.
void LinkAnchorsToSource::OnValidate() {
  const RectTransform* s = source.Get();
  auto* own = GetComponent<RectTransform>();
  if (!s || !own) return;
  if (mode == Mode::Direct) {
    own->SetAnchorMin(s->anchorMin());
    own->SetAnchorMax(s->anchorMax());
  } else {
    // Both anchors collapse to the centre of the source's anchor rectangle: (0, 0) and (1, 0.5)
    // give (0.5, 0.25) for each.
    const Vector2 middle = (s->anchorMin() + s->anchorMax()) * 0.5f;
    own->SetAnchorMin(middle);
    own->SetAnchorMax(middle);
  }
  // The object also takes the source's name, replacing one given by hand at each validation.
  gameObject()->SetName(s->gameObject()->name());
}

void LinkAnchorsToSource::DescribeType(Reflect::TypeBuilder<LinkAnchorsToSource>& t) {
  t.Base<Component>();
  t.Field("source", &LinkAnchorsToSource::source);
  t.Field("mode", &LinkAnchorsToSource::mode);
}

REGISTER_TYPE(ToggleText)
REGISTER_TYPE(ToggleImage)
REGISTER_TYPE(OnOffToggle)
REGISTER_TYPE(ToggleCameraControlNotification)
REGISTER_TYPE(ToggleNotification)
REGISTER_TYPE(ToggleBehaviour)
REGISTER_TYPE(ToggleNode)
REGISTER_TYPE(ToggleNodeOnClick)
REGISTER_TYPE(ToggleButtonOnClick)
REGISTER_TYPE(RegisterWithToggleGroup)
REGISTER_TYPE(RemoveOnClick)
REGISTER_TYPE(PressProxy)
REGISTER_TYPE(ResetColorOnClick)
REGISTER_TYPE(TextFormatter)
REGISTER_TYPE(CurtainConfigurationView)
REGISTER_TYPE(FixScalePosition)
REGISTER_TYPE(InstantiateNodeOnClick)
REGISTER_TYPE(ChangeTextureOnStart)
REGISTER_TYPE(LinkFillAmount)
REGISTER_TYPE(LinkAnchorsToSource)
