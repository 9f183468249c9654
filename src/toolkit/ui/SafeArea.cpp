/*
 * Fits panels and toggle backgrounds to the usable part of the screen. SafeAreaHelper compares the
 * screen's safe area and cutouts with its stored copies on each update, stores a change and
 * publishes SafeAreaEvent; the components subscribe while enabled and respond by reading
 * GetSafeArea again, or by invoking their own event. An override margin takes precedence over the
 * stored values and is announced through the same event. Without a live helper GetSafeArea reads
 * the screen directly, but nothing here notices a later change. Rectangles are in pixels with y
 * measured from the bottom.
 */
#include "toolkit/ui/SafeArea.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/core/Transform.h"
#include "engine/io/Log.h"
#include "engine/math/Mathf.h"
#include "engine/platform/Screen.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "foundation/binding/Binder.h"
#include "foundation/binding/BindingAttributes.h"
#include "foundation/events/ApplicationEvents.h"
#include "foundation/events/EventAggregator.h"
#include "foundation/rules/Constants.h"
#include "toolkit/tween/UiTweens.h"

namespace {

Rect WholeScreen() { return {0.0f, 0.0f, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}; }

// The override lives as long as the engine run (the game has one), so that
// every run starts without one, as the game does at start-up.
struct OverrideState {
  uint64_t run = 0;
  std::optional<Margin> margin;
};

OverrideState& Override() {
  static OverrideState state;
  const uint64_t run = detail::SingletonEngineRun();
  if (state.run != run) state = {run, std::nullopt};
  return state;
}

SafeAreaEvent& Announcement() { return GlobalEventAggregator::GetEvent<SafeAreaEvent>(); }

bool SameCutouts(const std::vector<Rect>& a, const std::vector<Rect>& b) { return a == b; }

// Anchors of `panel` spanning the horizontal extent of h and the vertical one
// of v. A screen without size leaves the panel as it is.
void SetAnchors(RectTransform& panel, const Rect& h, const Rect& v) {
  const float w = static_cast<float>(Screen::width());
  const float ht = static_cast<float>(Screen::height());
  if (w <= 0.0f || ht <= 0.0f) return;
  // Anchors are fractions of the screen: on a width of 1000, an area from 50 to 950 gives 0.05 and
  // 0.95. The panel's offsets are not touched.
  panel.SetAnchorMin({h.x / w, v.y / ht});
  panel.SetAnchorMax({(h.x + h.width) / w, (v.y + v.height) / ht});
}

}  // namespace

std::optional<Margin> SafeAreaHelper::margin() { return Override().margin; }

Rect SafeAreaHelper::GetSafeArea(SafeAreaType type) {
  const Rect screen = WholeScreen();
  // Tested before the override, so an axis set to None spans the whole screen even while an
  // override is in force.
  if (type == SafeAreaType::None) return screen;
  // The override replaces System and Cutout alike. On a width of 1000, margins of 100 and 50 leave
  // x 100 and width 850.
  if (const std::optional<Margin>& m = Override().margin) {
    // An override wider than the screen leaves nothing, never a negative size.
    return {m->left, m->bottom, std::max(0.0f, screen.width - (m->left + m->right)),
            std::max(0.0f, screen.height - (m->top + m->bottom))};
  }
  switch (type) {
    case SafeAreaType::System: {
      Handle<SafeAreaHelper> helper = This();
      return helper.IsAlive() ? helper->safeArea : Screen::safeArea();
    }
    case SafeAreaType::Cutout: return CutoutRect();
    default: return screen;
  }
}

// The margin holds until another call or the next engine run. It is stored before the event goes
// out, because subscribers read it back through GetSafeArea.
void SafeAreaHelper::OverrideSafeArea(const Margin& m) {
  Override().margin = m;
  Announcement().Publish();
}

Rect SafeAreaHelper::CutoutRect() {
  Handle<SafeAreaHelper> helper = This();
  return SubtractCutouts(WholeScreen(), helper.IsAlive() ? helper->cutouts : Screen::cutouts());
}

Rect SafeAreaHelper::SubtractCutouts(Rect r, const std::vector<Rect>& cutouts) {
  // Each cutout is measured against the rectangle left by those before it, so their order can
  // change the result.
  for (const Rect& c : cutouts) {
    // Each cost is the cutout's extent along a side times the distance that side would move to
    // clear it. For a 1000 by 2000 screen and a cutout at x 400 to 600, y 1900 to 2000, Left and
    // Right cost 60000, Top 20000 and Bottom 400000, so the top edge drops to 1900.
    const float costs[4] = {
        c.height * std::fabs(r.xMin() - c.xMax()),  // Left
        c.height * std::fabs(r.xMax() - c.xMin()),  // Right
        c.width * std::fabs(r.yMax() - c.yMin()),   // Top
        c.width * std::fabs(r.yMin() - c.yMax()),   // Bottom
    };
    float least = std::numeric_limits<float>::infinity();
    for (float cost : costs) least = std::min(least, cost);
    // The last side within the tolerance of the least cost: on a tie Bottom
    // over Top over Right over Left.
    Side side = Side::Undefined;
    // The cast needs Side to number Left, Right, Top and Bottom from 1, in the order of the costs.
    for (int i = 0; i < 4; ++i)
      if (Mathf::Approximately(costs[i], least)) side = static_cast<Side>(i + 1);
    float xMin = r.xMin(), xMax = r.xMax(), yMin = r.yMin(), yMax = r.yMax();
    // The max and min let an edge move inwards but not outwards, so a cutout already beyond the
    // chosen edge changes nothing. In the Undefined case, continue goes on to the next cutout.
    switch (side) {
      case Side::Left: xMin = std::max(xMin, c.xMax()); break;
      case Side::Right: xMax = std::min(xMax, c.xMin()); break;
      case Side::Top: yMax = std::min(yMax, c.yMin()); break;
      case Side::Bottom: yMin = std::max(yMin, c.yMax()); break;
      case Side::Undefined: Log::Warning("unable to apply cutout"); continue;
    }
    r = Rect::MinMaxRect(xMin, yMin, xMax, yMax);
  }
  return r;
}

