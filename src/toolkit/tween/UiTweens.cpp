/*
 * Applies eased progress to UI components: colours, alphas, fills, sizes, anchors, shadows and
 * material values. TweenBase calls Tween(t), which blends the stored ends with TweenLerp or the
 * same formula and writes the result through a handle. Where the component is missing, the write
 * is skipped while the timing and finish event carry on. Targets are authored, filled in Awake or
 * looked up on first use, depending on the type. The types that write to a material give their
 * graphic its own copy in Awake, before the samples that change it.
 */
#include "toolkit/tween/UiTweens.h"

#include <memory>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/render/Material.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Slider.h"
#include "toolkit/tween/TweenLerp.h"
#include "toolkit/ui/UIExtensions.h"

namespace {

// A type the registry does not know is logged as "component".
std::string TypeNameOf(const Component& c) {
  const Reflect::TypeInfo* type = Reflect::Registry::FindFor(c);
  return type ? type->name : std::string("component");
}

// The editor's fill of an empty graphic field from the own object.
void DefaultGraphic(Component& self, Handle<Graphic>& target, const char* tween) {
  // An authored target is kept. With neither a target nor a graphic on the object, the field stays
  // empty and nothing is logged.
  if (target) return;
  Graphic* own = self.GetComponent<Graphic>();
  if (!own) return;
  target = own;
  Log::Warning("graphic not set on {0} attached to {1}, defaulting to local component {2}", tween,
               self.gameObject()->name(), TypeNameOf(*own));
}

// The private material copy of a graphic, made once.
void OwnMaterialCopy(Graphic& g) {
  // Without a copy, a value written for one graphic would show on others that share the material.
  // Each call makes a further copy, so it belongs in Awake and not in a sample.
  std::shared_ptr<Material> shared = g.materialForRendering();
  if (!shared) return;
  auto copy = std::make_shared<Material>(*shared);
  copy->SetName(shared->name() + " (Instance)");
  g.material = copy;
}

}  // namespace

// ---- TweenGraphicAlpha -------------------------------------------------------

void TweenGraphicAlpha::Tween(float tweenFrom, float tweenTo, bool resetToBeginning, Direction direction) {
  // Stored first, because Play may sample both ends before it returns.
  from = tweenFrom;
  to = tweenTo;
  Play(resetToBeginning, direction);
}

void TweenGraphicAlpha::Awake() {
  // Covers a target still empty at run time, such as on an object built in code; unlike validation
  // it does so without a warning.
  if (!target) target = GetComponent<Graphic>();
}

void TweenGraphicAlpha::OnValidate() { DefaultGraphic(*this, target, "TweenGraphicAlpha"); }

void TweenGraphicAlpha::Tween(float t) {
  // The clamp in TweenLerp keeps alpha between the two ends even if the curve overshoots.
  if (Graphic* g = target.Get()) UIExtensions::SetAlpha(*g, TweenLerp::Of(from, to, t));
}

void TweenGraphicAlpha::DescribeType(Reflect::TypeBuilder<TweenGraphicAlpha>& t) {
  t.Base<TweenBase>();
  t.Field("from", &TweenGraphicAlpha::from);
  t.Field("to", &TweenGraphicAlpha::to);
  t.Field("target", &TweenGraphicAlpha::target);
}

// ---- TweenGraphicColor -------------------------------------------------------

void TweenGraphicColor::Awake() {
  if (!target) target = GetComponent<Graphic>();
}

// Validation runs on authored data as it loads, before the game plays it.
void TweenGraphicColor::OnValidate() { DefaultGraphic(*this, target, "TweenGraphicColor"); }

// Alpha is blended along with the other channels, so a tween meant to change the hue alone needs
// the same alpha in both ends.
void TweenGraphicColor::Tween(float t) {
  if (Graphic* g = target.Get()) g->color = TweenLerp::Of(from, to, t);
}

void TweenGraphicColor::DescribeType(Reflect::TypeBuilder<TweenGraphicColor>& t) {
  t.Base<TweenBaseOf<Color>>();
  t.Field("target", &TweenGraphicColor::target);
}

