#pragma once
// The rectangle of an interface element, placed inside its parent's
// rectangle: anchors (fractions of the parent's rectangle, lower and upper),
// a pivot (a fraction of its own rectangle), an anchored position (from the
// anchors' reference point to the pivot) and a size delta (the size beyond
// the anchors' span). It drives the x and y of its transform's local
// position; rotation, scale and z stay the transform's own.
//
// Changes apply at once to the element and its descendants. Moving the
// transform directly moves the anchored position with it; after a change of
// parent the element keeps its anchored position, unless the transform was
// moved to keep its place in the world, in which case that place is kept.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/Geometry.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/ReflectExtern.h"
#include "engine/ui/UiEnums.h"

namespace Reflect {
template <class T>
class TypeBuilder;
}

class RectTransform final : public Component {
 public:
  Vector2 anchorMin() const { return anchorMin_; }
  Vector2 anchorMax() const { return anchorMax_; }
  Vector2 anchoredPosition() const;
  Vector2 sizeDelta() const { return sizeDelta_; }
  Vector2 pivot() const { return pivot_; }
  void SetAnchorMin(Vector2 v);
  void SetAnchorMax(Vector2 v);
  void SetAnchoredPosition(Vector2 v);
  void SetSizeDelta(Vector2 v);
  void SetPivot(Vector2 v);
  // Several at once, with one update of the descendants.
  void SetPlacement(Vector2 anchorMin, Vector2 anchorMax, Vector2 anchoredPosition, Vector2 sizeDelta);

  // Offsets of the lower-left and upper-right corners from their anchors.
  Vector2 offsetMin() const;
  Vector2 offsetMax() const;
  void SetOffsetMin(Vector2 v);
  void SetOffsetMax(Vector2 v);

  // The rectangle in its own space, relative to the pivot.
  Rect rect() const;
  // Corners in world space: bottom left, top left, top right, bottom right.
  void GetWorldCorners(Vector3 corners[4]) const;
  void GetLocalCorners(Vector3 corners[4]) const;
  // Screen-aligned bounds of the world corners (exact for unrotated elements).
  Rect WorldRect() const;

  // Makes the size along the axis `size`, keeping the anchors.
  void SetSizeWithCurrentAnchors(RectAxis axis, float size);
  // Anchors to one edge of the parent, `inset` from it, with that size.
  void SetInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size);

  // The element's parent rectangle, or null.
  RectTransform* parentRect() const;
  // Recomputes the element and its descendants (after a change of parent).
  void ForceUpdate() { Apply(); }

  // For canvases: a root canvas sets its own size and place.
  void DriveAsRoot(Vector2 size);
  bool isDrivenAsRoot() const { return drivenAsRoot_; }

  // Counts elements made (and copied), so that a placement pass can tell
  // that none has joined since it last walked.
  static uint64_t createdCount() { return created_; }

  static RectTransform* Of(const GameObject* g) { return g ? g->GetComponent<RectTransform>() : nullptr; }
  static RectTransform* Of(const Component* c) { return c ? Of(c->gameObject()) : nullptr; }

  static void DescribeType(Reflect::TypeBuilder<RectTransform>& t);

 protected:
  void Awake() override { Apply(); }

 private:
  void Apply();
  void SyncFromTransform() const;
  Rect ParentRectNow() const;
  Vector2 AnchorReference(const Rect& parent) const;

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  mutable Vector2 anchoredPosition_;
  Vector2 sizeDelta_{100.0f, 100.0f};
  Vector2 pivot_{0.5f, 0.5f};

  // What was last written to the transform, to see outside moves.
  Rect rect_;
  mutable Vector2 appliedLocal_;
  ObjectId appliedParent_;
  bool applied_ = false;
  bool drivenAsRoot_ = false;
  // Counts a new element, whether made or copied from a template.
  struct Made {
    Made() { ++created_; }
    Made(const Made&) { ++created_; }
    Made& operator=(const Made&) { return *this; }
  };
  Made made_;
  static inline uint64_t created_ = 0;
};

REFLECT_EXTERN(RectTransform)