void SafeAreaHelper::Awake() {
  SingletonBehaviour::Awake();
  // A duplicate helper takes no copies. The instance fills its own without publishing, so the
  // first update announces just what has changed since.
  if (!IsInstance()) return;
  safeArea = Screen::safeArea();
  cutouts = Screen::cutouts();
}

void SafeAreaHelper::Update() {
  const Rect current = Screen::safeArea();
  std::vector<Rect> currentCutouts = Screen::cutouts();
  // Cutouts are compared in order, so the same ones listed differently count as a change and are
  // announced again.
  if (current == safeArea && SameCutouts(currentCutouts, cutouts)) return;
  // Both copies are stored before publishing, since GetSafeArea hands them to the subscribers
  // during the event.
  safeArea = current;
  cutouts = std::move(currentCutouts);
  Announcement().Publish();
}

void SafeAreaHelper::DescribeType(Reflect::TypeBuilder<SafeAreaHelper>& t) {
  t.Base<Component>();
  t.Attribute(GlobalAttribute::Name);
  t.Field("safeArea", &SafeAreaHelper::safeArea);
  t.Field("cutouts", &SafeAreaHelper::cutouts);
}

// SafeArea

namespace {
// Shared by both fitting components: their panel, or the error and their end.
template <class T>
bool FindPanel(T& self) {
  self.panel = self.template GetComponent<RectTransform>();
  if (self.panel.IsAlive()) return true;
  Log::Error("Cannot apply safe area - no RectTransform found on {0}", self.gameObject()->name());
  Object::Destroy(&self);
  return false;
}
}  // namespace

void SafeArea::Awake() { FindPanel(*this); }

void SafeArea::OnEnable() {
  // FindPanel has already asked for this component's destruction when there is no panel, so it
  // must not subscribe.
  if (!panel.IsAlive()) return;
  Announcement().Subscribe({this, &SafeArea::Apply});
  // Catches up with announcements made while the component was disabled.
  Apply();
}

void SafeArea::OnDisable() { Announcement().Unsubscribe({this, &SafeArea::Apply}); }

void SafeArea::Apply() {
  // The axes are independent: the first rectangle supplies the horizontal extent and the second
  // the vertical one, so each may follow a different type.
  if (RectTransform* p = panel.Get())
    SetAnchors(*p, SafeAreaHelper::GetSafeArea(conformX), SafeAreaHelper::GetSafeArea(conformY));
}

void SafeArea::DescribeType(Reflect::TypeBuilder<SafeArea>& t) {
  t.Base<Component>();
  t.Field("conformX", &SafeArea::conformX);
  t.Field("conformY", &SafeArea::conformY);
}

// LegacySafeArea

SafeAreaType LegacySafeArea::GetSafeAreaType(LegacySafeAreaType type) {
  switch (type) {
    case LegacySafeAreaType::System: return SafeAreaType::System;
    case LegacySafeAreaType::Cutout: return SafeAreaType::Cutout;
  }
  // Reached when the stored number matches no enumerator. Callers do not catch it.
  throw std::out_of_range("type");
}

void LegacySafeArea::Awake() { FindPanel(*this); }

void LegacySafeArea::OnEnable() {
  if (!panel.IsAlive()) return;
  Announcement().Subscribe({this, &LegacySafeArea::Apply});
  Apply();
}

void LegacySafeArea::OnDisable() { Announcement().Unsubscribe({this, &LegacySafeArea::Apply}); }

void LegacySafeArea::Apply() {
  RectTransform* p = panel.Get();
  if (!p) return;
  Rect r = SafeAreaHelper::GetSafeArea(GetSafeAreaType(type));
  // An axis that does not conform gets the full screen extent, so one rectangle can then serve
  // both axes in SetAnchors.
  if (!conformX) {
    r.x = 0.0f;
    r.width = static_cast<float>(Screen::width());
  }
  if (!conformY) {
    r.y = 0.0f;
    r.height = static_cast<float>(Screen::height());
  }
  SetAnchors(*p, r, r);
}