// ---- TweenGraphicMaterialProperty ----------------------------------------------

void TweenGraphicMaterialProperty::Awake() {
  // The graphic is always the one on this object. The copy has to exist before the first SetValue,
  // which writes straight into g->material.
  target_ = GetComponent<Graphic>();
  if (Graphic* g = target_.Get()) OwnMaterialCopy(*g);
}

// Checks the material used for rendering, since no private copy has been made by this method. A
// missing property is only logged; the tween is left as it is.
void TweenGraphicMaterialProperty::OnValidate() {
  Graphic* g = GetComponent<Graphic>();
  if (!g) return;
  std::shared_ptr<Material> m = g->materialForRendering();
  if (m && !m->HasProperty(property))
    Log::Error("Material {0} on Graphic {1} does not have property {2}", m->name(), g->gameObject()->name(), property);
}

// Before Awake has run `target_` is empty and the value is dropped. The inner test covers a
// graphic that had no material to copy.
void TweenGraphicMaterialProperty::SetValue(float value) {
  if (Graphic* g = target_.Get())
    if (g->material) g->material->SetFloat(property, value);
}

void TweenGraphicMaterialProperty::DescribeType(Reflect::TypeBuilder<TweenGraphicMaterialProperty>& t) {
  t.Base<TweenFloat>();
  t.Field("property", &TweenGraphicMaterialProperty::property);
}

// ---- TweenCanvasGroupAlpha -----------------------------------------------------

void TweenCanvasGroupAlpha::Tween(float tweenFrom, float tweenTo, bool resetToBeginning, Direction direction) {
  from = tweenFrom;
  to = tweenTo;
  Play(resetToBeginning, direction);
}

// Looked up on demand, so this works even if the tween is played before its Awake. A failed search
// is not remembered, and a group added later is picked up by the next sample.
CanvasGroup* TweenCanvasGroupAlpha::Target() {
  if (!backingTarget_) backingTarget_ = GetComponent<CanvasGroup>();
  return backingTarget_.Get();
}

void TweenCanvasGroupAlpha::Tween(float t) {
  if (CanvasGroup* g = Target()) g->alpha = TweenLerp::Of(from, to, t);
}

// The cached group is left out of the description, as it is found again at run time.
void TweenCanvasGroupAlpha::DescribeType(Reflect::TypeBuilder<TweenCanvasGroupAlpha>& t) {
  t.Base<TweenBase>();
  t.Field("from", &TweenCanvasGroupAlpha::from);
  t.Field("to", &TweenCanvasGroupAlpha::to);
}

// ---- TweenImageFill ----------------------------------------------------------

void TweenImageFill::Tween(float tweenFrom, float tweenTo, bool resetToBeginning, Direction direction) {
  from = tweenFrom;
  to = tweenTo;
  Play(resetToBeginning, direction);
}

void TweenImageFill::TweenTo(float tweenTo, bool resetToBeginning, Direction direction) {
  // The current fill has to be read before Tween starts, because a play from the beginning writes
  // the start value into the image. With no image, the previous `from` serves as the start.
  Image* image = Target();
  Tween(image ? image->fillAmount : from, tweenTo, resetToBeginning, direction);
}

Image* TweenImageFill::Target() {
  if (!backing_) backing_ = GetComponent<Image>();
  return backing_.Get();
}

void TweenImageFill::Tween(float t) {
  if (Image* image = Target()) image->fillAmount = TweenLerp::Of(from, to, t);
}

void TweenImageFill::DescribeType(Reflect::TypeBuilder<TweenImageFill>& t) {
  t.Base<TweenBase>();
  t.Field("from", &TweenImageFill::from);
  t.Field("to", &TweenImageFill::to);
}

// ---- TweenSliderValue --------------------------------------------------------

