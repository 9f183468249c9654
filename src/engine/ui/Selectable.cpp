/*
 * Turns pointer, selection and focus events into one interaction state and shows it on the
 * control's graphic or animator. The event handlers set the pointer and selection flags,
 * currentSelectionState reduces them to a single state, and ShowState records that state and the
 * looks before calling the virtual DoStateTransition. SyncTransition compares the record with the
 * present state, so changes that raise no event here, such as a canvas group closing, still show.
 * Moves run from OnMove through the virtual finders to Neighbour, which takes an explicit target
 * or lets FindSelectable score the registered controls.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventData.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

void Navigation::DescribeType(Reflect::TypeBuilder<Navigation>& t) {
  t.Field("mode", &Navigation::mode);
  t.Field("wrapAround", &Navigation::wrapAround);
  t.Field("selectOnUp", &Navigation::selectOnUp);
  t.Field("selectOnDown", &Navigation::selectOnDown);
  t.Field("selectOnLeft", &Navigation::selectOnLeft);
  t.Field("selectOnRight", &Navigation::selectOnRight);
}

void ColorBlock::DescribeType(Reflect::TypeBuilder<ColorBlock>& t) {
  t.Field("normalColor", &ColorBlock::normalColor);
  t.Field("highlightedColor", &ColorBlock::highlightedColor);
  t.Field("pressedColor", &ColorBlock::pressedColor);
  t.Field("selectedColor", &ColorBlock::selectedColor);
  t.Field("disabledColor", &ColorBlock::disabledColor);
  t.Field("colorMultiplier", &ColorBlock::colorMultiplier);
  t.Field("fadeDuration", &ColorBlock::fadeDuration);
}

void SpriteState::DescribeType(Reflect::TypeBuilder<SpriteState>& t) {
  t.Field("highlightedSprite", &SpriteState::highlightedSprite);
  t.Field("pressedSprite", &SpriteState::pressedSprite);
  t.Field("selectedSprite", &SpriteState::selectedSprite);
  t.Field("disabledSprite", &SpriteState::disabledSprite);
}

void AnimationTriggers::DescribeType(Reflect::TypeBuilder<AnimationTriggers>& t) {
  t.Field("normalTrigger", &AnimationTriggers::normalTrigger);
  t.Field("highlightedTrigger", &AnimationTriggers::highlightedTrigger);
  t.Field("pressedTrigger", &AnimationTriggers::pressedTrigger);
  t.Field("selectedTrigger", &AnimationTriggers::selectedTrigger);
  t.Field("disabledTrigger", &AnimationTriggers::disabledTrigger);
}

void Selectable::SetInteractable(bool value) {
  if (interactable_ == value) return;
  interactable_ = value;
  // interactable_ is already false here, so a deselect event raised by this call finds the control
  // closed and shows nothing; the ShowState below is what shows Disabled.
  if (!value)
    if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() == gameObject())
      es->SetSelectedGameObject(nullptr);
  if (IsActive()) ShowState(currentSelectionState(), false);
}

bool Selectable::IsInteractable() const { return interactable_ && CanvasGroup::Of(gameObject()).interactable; }

// The order of the tests is the priority. After a left press that also selects the control, both
// flags are set and Pressed wins; on release it falls to Selected, which in turn hides Highlighted
// while the pointer is still inside.
Selectable::SelectionState Selectable::currentSelectionState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  if (isPointerDown_) return SelectionState::Pressed;
  if (hasSelection_) return SelectionState::Selected;
  if (isPointerInside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

// Null when there is no target or when the target is another kind of graphic, so sprite swaps must
// check it.
Image* Selectable::image() const { return dynamic_cast<Image*>(targetGraphic.Get()); }
Animator* Selectable::animator() const { return GetComponent<Animator>(); }

void Selectable::Awake() {
  if (!targetGraphic.IsAssigned()) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
  UiSystem::Of().Register(*this);
  EventSystem* es = EventSystem::current();
  // OnDisable cleared the flag, yet the event system may hold this object as its selection, so the
  // flag is read afresh.
  hasSelection_ = es && es->currentSelectedGameObject() == gameObject();
  ShowState(currentSelectionState(), true);
}

void Selectable::OnDisable() {
  // Find may give null, unlike the Of used in OnEnable, so disabling also works when there is no
  // interface system.
  if (UiSystem* ui = UiSystem::Find()) ui->Unregister(*this);
  InstantClearState();
}

// Drops the interaction flags and resets the look at once. The tint goes to plain white, not to
// normalColor. Clearing shown_ makes the next SyncTransition on an active control show its state
// again, and without a fade, because it passes !shown_ as the instant flag.
void Selectable::InstantClearState() {
  isPointerInside_ = isPointerDown_ = hasSelection_ = false;
  switch (transition) {
    case Transition::ColorTint:
      if (Graphic* g = targetGraphic.Get()) g->CrossFadeColor(Color::white(), 0.0f, true, true);
      break;
    case Transition::SpriteSwap:
      if (Image* i = image()) i->overrideSprite = nullptr;
      break;
    case Transition::Animation:
      if (Animator* a = animator()) a->SetTrigger(animationTriggers.normalTrigger);
      break;
    case Transition::None: break;
  }
  shown_ = false;
}

// The record is written before the transition runs, so SyncTransition sees the state as shown and
// does not start the same fade again on the next frame.
void Selectable::ShowState(SelectionState state, bool instant) {
  shownState_ = state;
  shownColors_ = colors;
  shownSprites_ = spriteState;
  shown_ = true;
  DoStateTransition(state, instant);
}

void Selectable::SyncTransition() {
  if (!IsActive()) return;
  SelectionState state = currentSelectionState();
  if (!shown_ || state != shownState_ || !(colors == shownColors_) || !(spriteState == shownSprites_))
    ShowState(state, !shown_);
}

// Picks the tint, sprite and trigger for the state, then applies the one the transition kind uses.
// Normal leaves `sprite` at its default, since SpriteState has no normal sprite.
void Selectable::DoStateTransition(SelectionState state, bool instant) {
  if (!IsActive()) return;
  Color tint;
  SpriteRef sprite;
  const std::string* trigger = &animationTriggers.normalTrigger;
  switch (state) {
    case SelectionState::Normal: tint = colors.normalColor; break;
    case SelectionState::Highlighted:
      tint = colors.highlightedColor;
      sprite = spriteState.highlightedSprite;
      trigger = &animationTriggers.highlightedTrigger;
      break;
    case SelectionState::Pressed:
      tint = colors.pressedColor;
      sprite = spriteState.pressedSprite;
      trigger = &animationTriggers.pressedTrigger;
      break;
    case SelectionState::Selected:
      tint = colors.selectedColor;
      sprite = spriteState.selectedSprite;
      trigger = &animationTriggers.selectedTrigger;
      break;
    case SelectionState::Disabled:
      tint = colors.disabledColor;
      sprite = spriteState.disabledSprite;
      trigger = &animationTriggers.disabledTrigger;
      break;
  }
  switch (transition) {
    case Transition::ColorTint:
      if (Graphic* g = targetGraphic.Get())
        g->CrossFadeColor(tint * colors.colorMultiplier, instant ? 0.0f : colors.fadeDuration, true, true);
      break;
    case Transition::SpriteSwap:
      if (Image* i = image()) i->overrideSprite = sprite;
      break;
    case Transition::Animation:
      if (Animator* a = animator(); a && a->isActiveAndEnabled()) {
        // Resets all five first, so that a trigger left set by an earlier state cannot compete
        // with the one set next.
        for (const std::string* t : {&animationTriggers.normalTrigger, &animationTriggers.highlightedTrigger,
                                     &animationTriggers.pressedTrigger, &animationTriggers.selectedTrigger,
                                     &animationTriggers.disabledTrigger})
          a->ResetTrigger(*t);
        a->SetTrigger(*trigger);
      }
      break;
    case Transition::None: break;
  }
}

// Called by the handlers after they change a flag. A closed control is skipped because its state
// is Disabled whatever the flags say, but the flags are kept and count again once it opens.
void Selectable::EvaluateAndTransitionToSelectionState() {
  if (!IsActive() || !IsInteractable()) return;
  ShowState(currentSelectionState(), false);
}

// Returns a copy of the list, empty when there is no interface system. The pointers are not owned
// by the caller.
std::vector<Selectable*> Selectable::allSelectables() {
  UiSystem* ui = UiSystem::Find();
  return ui ? ui->selectables() : std::vector<Selectable*>{};
}

namespace {

// Dividing by the larger component pushes the direction out to the border of a square, which half
// the rectangle's size then stretches onto its edge. For a 100 by 40 rectangle centred on the
// origin, (0.6, 0.8) becomes (0.75, 1) and gives (37.5, 20), on the top edge. A zero direction
// gives the centre.
Vector3 PointOnRectEdge(const RectTransform* rt, Vector2 dir) {
  if (!rt) return Vector3::zero();
  Rect r = rt->rect();
  if (dir != Vector2::zero()) dir = dir / std::max(std::fabs(dir.x), std::fabs(dir.y));
  Vector2 p = r.center() + Vector2::Scale(r.size(), dir * 0.5f);
  return {p.x, p.y, 0.0f};
}

// Takes the middle of the rectangle rather than the transform's position, as the pivot need not be
// in the middle.
Vector3 WorldCentre(const Selectable& s) {
  RectTransform* rt = RectTransform::Of(&s);
  Vector2 c = rt ? rt->rect().center() : Vector2::zero();
  return s.transform().TransformPoint({c.x, c.y, 0.0f});
}

}  // namespace

Selectable* Selectable::FindSelectable(Vector3 dir) const {
  dir = dir.normalized();
  // The edge point is found in the control's own space, so the world direction is first turned
  // back by its rotation.
  Vector3 local = Quaternion::Inverse(transform().rotation()) * dir;
  Vector3 from = transform().TransformPoint(PointOnRectEdge(RectTransform::Of(this), {local.x, local.y}));
  float bestScore = Mathf::NegativeInfinity, farthest = Mathf::NegativeInfinity, wrapOffAxis = Mathf::Infinity;
  Selectable* best = nullptr;
  Selectable* wrapTo = nullptr;
  for (Selectable* s : allSelectables()) {
    // Mode None also keeps a control from being found by others, not just from moving on itself.
    if (s == this || !s->IsInteractable() || !s->IsActive() || s->navigation.mode == Navigation::Mode::None) continue;
    Vector3 v = WorldCentre(*s) - from;
    float dot = Vector3::Dot(dir, v);
    if (dot <= 0.0f) {
      // Wrapping lands on the farthest control the other way, in line if it can.
      float offAxis = (v - dir * dot).magnitude();
      // Distances within 0.01 of each other count as level, and then the smaller sideways offset
      // wins. With farthest at 200 and wrapOffAxis at 50, a control 200.005 away and 10 off axis
      // takes over. The max below keeps farthest from slipping back through that band.
      if (navigation.wrapAround && (-dot > farthest + 0.01f || (-dot > farthest - 0.01f && offAxis < wrapOffAxis))) {
        farthest = std::max(farthest, -dot);
        wrapOffAxis = offAxis;
        wrapTo = s;
      }
      continue;
    }
    // This is the cosine of the angle divided by the distance, so near and well-aligned controls
    // win. One 100 straight ahead scores 0.01, and so does one 50 ahead and 50 to the side (50 /
    // 5000); on a tie the first found stays. The positive dot rules out a zero length here.
    float score = dot / v.sqrMagnitude();
    if (score > bestScore) {
      bestScore = score;
      best = s;
    }
  }
  // Wrapping needs nothing ahead and a mode of exactly one axis; a mode covering both axes returns
  // null instead.
  if (!best && navigation.wrapAround &&
      (navigation.mode == Navigation::Mode::Horizontal || navigation.mode == Navigation::Mode::Vertical))
    return wrapTo;
  return best;
}

Selectable* Selectable::Neighbour(MoveDirection direction) const {
  const Navigation& n = navigation;
  bool horizontal = direction == MoveDirection::Left || direction == MoveDirection::Right;
  // Explicit mode answers from the four handles alone: an empty one means no move, with no search
  // as a fallback.
  if (n.mode == Navigation::Mode::Explicit) {
    switch (direction) {
      case MoveDirection::Left: return n.selectOnLeft.Get();
      case MoveDirection::Right: return n.selectOnRight.Get();
      case MoveDirection::Up: return n.selectOnUp.Get();
      case MoveDirection::Down: return n.selectOnDown.Get();
      case MoveDirection::None: return nullptr;
    }
  }
  Navigation::Mode needed = horizontal ? Navigation::Mode::Horizontal : Navigation::Mode::Vertical;
  // The mode is tested as a bit mask, so one holding both axis bits allows moves either way.
  if ((n.mode & needed) == Navigation::Mode::None) return nullptr;
  Vector3 dir = direction == MoveDirection::Left    ? Vector3::left()
                : direction == MoveDirection::Right ? Vector3::right()
                : direction == MoveDirection::Up    ? Vector3::up()
                                                    : Vector3::down();
  // Directions are the control's own: on a rotated control, up follows its rotation.
  return FindSelectable(transform().rotation() * dir);
}

void Selectable::Select() {
  EventSystem* es = EventSystem::current();
  // A request made while the event system is already changing the selection is dropped, so
  // handlers cannot nest selections.
  if (!es || es->alreadySelecting()) return;
  es->SetSelectedGameObject(gameObject());
}

void Selectable::Navigate(AxisEventData& e, Selectable* target) {
  // Explicit targets have not passed FindSelectable's filter, so activity is checked here;
  // otherwise the selection stays where it is.
  if (!target || !target->IsActive()) return;
  if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(target->gameObject(), &e);
}

// Goes through the virtual finders, so a derived control can redirect a single direction by
// overriding one of them.
void Selectable::OnMove(AxisEventData& e) {
  switch (e.moveDir) {
    case MoveDirection::Right: Navigate(e, FindSelectableOnRight()); break;
    case MoveDirection::Up: Navigate(e, FindSelectableOnUp()); break;
    case MoveDirection::Left: Navigate(e, FindSelectableOnLeft()); break;
    case MoveDirection::Down: Navigate(e, FindSelectableOnDown()); break;
    case MoveDirection::None: break;
  }
}

void Selectable::OnPointerDown(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left) return;
  // With navigation mode None the control can still be pressed, but the press does not select it.
  if (IsInteractable() && navigation.mode != Navigation::Mode::None)
    if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(gameObject(), &e);
  isPointerDown_ = true;
  EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerUp(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left) return;
  isPointerDown_ = false;
  EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerEnter(PointerEventData&) {
  isPointerInside_ = true;
  EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerExit(PointerEventData&) {
  isPointerInside_ = false;
  EvaluateAndTransitionToSelectionState();
}

// hasSelection_ follows these select and deselect events; apart from them, only OnEnable and
// InstantClearState write it.
void Selectable::OnSelect(BaseEventData&) {
  hasSelection_ = true;
  EvaluateAndTransitionToSelectionState();
}

void Selectable::OnDeselect(BaseEventData&) {
  hasSelection_ = false;
  EvaluateAndTransitionToSelectionState();
}

void Selectable::OnApplicationFocus(bool hasFocus) {
  // The release may never arrive once the focus is gone, so a held press is cleared here. Controls
  // that are not pressed keep their state.
  if (!hasFocus && IsPressed()) {
    InstantClearState();
    ShowState(currentSelectionState(), true);
  }
}

void Selectable::DescribeType(Reflect::TypeBuilder<Selectable>& t) {
  t.Base<Component>();
  t.Field("navigation", &Selectable::navigation);
  t.Field("transition", &Selectable::transition);
  t.Field("colors", &Selectable::colors);
  t.Field("spriteState", &Selectable::spriteState);
  t.Field("animationTriggers", &Selectable::animationTriggers);
  t.Field("targetGraphic", &Selectable::targetGraphic);
  // Writes through reflection go by the setter, so they also give up the selection and update the
  // look.
  t.Property("interactable", &Selectable::interactable, &Selectable::SetInteractable);
  t.Method("Select", &Selectable::Select);
  t.Method("OnApplicationFocus", &Selectable::OnApplicationFocus);
}

REGISTER_TYPE(Navigation)
REGISTER_TYPE(ColorBlock)
REGISTER_TYPE(Selectable)

REFLECT_INSTANTIATE(Selectable)