void LegacySafeArea::DescribeType(Reflect::TypeBuilder<LegacySafeArea>& t) {
  t.Base<Component>();
  t.Attribute(ObsoleteAttributeName);
  t.Field("type", &LegacySafeArea::type);
  t.Field("conformX", &LegacySafeArea::conformX);
  t.Field("conformY", &LegacySafeArea::conformY);
}

// ToggleAnimator

void ToggleAnimator::OnValidate() {
  Transform* background = transform().Find("Background");
  backgroundTransform = background ? background->gameObject()->GetComponent<RectTransform>() : nullptr;
  // Just a type still at the invalid marker is derived from the legacy one; once set it is kept,
  // and later edits of legacySafeAreaType have no effect.
  if (safeAreaType == Constants::InvalidSafeAreaType)
    safeAreaType = LegacySafeArea::GetSafeAreaType(legacySafeAreaType);
}

void ToggleAnimator::Awake() {
  toggle = GetComponent<Toggle>();
  // The authored size is taken before the first Resize. Targets are computed from it and not from
  // the current size, so offsets do not add up over repeated toggles.
  if (RectTransform* b = backgroundTransform.Get()) sizeDelta = b->sizeDelta();
}

void ToggleAnimator::OnEnable() {
  if (Toggle* t = toggle.Get()) toggleToken_ = t->onValueChanged.AddListener([this](bool on) { Resize(on); });
  Announcement().Subscribe({this, &ToggleAnimator::Apply});
  Apply();
}

void ToggleAnimator::OnDisable() {
  if (Toggle* t = toggle.Get()) t->onValueChanged.RemoveListener(toggleToken_);
  toggleToken_ = 0;
  Announcement().Unsubscribe({this, &ToggleAnimator::Apply});
}

void ToggleAnimator::Apply() {
  const Rect r = SafeAreaHelper::GetSafeArea(safeAreaType);
  // An object left of the safe area takes the left inset, any other the right one. With a 1000
  // wide screen and a safe area from 50 to 970, x 20 gives 50 and x 900 gives 30. The comparison
  // takes the transform's position as screen pixels.
  safeAreaOffset = transform().position().x < r.x ? r.xMin() : static_cast<float>(Screen::width()) - r.xMax();
  Resize(toggle.IsAlive() && toggle->isOn());
}

void ToggleAnimator::Resize(bool on) {
  RectTransform* background = backgroundTransform.Get();
  if (!background) return;
  // An authored width of 100, a safe area offset of 50 and a toggleOffset of 20 give 170 when on
  // and 150 when off.
  const Vector2 target{sizeDelta.x + safeAreaOffset + (on ? toggleOffset : 0.0f), sizeDelta.y};
  // One tween component is reused per background. It starts from the current size, so a toggle
  // during a resize continues from there without a jump.
  auto* tween = background->GetComponent<TweenRectTransformSize>();
  if (!tween) tween = background->gameObject()->AddComponent<TweenRectTransformSize>();
  tween->rectTransform = background;
  tween->duration = kResizeDuration;
  tween->Tween(background->sizeDelta(), target, true, TweenBase::Direction::Forward);
}

void ToggleAnimator::DescribeType(Reflect::TypeBuilder<ToggleAnimator>& t) {
  t.Base<Component>();
  t.Field("backgroundTransform", &ToggleAnimator::backgroundTransform);
  t.Field("legacySafeAreaType", &ToggleAnimator::legacySafeAreaType);
  t.Field("safeAreaType", &ToggleAnimator::safeAreaType);
  t.Field("toggleOffset", &ToggleAnimator::toggleOffset);
}

// SafeAreaEventAdapter

void SafeAreaEventAdapter::OnEnable() { Announcement().Subscribe({this, &SafeAreaEventAdapter::OnSafeArea}); }

void SafeAreaEventAdapter::OnDisable() { Announcement().Unsubscribe({this, &SafeAreaEventAdapter::OnSafeArea}); }

// Each announcement starts its own routine, so two in one frame invoke the event twice. Unlike
// SafeArea, enabling this component does not invoke it.
void SafeAreaEventAdapter::OnSafeArea() {
  if (gameObject()->activeInHierarchy()) StartRoutine(Run());
}

// At most one of the two waits applies; with any other setting the event is invoked without
// waiting.
Routine SafeAreaEventAdapter::Run() {
  if (applyChanges == ApplyChanges::EndOfFrame) co_await WaitForEndOfFrame();
  if (applyChanges == ApplyChanges::NextFrame) co_await NextFrame();
  event.Invoke();
}

void SafeAreaEventAdapter::DescribeType(Reflect::TypeBuilder<SafeAreaEventAdapter>& t) {
  t.Base<Component>();
  t.Attribute(ObsoleteAttributeName);
  t.Field("event", &SafeAreaEventAdapter::event);
  t.Field("applyChanges", &SafeAreaEventAdapter::applyChanges);
}

REGISTER_TYPE(LegacySafeAreaType)
REGISTER_TYPE(SafeAreaHelper)
REGISTER_TYPE(SafeArea)
REGISTER_TYPE(LegacySafeArea)
REGISTER_TYPE(ToggleAnimator)
REGISTER_TYPE(SafeAreaEventAdapter)