void TweenSliderValue::TweenTo(float tweenTo, bool resetToBeginning, Direction direction, bool startFromZero) {
  Slider* slider = Target();
  // With no slider, the stored `from` stands in for the current value.
  const float current = slider ? slider->value() : from;
  // startFromZero applies only when the slider stands at 1 or more and the new value is lower.
  // From 1 to 0.3 the tween starts at 0 and rises to 0.3; from 0.6 to 0.3 it simply falls from
  // 0.6, and from 0.6 to 0.9 it rises from there.
  const float start = startFromZero && tweenTo < current && current >= 1.0f ? 0.0f : current;
  Tween(start, tweenTo, resetToBeginning, direction);
}

Slider* TweenSliderValue::Target() {
  if (!backing_) backing_ = GetComponent<Slider>();
  return backing_.Get();
}

// Reached from TweenFloat::Tween, with the value already clamped between the ends.
void TweenSliderValue::SetValue(float value) {
  if (Slider* slider = Target()) slider->SetValue(value);
}

void TweenSliderValue::DescribeType(Reflect::TypeBuilder<TweenSliderValue>& t) { t.Base<TweenFloat>(); }

// ---- TweenAnchoredPosition -----------------------------------------------------

void TweenAnchoredPosition::TweenTo(Vector2 tweenTo, bool resetToBeginning, Direction direction) {
  // The target is not searched for on the tween's own object: unless rectTransform is assigned,
  // nothing moves and the start stays at `from`.
  RectTransform* rt = rectTransform.Get();
  Tween(rt ? rt->anchoredPosition() : from, tweenTo, resetToBeginning, direction);
}

void TweenAnchoredPosition::Tween(float t) {
  if (RectTransform* rt = rectTransform.Get()) rt->SetAnchoredPosition(TweenLerp::Of(from, to, t));
}

void TweenAnchoredPosition::DescribeType(Reflect::TypeBuilder<TweenAnchoredPosition>& t) {
  t.Base<TweenBaseOf<Vector2>>();
  t.Field("rectTransform", &TweenAnchoredPosition::rectTransform);
}

// ---- TweenAnchors ------------------------------------------------------------

void TweenAnchors::Tween(Vector2 tweenFromMin, Vector2 tweenFromMax, Vector2 tweenToMin, Vector2 tweenToMax,
                         bool resetToBeginning, Direction direction) {
  // The arguments come as a start pair and an end pair, while the fields are blended min with min
  // and max with max.
  minFrom = tweenFromMin;
  maxFrom = tweenFromMax;
  minTo = tweenToMin;
  maxTo = tweenToMax;
  Play(resetToBeginning, direction);
}

void TweenAnchors::Tween(float t) {
  // Both anchors use the same t, so they arrive together. The transform is looked up on every
  // sample instead of being cached.
  if (RectTransform* rt = RectTransform::Of(this)) {
    rt->SetAnchorMin(TweenLerp::Of(minFrom, minTo, t));
    rt->SetAnchorMax(TweenLerp::Of(maxFrom, maxTo, t));
  }
}

void TweenAnchors::DescribeType(Reflect::TypeBuilder<TweenAnchors>& t) {
  t.Base<TweenBase>();
  t.Field("minFrom", &TweenAnchors::minFrom);
  t.Field("maxFrom", &TweenAnchors::maxFrom);
  t.Field("minTo", &TweenAnchors::minTo);
  t.Field("maxTo", &TweenAnchors::maxTo);
}

// ---- TweenDimensions ---------------------------------------------------------

void TweenDimensions::Awake() { rectTransform_ = RectTransform::Of(this); }

void TweenDimensions::Tween(float t) {
  // The handle is filled in Awake, so samples taken before that leave the size alone.
  if (RectTransform* rt = rectTransform_.Get()) rt->SetSizeDelta(TweenLerp::Of(from, to, t));
}

void TweenDimensions::DescribeType(Reflect::TypeBuilder<TweenDimensions>& t) { t.Base<TweenBaseOf<Vector2>>(); }

// ---- TweenRectTransformSize ----------------------------------------------------

