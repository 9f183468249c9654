/*
 * Moves a tooltip panel with the pointer, fills its header and content lines and fades it in or
 * out. Update publishes the pointer through the observable position, and OnPositionChanged turns
 * that into a pivot and a clamped place on the screen. A TooltipTrigger locates the Tooltip in
 * Start and, as its touch state changes, calls Show with its localized header or Hide. The fade
 * tween's state and the canvas group's alpha together decide whether the panel counts as active,
 * and both moving and hiding depend on that.
 */
#include "toolkit/ui/Tooltip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/io/Log.h"
#include "engine/platform/Screen.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/events/DependencyLocator.h"
#include "foundation/util/Extensions.h"
#include "foundation/util/Helpers.h"
#include "foundation/util/Localization.h"
#include "foundation/util/StringHelpers.h"
#include "toolkit/app/ApplicationHelpers.h"
#include "toolkit/tween/UiTweens.h"

namespace {
// Characters as the player sees them: code points, not bytes.
size_t Characters(const std::string& s) {
  // UTF-8 continuation bytes look like 10xxxxxx, so counting all other bytes counts code points:
  // "é" is the two bytes C3 A9 and counts as one.
  return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// The lower limit is tested first: a panel larger than the screen keeps
// its lower edge in view.
float LimitLowerFirst(float v, float lo, float hi) {
  if (v < lo) return lo;
  if (v > hi) return hi;
  return v;
}

// An empty text switches the label's whole object off; any other text is shown in upper case.
void SetLine(Text* label, const std::string& text) {
  if (!label) return;
  label->gameObject()->SetActive(!text.empty());
  label->text = text.empty() ? std::string()
                             : StringHelpers::Format(text, StringHelpers::FormattingOptions::None, StringCase::Upper);
}
}  // namespace

// Zero alpha makes IsActive false until a fade is started, so an early Hide does nothing.
void Tooltip::Start() {
  if (CanvasGroup* g = canvasGroup.Get()) g->alpha = 0.0f;
}

void Tooltip::Update() {
  const Vector3 pointer = Input::mousePosition();
  const Vector2 p{pointer.x, pointer.y};
  // A pointer value that fails the check leaves the last good position in place.
  if (Helpers::IsNormal(p)) position.SetValue(p);
}

void Tooltip::OnPositionChanged(Vector2 p) {
  RectTransform* panel = GetComponent<RectTransform>();
  if (!panel) return;
  const float width = static_cast<float>(Screen::width());
  const float height = static_cast<float>(Screen::height());
  // Keeps the divisions below away from a zero screen size.
  if (width <= 0.0f || height <= 0.0f) return;
  // Halves to even: the exact middle opens to the right, like the left half.
  const float pivotX = std::nearbyint(p.x / width);
  // On a 1920 wide screen a pointer at 1500 gives 0.78, rounded to 1, so the panel extends to the
  // left; at 400 the pivot is 0 and it extends to the right. The vertical pivot 0 puts the panel
  // above the pointer.
  panel->SetPivot({pivotX, 0.0f});
  Vector2 size{panel->rect().width, panel->rect().height};
  // The limits below compare the size with screen pixels, so the canvas scale has to be applied
  // first.
  if (const RectTransform* canvas = canvasRectTransform.Get()) size = Extensions::Scale(canvas->transform(), size);
  // pivotX * size.x is the part left of the pivot and the rest lies right of it. For a 300 wide
  // panel on a 1920 screen, x may run from 0 to 1620 with pivot 0, and from 300 to 1920 with pivot
  // 1.
  const float x = LimitLowerFirst(p.x, pivotX * size.x, width - (1.0f - pivotX) * size.x);
  const float y = LimitLowerFirst(p.y, 0.0f, height - size.y);
  panel->transform().SetPosition({x, y, 0.0f});
  TweenCanvasGroupAlpha* fade = tweenCanvasGroupAlpha.Get();
  const CanvasGroup* group = canvasGroup.Get();
  // With resetOnMove, each move during the delay plays the fade again with the full popupDelay.
  // Once the panel has begun to appear, moving no longer touches the fade.
  if (resetOnMove && fade && fade->state == TweenBase::State::Waiting && (!group || group->alpha <= 0.0f)) {
    fade->delay = popupDelay;
    fade->Play(true, TweenBase::Direction::Forward);
  }
}

void Tooltip::Show(const std::string& headerText, const std::string& contentText) {
  if (!ApplicationHelpers::IsDesktopPlatform()) return;
  SetLine(header.Get(), headerText);
  SetLine(content.Get(), contentText);
  // A negative limit counts as zero. With the default of 30, a text of 30 characters leaves the
  // layout element off and one of 31 turns it on; either text is enough.
  const size_t limit = static_cast<size_t>(std::max(0, characterWrapLimit));
  if (LayoutElement* l = layoutElement.Get())
    l->SetEnabled(Characters(headerText) > limit || Characters(contentText) > limit);
  if (TweenCanvasGroupAlpha* fade = tweenCanvasGroupAlpha.Get()) {
    // Set on every Show because Hide leaves the delay at zero.
    fade->delay = popupDelay;
    fade->Play(true, TweenBase::Direction::Forward);
  }
}

// The waiting state counts although nothing is visible yet; without it Hide could not call off a
// tooltip whose delay is still running.
bool Tooltip::IsActive() const {
  const TweenCanvasGroupAlpha* fade = tweenCanvasGroupAlpha.Get();
  const CanvasGroup* group = canvasGroup.Get();
  return (fade && (fade->state == TweenBase::State::Waiting || fade->state == TweenBase::State::Tweening)) ||
         (group && group->alpha > 0.0f);
}

void Tooltip::Hide() {
  if (!IsActive()) return;
  if (TweenCanvasGroupAlpha* fade = tweenCanvasGroupAlpha.Get()) {
    fade->delay = 0.0f;
    fade->Play(false, TweenBase::Direction::Reverse);
  }
}

void Tooltip::DescribeType(Reflect::TypeBuilder<Tooltip>& t) {
  t.Base<BindableBehaviour>();
  t.Field("header", &Tooltip::header);
  t.Field("content", &Tooltip::content);
  t.Field("layoutElement", &Tooltip::layoutElement);
  t.Field("canvasGroup", &Tooltip::canvasGroup);
  t.Field("tweenCanvasGroupAlpha", &Tooltip::tweenCanvasGroupAlpha);
  t.Field("canvasRectTransform", &Tooltip::canvasRectTransform);
  t.Field("characterWrapLimit", &Tooltip::characterWrapLimit);
  t.Field("popupDelay", &Tooltip::popupDelay);
  t.Field("resetOnMove", &Tooltip::resetOnMove);
  t.Field("position", &Tooltip::position);
  t.Method("OnPositionChanged", &Tooltip::OnPositionChanged, Reflect::Access::Private);
  t.Method("Hide", &Tooltip::Hide);
}

// TooltipTrigger

void TooltipTrigger::Start() { tooltip = DependencyLocator::Locate<Tooltip>(); }

void TooltipTrigger::OnEnable() {
  BindableHoverTarget::OnEnable();
  token_ = isTouching.OnValueChanged.Add([this](bool touching) { OnTouching(touching); });
}

void TooltipTrigger::OnDisable() {
  BindableHoverTarget::OnDisable();  // no longer touched: hides the tooltip
  // Removed only after the base call, so the handler still receives the final change to untouched.
  isTouching.OnValueChanged.Remove(token_);
  token_ = 0;
}

// A non-empty header wins over any lookup, so once it is filled, changing localizationKey has no
// effect until header is cleared.
const std::string& TooltipTrigger::Header() {
  if (!header.empty()) return header;
  std::string found;
  if (Localization::TryGet(localizationKey, found)) {
    header = found;
  } else {
    // An empty fallback caches nothing, so the lookup repeats on each hover.
    Log::Error("failed to find key {0}, falling back to {1}", localizationKey, fallbackTextHeader);
    header = fallbackTextHeader;
  }
  return header;
}

// Touches do nothing while no tooltip has been located. Only the header is passed on; the empty
// content switches the content line off.
void TooltipTrigger::OnTouching(bool touching) {
  Tooltip* t = tooltip.Get();
  if (!t) return;
  if (touching)
    t->Show(Header(), std::string());
  else
    t->Hide();
}

// Catches only an empty key. A key that is set but unknown is reported by Header when the control
// is first hovered.
void TooltipTrigger::OnValidate() {
  if (localizationKey.empty())
    Log::Warning("missing localization key on {0} tooltip, defaulting to fallback {1}", gameObject()->name(),
                 fallbackTextHeader);
}

void TooltipTrigger::DescribeType(Reflect::TypeBuilder<TooltipTrigger>& t) {
  t.Base<BindableHoverTarget>();
  t.Field("localizationKey", &TooltipTrigger::localizationKey);
  t.Field("fallbackTextHeader", &TooltipTrigger::fallbackTextHeader);
}

REGISTER_TYPE(Tooltip)
REGISTER_TYPE(TooltipTrigger)
