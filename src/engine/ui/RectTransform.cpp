/*
 * Computes an element's rectangle and local position from its anchors, pivot, anchored position
 * and size delta, and passes the result down the tree. Setters change these fields and end in
 * Apply, which reads the parent's cached rectangle, updates its own and then recurses into the
 * children. The position last written is remembered in appliedLocal_; a transform that differs
 * from it was moved from outside, and SyncFromTransform or Apply folds that move into the anchored
 * position.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/reflect/TypeBuilder.h"

namespace {
Vector2 XY(const Vector3& v) { return {v.x, v.y}; }
}  // namespace

Vector2 RectTransform::anchoredPosition() const {
  SyncFromTransform();
  return anchoredPosition_;
}

void RectTransform::SetAnchorMin(Vector2 v) {
  SyncFromTransform();
  anchorMin_ = v;
  Apply();
}
void RectTransform::SetAnchorMax(Vector2 v) {
  SyncFromTransform();
  anchorMax_ = v;
  Apply();
}
void RectTransform::SetAnchoredPosition(Vector2 v) {
  // Takes in an outside move before the new value is stored; otherwise Apply would add that move
  // on top of it.
  SyncFromTransform();
  anchoredPosition_ = v;
  Apply();
}
void RectTransform::SetSizeDelta(Vector2 v) {
  SyncFromTransform();
  sizeDelta_ = v;
  Apply();
}
void RectTransform::SetPivot(Vector2 v) {
  SyncFromTransform();
  pivot_ = v;
  Apply();
}

void RectTransform::SetPlacement(Vector2 anchorMin, Vector2 anchorMax, Vector2 anchoredPosition, Vector2 sizeDelta) {
  anchorMin_ = anchorMin;
  anchorMax_ = anchorMax;
  anchoredPosition_ = anchoredPosition;
  sizeDelta_ = sizeDelta;
  // The caller gave the whole placement; an outside move of the transform
  // since the last update no longer counts.
  if (gameObject()) appliedLocal_ = XY(transform().localPosition());
  Apply();
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition() - Vector2::Scale(sizeDelta_, pivot_); }
Vector2 RectTransform::offsetMax() const {
  return anchoredPosition() + Vector2::Scale(sizeDelta_, Vector2::one() - pivot_);
}

void RectTransform::SetOffsetMin(Vector2 v) {
  // Moves the lower-left corner and leaves the upper-right where it is. With pivot 0.5, position 0
  // and size delta 100, going from -50 to -30 gives size delta 80 and position 10, so the other
  // offset stays 50. Calling anchoredPosition() also takes in outside moves before the field is
  // changed.
  Vector2 offset = v - (anchoredPosition() - Vector2::Scale(sizeDelta_, pivot_));
  sizeDelta_ -= offset;
  anchoredPosition_ += Vector2::Scale(offset, Vector2::one() - pivot_);
  Apply();
}

void RectTransform::SetOffsetMax(Vector2 v) {
  Vector2 offset = v - (anchoredPosition() + Vector2::Scale(sizeDelta_, Vector2::one() - pivot_));
  sizeDelta_ += offset;
  anchoredPosition_ += Vector2::Scale(offset, pivot_);
  Apply();
}

Rect RectTransform::rect() const {
  GameObject* parent = gameObject() ? gameObject()->parent() : nullptr;
  ObjectId pid = parent ? parent->id() : ObjectId{};
  // Recomputes when nothing was applied yet or the parent has changed since; otherwise the cached
  // rectangle is returned.
  if (!applied_ || pid != appliedParent_) const_cast<RectTransform*>(this)->Apply();
  return rect_;
}

void RectTransform::GetLocalCorners(Vector3 corners[4]) const {
  Rect r = rect();
  corners[0] = {r.xMin(), r.yMin(), 0};
  corners[1] = {r.xMin(), r.yMax(), 0};
  corners[2] = {r.xMax(), r.yMax(), 0};
  corners[3] = {r.xMax(), r.yMin(), 0};
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
  GetLocalCorners(corners);
  const Transform& t = transform();
  for (int i = 0; i < 4; ++i) corners[i] = t.TransformPoint(corners[i]);
}

Rect RectTransform::WorldRect() const {
  Vector3 c[4];
  GetWorldCorners(c);
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  // Under rotation any corner may be the outermost one, so all four are compared.
  for (int i = 1; i < 4; ++i) {
    x0 = std::min(x0, c[i].x);
    x1 = std::max(x1, c[i].x);
    y0 = std::min(y0, c[i].y);
    y1 = std::max(y1, c[i].y);
  }
  return Rect::MinMaxRect(x0, y0, x1, y1);
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
  int i = static_cast<int>(axis);
  Rect p = ParentRectNow();
  // The anchors already supply part of the size. In a parent 200 wide, anchors 0.25 and 0.75 span
  // 100, so a size of 160 needs a size delta of 60.
  float span = p.size()[i] * (anchorMax_[i] - anchorMin_[i]);
  Vector2 sd = sizeDelta_;
  sd[i] = size - span;
  SetSizeDelta(sd);
}

void RectTransform::SetInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size) {
  int axis = (edge == RectEdge::Top || edge == RectEdge::Bottom) ? 1 : 0;
  bool fromEnd = edge == RectEdge::Top || edge == RectEdge::Right;
  float anchor = fromEnd ? 1.0f : 0.0f;
  Vector2 amin = anchorMin_, amax = anchorMax_, sd = sizeDelta_;
  Vector2 ap = anchoredPosition();
  amin[axis] = anchor;
  amax[axis] = anchor;
  sd[axis] = size;
  // The anchored position leads to the pivot, not to the edge. Inset 10, size 50 and pivot 0.5
  // give 35 from the left edge and -35 from the right.
  ap[axis] = fromEnd ? -inset - size * (1.0f - pivot_[axis]) : inset + size * pivot_[axis];
  SetPlacement(amin, amax, ap, sd);
}

RectTransform* RectTransform::parentRect() const {
  GameObject* parent = gameObject() ? gameObject()->parent() : nullptr;
  return Of(parent);
}

void RectTransform::DriveAsRoot(Vector2 size) {
  drivenAsRoot_ = true;
  anchorMin_ = anchorMax_ = Vector2::zero();
  pivot_ = {0.5f, 0.5f};
  sizeDelta_ = size;
  Apply();
}

// Reads the parent's cached rectangle directly; calling rect() could start the parent's Apply,
// which comes back down to this element.
Rect RectTransform::ParentRectNow() const {
  RectTransform* p = parentRect();
  return p ? p->rect_ : Rect();
}

// The point between the two anchors at the pivot's fraction. Anchors 0.2 and 0.6 in a parent
// running from -100 to 100 lie at -60 and 20, so pivot 0.5 gives -20.
Vector2 RectTransform::AnchorReference(const Rect& p) const {
  Vector2 amin = p.min() + Vector2::Scale(anchorMin_, p.size());
  Vector2 amax = p.min() + Vector2::Scale(anchorMax_, p.size());
  return amin + Vector2::Scale(amax - amin, pivot_);
}

void RectTransform::SyncFromTransform() const {
  if (!applied_ || drivenAsRoot_ || !gameObject()) return;
  GameObject* parent = gameObject()->parent();
  if ((parent ? parent->id() : ObjectId{}) != appliedParent_) return;  // Apply sorts a new parent out
  Vector2 local = XY(transform().localPosition());
  if (local == appliedLocal_) return;
  // A transform moved from 10 to 15 adds 5. Recording the new position keeps the same move from
  // being counted twice.
  anchoredPosition_ += local - appliedLocal_;
  appliedLocal_ = local;
}

void RectTransform::Apply() {
  GameObject* g = gameObject();
  if (!g) return;
  GameObject* parent = g->parent();
  ObjectId pid = parent ? parent->id() : ObjectId{};
  Rect p = ParentRectNow();
  // A root's size is given, so its rectangle ignores anchors and parent, and its transform's
  // position is left alone.
  if (drivenAsRoot_) {
    rect_ = Rect(-pivot_.x * sizeDelta_.x, -pivot_.y * sizeDelta_.y, sizeDelta_.x, sizeDelta_.y);
  } else {
    Vector3 local = transform().localPosition();
    if (applied_ && XY(local) != appliedLocal_) {
      // A transform moved under a new parent has its anchored position worked out afresh from
      // where it now stands. One that wasn't moved keeps its anchored position and is placed by it
      // below.
      if (pid != appliedParent_)
        anchoredPosition_ = XY(local) - AnchorReference(p);
      else
        anchoredPosition_ += XY(local) - appliedLocal_;
    }
    Vector2 size = Vector2::Scale(anchorMax_ - anchorMin_, p.size()) + sizeDelta_;
    rect_ = Rect(-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y);
    Vector2 place = AnchorReference(p) + anchoredPosition_;
    // Written only on a difference, and z is passed through unchanged.
    if (place.x != local.x || place.y != local.y) transform().SetLocalPosition({place.x, place.y, local.z});
    appliedLocal_ = place;
  }
  appliedParent_ = pid;
  applied_ = true;
  transform().MarkPlacedByParent();
  // Children come last because they read rect_, which must be final by now.
  for (int i = 0; i < g->childCount(); ++i)
    if (RectTransform* child = Of(g->GetChild(i))) child->Apply();
}

void RectTransform::DescribeType(Reflect::TypeBuilder<RectTransform>& t) {
  t.Base<Component>();
  t.Property("anchorMin", &RectTransform::anchorMin, &RectTransform::SetAnchorMin);
  t.Property("anchorMax", &RectTransform::anchorMax, &RectTransform::SetAnchorMax);
  t.Property("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::SetAnchoredPosition);
  t.Property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::SetSizeDelta);
  t.Property("pivot", &RectTransform::pivot, &RectTransform::SetPivot);
  // Offsets follow from the anchored position, size delta and pivot, so storing them too would be
  // redundant.
  t.Property("offsetMin", &RectTransform::offsetMin, &RectTransform::SetOffsetMin).serialized = false;
  t.Property("offsetMax", &RectTransform::offsetMax, &RectTransform::SetOffsetMax).serialized = false;
}

REGISTER_TYPE(RectTransform)

REFLECT_INSTANTIATE(RectTransform)