void TweenRectTransformSize::TweenTo(Vector2 tweenTo, bool resetToBeginning, Direction direction) {
  // Reads the present size before Play can overwrite it, or keeps the last `from` when there is no
  // target.
  RectTransform* rt = rectTransform.Get();
  Tween(rt ? rt->sizeDelta() : from, tweenTo, resetToBeginning, direction);
}

// The silent run-time counterpart of the validation below, for a target that is still empty.
void TweenRectTransformSize::Awake() {
  if (!rectTransform) rectTransform = RectTransform::Of(this);
}

void TweenRectTransformSize::OnValidate() {
  // An authored target is never replaced. If the object has no rect transform of its own, the
  // field stays empty without a warning.
  if (rectTransform) return;
  if (RectTransform* own = RectTransform::Of(this)) {
    rectTransform = own;
    Log::Warning("rect transform not set, defaulting to local component");
  }
}

void TweenRectTransformSize::Tween(float t) {
  if (RectTransform* rt = rectTransform.Get()) rt->SetSizeDelta(TweenLerp::Of(from, to, t));
}

void TweenRectTransformSize::DescribeType(Reflect::TypeBuilder<TweenRectTransformSize>& t) {
  t.Base<TweenBaseOf<Vector2>>();
  t.Field("rectTransform", &TweenRectTransformSize::rectTransform);
}

// ---- TweenSelectableColor ------------------------------------------------------

namespace {
// Picks the colour of one state by reference, so that callers can read it or assign to it inside
// their own block. The reference is good only as long as that block lives. Normal, and a value
// outside the enum, give normalColor.
Color& Entry(ColorBlock& colors, TweenSelectableColor::SelectableState state) {
  using S = TweenSelectableColor::SelectableState;
  switch (state) {
    case S::Highlighted: return colors.highlightedColor;
    case S::Pressed: return colors.pressedColor;
    case S::Selected: return colors.selectedColor;
    case S::Disabled: return colors.disabledColor;
    case S::Normal: break;
  }
  return colors.normalColor;
}
}  // namespace

// Replaces the authored `from` with the control's present colour for this state, so that a plain
// Play fades from what is shown. Without a selectable the authored colour stays, and a later
// Tween(from, to) overrides either.
void TweenSelectableColor::Awake() {
  if (Selectable* s = selectable.Get()) {
    ColorBlock colors = s->colors;
    from = Entry(colors, type);
  }
}

// The base handler's behaviour (the state becomes Disabled) is all there is
// to keep: the control shows its own colour from here on.
void TweenSelectableColor::OnDisable() { TweenBaseOf<Color>::OnDisable(); }

void TweenSelectableColor::Tween(float t) {
  Selectable* s = selectable.Get();
  if (!s) return;
  // Changes one entry in a copy and assigns the whole block back, so the colours of the other
  // states return as they were.
  ColorBlock colors = s->colors;
  Entry(colors, type) = TweenLerp::Of(from, to, t);
  s->colors = colors;
}

void TweenSelectableColor::DescribeType(Reflect::TypeBuilder<TweenSelectableColor>& t) {
  t.Base<TweenBaseOf<Color>>();
  t.Field("selectable", &TweenSelectableColor::selectable);
  t.Field("type", &TweenSelectableColor::type);
}

// ---- TweenShadow -------------------------------------------------------------

void TweenShadow::Awake() {
  // An authored shadow takes precedence over the one on this object.
  if (!target) target = GetComponent<Shadow>();
}

// The other properties still work at run time; validation merely warns about them.
void TweenShadow::OnValidate() {
  if (property != Property::EffectAlpha)
    Log::Warning("TweenShadow on {0} still uses the property {1}; EffectAlpha is the one to use", gameObject()->name(),
                 Reflect::EnumName(property));
}

