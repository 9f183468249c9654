/*
 * Moves a content rectangle behind a view in answer to drags, the wheel, scrollbars and its own
 * momentum. UpdateBounds measures both rectangles in the view's local space and caches them;
 * CalculateOffset then works from that cache, so it is only right if the bounds are fresh and its
 * delta is taken from the content's current position. Pointer handlers move the content as events
 * arrive. LateUpdate afterwards applies spring or glide, measures the drag's speed, and tells
 * scrollbars and listeners if anything has changed since the last notice.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/EventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Scrollbar.h"

namespace {
// Less and less movement the further content is pulled past its edge.
float RubberDelta(float overStretching, float viewSize) {
  if (viewSize == 0) return 0;
  // Grows with the pull but stays below viewSize. With a view of 100, a pull of 100 gives (1 - 1 /
  // 1.55) * 100, about 35.5. The sign keeps the direction of the pull.
  return (1.0f - 1.0f / (std::fabs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize * Mathf::Sign(overStretching);
}
}  // namespace

RectTransform* ScrollRect::viewRect() const {
  if (RectTransform* v = viewport.Get()) return v;
  return RectTransform::Of(this);
}

// Const so that the normalised getters can refresh the bounds, which are mutable for this reason.
void ScrollRect::UpdateBounds() const {
  RectTransform* view = viewRect();
  RectTransform* c = content.Get();
  if (!view) return;
  Rect vr = view->rect();
  viewBounds_ = {vr.min(), vr.max()};
  if (!c) {
    contentBounds_ = {};
    return;
  }
  // Goes through world space so that the content's scale and rotation are counted; the result is
  // the upright box around its four corners.
  Vector3 corners[4];
  c->GetWorldCorners(corners);
  Vector2 lo(Mathf::Infinity, Mathf::Infinity), hi(Mathf::NegativeInfinity, Mathf::NegativeInfinity);
  for (const Vector3& w : corners) {
    Vector3 l = view->transform().InverseTransformPoint(w);
    lo = Vector2::Min(lo, {l.x, l.y});
    hi = Vector2::Max(hi, {l.x, l.y});
  }
  // Content smaller than the view counts as view-sized, placed by its pivot.
  Vector2 size = hi - lo, centre = (lo + hi) * 0.5f, pivot = c->pivot();
  // Take a view of 0..100 and content of 0..60 with pivot 0: the excess is 40, the centre moves
  // from 30 to 50 and the size becomes 100. The bounds then match the view and no correction is
  // asked for.
  Vector2 excess = viewBounds_.size() - size;
  for (int a = 0; a < 2; ++a)
    if (excess[a] > 0) {
      centre[a] -= excess[a] * (pivot[a] - 0.5f);
      size[a] = viewBounds_.size()[a];
    }
  contentBounds_ = {centre - size * 0.5f, centre + size * 0.5f};
}

// Returns the correction that would close the gap left at an edge if the content moved by delta.
// It is zero when the content still covers the view, and on an axis that doesn't scroll.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  Vector2 offset;
  if (movementType == MovementType::Unrestricted) return offset;
  Vector2 lo = contentBounds_.min + delta, hi = contentBounds_.max + delta;
  if (horizontal) {
    // A negative minOffset is a gap on the left, a positive maxOffset one on the right. With a
    // view of 0..100 and content of 0..300 moved by 20, minOffset is 0 - 20 = -20, which pulls the
    // content back to the edge.
    float minOffset = viewBounds_.min.x - lo.x, maxOffset = viewBounds_.max.x - hi.x;
    if (minOffset < -0.001f)
      offset.x = minOffset;
    else if (maxOffset > 0.001f)
      offset.x = maxOffset;
  }
  if (vertical) {
    // Vertically the top edge wins, as lists read from the top.
    float minOffset = viewBounds_.min.y - lo.y, maxOffset = viewBounds_.max.y - hi.y;
    if (maxOffset > 0.001f)
      offset.y = maxOffset;
    else if (minOffset < -0.001f)
      offset.y = minOffset;
  }
  return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
  RectTransform* c = content.Get();
  if (!c) return;
  Vector2 current = c->anchoredPosition();
  // An axis that doesn't scroll keeps its present position, whatever the caller worked out for it.
  if (!horizontal) position.x = current.x;
  if (!vertical) position.y = current.y;
  if (position != current) {
    c->SetAnchoredPosition(position);
    // Keeps the cache in step with the move for code that reads the bounds later in the same
    // frame.
    UpdateBounds();
  }
}

float ScrollRect::NormalizedPositionOnAxis(int axis) const {
  UpdateBounds();
  float contentSize = contentBounds_.size()[axis], viewSize = viewBounds_.size()[axis];
  // With nothing hidden the division below would be by zero or close to it, so the answer is one
  // of the two ends.
  if (contentSize <= viewSize || Mathf::Approximately(contentSize, viewSize))
    return viewBounds_.min[axis] > contentBounds_.min[axis] ? 1.0f : 0.0f;
  // The share of the hidden length that lies before the view: for a view of 0..100 and content of
  // -50..250 this is 50 / 200 = 0.25.
  return (viewBounds_.min[axis] - contentBounds_.min[axis]) / (contentSize - viewSize);
}

void ScrollRect::SetNormalizedPositionOnAxis(float value, int axis) {
  RectTransform* c = content.Get();
  if (!c) return;
  UpdateBounds();
  float hidden = contentBounds_.size()[axis] - viewBounds_.size()[axis];
  // The getter's formula turned round: value 0.25 with 200 hidden puts the content's lower edge 50
  // before the view's. The value isn't clamped, so one outside 0..1 moves the content past its
  // edge.
  float wantedMin = viewBounds_.min[axis] - value * hidden;
  Vector2 position = c->anchoredPosition();
  float moved = position[axis] + wantedMin - contentBounds_.min[axis];
  if (std::fabs(position[axis] - moved) > 0.01f) {
    position[axis] = moved;
    c->SetAnchoredPosition(position);
    // Otherwise leftover momentum would carry the content away from the position just set.
    velocity_[axis] = 0.0f;
    UpdateBounds();
  }
}

void ScrollRect::UpdateScrollbars(Vector2 offset) {
  // While this is set, the listeners added in OnEnable ignore the bars, so a bar being updated
  // can't move the content in turn.
  updatingScrollbars_ = true;
  const Handle<Scrollbar>* bars[2] = {&horizontalScrollbar, &verticalScrollbar};
  const ScrollbarVisibility visibility[2] = {horizontalScrollbarVisibility, verticalScrollbarVisibility};
  for (int a = 0; a < 2; ++a) {
    Scrollbar* s = bars[a]->Get();
    if (!s) continue;
    float content = contentBounds_.size()[a], view = viewBounds_.size()[a];
    // The handle shows the visible fraction and shrinks while the content is pulled past an edge:
    // a view of 100 over content of 300 gives 0.33, and with an overshoot of 40 it gives 60 / 300
    // = 0.2.
    s->SetSize(content > 0 ? Mathf::Clamp01((view - std::fabs(offset[a])) / content) : 1.0f);
    s->SetValueWithoutNotify(NormalizedPositionOnAxis(a));
    // UpdateBounds never reports content smaller than the view, so this asks whether anything is
    // hidden; the margin absorbs rounding.
    if (visibility[a] == ScrollbarVisibility::AutoHide) s->gameObject()->SetActive(content > view + 0.01f);
  }
  updatingScrollbars_ = false;
}

// The listeners capture this object, so their tokens are kept for OnDisable to remove them.
void ScrollRect::OnEnable() {
  if (Scrollbar* s = horizontalScrollbar.Get())
    horizontalToken_ = s->onValueChanged.AddListener([this](float v) {
      if (!updatingScrollbars_) SetHorizontalNormalizedPosition(v);
    });
  if (Scrollbar* s = verticalScrollbar.Get())
    verticalToken_ = s->onValueChanged.AddListener([this](float v) {
      if (!updatingScrollbars_) SetVerticalNormalizedPosition(v);
    });
}

void ScrollRect::OnDisable() {
  if (Scrollbar* s = horizontalScrollbar.Get()) s->onValueChanged.RemoveListener(horizontalToken_);
  if (Scrollbar* s = verticalScrollbar.Get()) s->onValueChanged.RemoveListener(verticalToken_);
  // Keeps a drag or glide from resuming when the component is enabled again.
  dragging_ = false;
  velocity_ = Vector2::zero();
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content.Get();
  if (!c) return;
  UpdateBounds();
  // Unscaled time keeps scrolling alive while game time is slowed or paused.
  float dt = Time::unscaledDeltaTime();
  Vector2 offset = CalculateOffset(Vector2::zero());
  // Also guards the division by dt in the speed measurement below.
  if (dt > 0.0f) {
    if (!dragging_ && (offset != Vector2::zero() || velocity_ != Vector2::zero())) {
      Vector2 position = c->anchoredPosition();
      for (int a = 0; a < 2; ++a) {
        if (movementType == MovementType::Elastic && offset[a] != 0.0f) {
          float speed = velocity_[a];
          // The spring aims at the edge and starts with the current velocity, so a fast release
          // runs smoothly into it.
          position[a] = Mathf::SmoothDamp(position[a], position[a] + offset[a], speed, elasticity, Mathf::Infinity, dt);
          velocity_[a] = std::fabs(speed) < 1.0f ? 0.0f : speed;
        } else if (inertia) {
          // Raising the rate to the power dt makes the slowdown independent of frame rate: at
          // 0.135, a speed of 1000 is 135 after one second, however many frames that took.
          velocity_[a] *= std::pow(decelerationRate, dt);
          // The decay alone would never reach zero, so slow movement is ended here.
          if (std::fabs(velocity_[a]) < 1.0f) velocity_[a] = 0.0f;
          position[a] += velocity_[a] * dt;
        } else {
          velocity_[a] = 0.0f;
        }
      }
      // Trims a glide that would pass the edge before it is applied, so the overshoot is never
      // shown.
      if (movementType == MovementType::Clamped) position += CalculateOffset(position - c->anchoredPosition());
      SetContentAnchoredPosition(position);
    }
    if (dragging_ && inertia) {
      // Needs the previous position, so it must run before prevPosition_ is updated below.
      // Blending evens out jerky input: at a dt of 0.02, a fifth of the newly measured speed is
      // taken in.
      Vector2 measured = (c->anchoredPosition() - prevPosition_) / dt;
      velocity_ = Vector2::Lerp(velocity_, measured, dt * 10.0f);
    }
  }
  // Comparing the bounds as well catches a resized view or content whose position stayed the same.
  if (!(viewBounds_ == prevViewBounds_) || !(contentBounds_ == prevContentBounds_) ||
      c->anchoredPosition() != prevPosition_) {
    UpdateScrollbars(offset);
    onValueChanged.Invoke(normalizedPosition());
    prevViewBounds_ = viewBounds_;
    prevContentBounds_ = contentBounds_;
    prevPosition_ = c->anchoredPosition();
  }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
  // A press stops a glide at once, even if no drag follows.
  if (e.button == PointerEventData::InputButton::Left) velocity_ = Vector2::zero();
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  RectTransform* view = viewRect();
  if (e.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() || !view || !content) return;
  UpdateBounds();
  // Gives the start point a defined value, as a failed conversion leaves its output unwritten.
  pointerStartLocalCursor_ = Vector2::zero();
  RectTransformUtility::ScreenPointToLocalPointInRectangle(*view, e.position, pointerStartLocalCursor_);
  contentStartPosition_ = content->anchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  RectTransform* view = viewRect();
  if (!dragging_ || e.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() || !view || !content)
    return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*view, e.position, local)) return;
  UpdateBounds();
  // Measured from the start of the drag and not from the last event, so after a pull past the edge
  // the content meets the pointer again at the same place.
  Vector2 position = contentStartPosition_ + (local - pointerStartLocalCursor_);
  Vector2 offset = CalculateOffset(position - content->anchoredPosition());
  // Puts the content exactly at the edge; elastic movement then gives back part of the pull. For
  // an offset of -100 in a view of 100, it ends about 35.5 past the edge.
  position += offset;
  if (movementType == MovementType::Elastic) {
    if (offset.x != 0.0f) position.x -= RubberDelta(offset.x, viewBounds_.size().x);
    if (offset.y != 0.0f) position.y -= RubberDelta(offset.y, viewBounds_.size().y);
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
  // The velocity is left alone, so the next LateUpdate can carry on with a glide.
  if (e.button == PointerEventData::InputButton::Left) dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
  RectTransform* c = content.Get();
  if (!isActiveAndEnabled() || !c) return;
  UpdateBounds();
  // The wheel turned away scrolls towards the start of a list: the content moves down.
  Vector2 delta = e.scrollDelta;
  delta.y *= -1.0f;
  // With one scrolling axis, the stronger wheel direction drives it, so a sideways wheel can also
  // move a vertical list.
  if (vertical && !horizontal) {
    if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
    delta.x = 0.0f;
  }
  if (horizontal && !vertical) {
    if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
    delta.y = 0.0f;
  }
  Vector2 position = c->anchoredPosition() + delta * scrollSensitivity;
  // Elastic content may overshoot here, and LateUpdate springs it back.
  if (movementType == MovementType::Clamped) position += CalculateOffset(position - c->anchoredPosition());
  SetContentAnchoredPosition(position);
}

void ScrollRect::DescribeType(Reflect::TypeBuilder<ScrollRect>& t) {
  t.Base<Component>();
  t.Field("content", &ScrollRect::content);
  t.Field("viewport", &ScrollRect::viewport);
  t.Field("horizontal", &ScrollRect::horizontal);
  t.Field("vertical", &ScrollRect::vertical);
  t.Field("movementType", &ScrollRect::movementType);
  t.Field("elasticity", &ScrollRect::elasticity);
  t.Field("inertia", &ScrollRect::inertia);
  t.Field("decelerationRate", &ScrollRect::decelerationRate);
  t.Field("scrollSensitivity", &ScrollRect::scrollSensitivity);
  t.Field("horizontalScrollbar", &ScrollRect::horizontalScrollbar);
  t.Field("verticalScrollbar", &ScrollRect::verticalScrollbar);
  t.Field("horizontalScrollbarVisibility", &ScrollRect::horizontalScrollbarVisibility);
  t.Field("verticalScrollbarVisibility", &ScrollRect::verticalScrollbarVisibility);
  t.Field("onValueChanged", &ScrollRect::onValueChanged);
  // The normalised positions are derived from the content's placement, so they are exposed but not
  // saved.
  t.Property("normalizedPosition", &ScrollRect::normalizedPosition, &ScrollRect::SetNormalizedPosition).serialized =
      false;
  t.Property("horizontalNormalizedPosition", &ScrollRect::horizontalNormalizedPosition,
             &ScrollRect::SetHorizontalNormalizedPosition)
      .serialized = false;
  t.Property("verticalNormalizedPosition", &ScrollRect::verticalNormalizedPosition,
             &ScrollRect::SetVerticalNormalizedPosition)
      .serialized = false;
  t.Method("StopMovement", &ScrollRect::StopMovement);
}

REGISTER_TYPE(ScrollRect)