void TweenShadow::Tween(float t) {
  Shadow* s = target.Get();
  if (!s) return;
  // One property is driven per tween, each with its own pair of ends. EffectAlpha touches the
  // alpha channel alone and so keeps the shadow's hue, whereas EffectColor overwrites all four
  // channels.
  switch (property) {
    case Property::EffectColor: s->effectColor = TweenLerp::Of(fromColor, toColor, t); break;
    case Property::EffectAlpha: s->effectColor.a = TweenLerp::Of(fromAlpha, toAlpha, t); break;
    case Property::EffectDistance: s->effectDistance = TweenLerp::Of(fromDistance, toDistance, t); break;
  }
}

void TweenShadow::DescribeType(Reflect::TypeBuilder<TweenShadow>& t) {
  t.Base<TweenBase>();
  t.Field("target", &TweenShadow::target);
  t.Field("property", &TweenShadow::property);
  t.Field("fromAlpha", &TweenShadow::fromAlpha);
  t.Field("toAlpha", &TweenShadow::toAlpha);
  t.Field("fromColor", &TweenShadow::fromColor);
  t.Field("toColor", &TweenShadow::toColor);
  t.Field("fromDistance", &TweenShadow::fromDistance);
  t.Field("toDistance", &TweenShadow::toDistance);
}

// ---- TweenGlass --------------------------------------------------------------

void TweenGlass::Awake() {
  // The blur radius is written into the material, so the graphic needs its own copy first. The
  // graphic must be assigned, as it is not searched for here.
  if (Graphic* g = graphic.Get()) OwnMaterialCopy(*g);
  // Blur is dear on phones: none on Android, half elsewhere.
  if (Application::isMobilePlatform()) {
    // A toBlur of 8 becomes 0 on Android, 4 on other mobile platforms and stays 8 elsewhere.
    // fromBlur is not reduced. The field itself is changed, so running this twice would halve it
    // twice, and a toBlur assigned after Awake is used in full.
    if (Application::platform() == RuntimePlatform::Android)
      toBlur = 0.0f;
    else
      toBlur *= 0.5f;
  }
}

void TweenGlass::Tween(float t) {
  // Clamped once for both blends below, which are written out without TweenLerp. The group and the
  // graphic are independent: either may be missing and the other still animates.
  t = Mathf::Clamp01(t);
  if (CanvasGroup* g = canvasGroup.Get()) g->alpha = fromAlpha + t * (toAlpha - fromAlpha);
  if (Graphic* g = graphic.Get())
    if (g->material) g->material->SetFloat("_Radius", fromBlur + t * (toBlur - fromBlur));
}

void TweenGlass::DescribeType(Reflect::TypeBuilder<TweenGlass>& t) {
  t.Base<TweenBase>();
  t.Field("canvasGroup", &TweenGlass::canvasGroup);
  t.Field("graphic", &TweenGlass::graphic);
  t.Field("fromAlpha", &TweenGlass::fromAlpha);
  t.Field("toAlpha", &TweenGlass::toAlpha);
  t.Field("fromBlur", &TweenGlass::fromBlur);
  t.Field("toBlur", &TweenGlass::toBlur);
}

// ---- TweenBindableFloat --------------------------------------------------------

void TweenBindableFloat::DescribeType(Reflect::TypeBuilder<TweenBindableFloat>& t) {
  // The two ends come with the TweenFloat base, so `value` is the one field added.
  t.Base<TweenFloat>();
  t.Field("value", &TweenBindableFloat::value);
}

// A tween type added to this file needs its own line here as well as a DescribeType.
REGISTER_TYPE(TweenGraphicAlpha)
REGISTER_TYPE(TweenGraphicColor)
REGISTER_TYPE(TweenGraphicMaterialProperty)
REGISTER_TYPE(TweenCanvasGroupAlpha)
REGISTER_TYPE(TweenImageFill)
REGISTER_TYPE(TweenSliderValue)
REGISTER_TYPE(TweenAnchoredPosition)
REGISTER_TYPE(TweenAnchors)
REGISTER_TYPE(TweenDimensions)
REGISTER_TYPE(TweenRectTransformSize)
REGISTER_TYPE(TweenSelectableColor)
REGISTER_TYPE(TweenShadow)
REGISTER_TYPE(TweenGlass)
REGISTER_TYPE(TweenBindableFloat)
