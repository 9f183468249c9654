#pragma once
// Hands the drags made on its own element to a scroll view elsewhere: each
// of the five drag notifications goes, with its pointer data, to every
// handler of that kind on the target's object (so a ScrollSnap there sees
// the drag begin and end too).
#include "engine/core/Component.h"
#include "engine/ui/EventHandlers.h"

class ScrollRect;

namespace Reflect {
template <class T>
class TypeBuilder;
}  // namespace Reflect

class ScrollRectDragProxy : public Component,
                            public IInitializePotentialDragHandler,
                            public IBeginDragHandler,
                            public IDragHandler,
                            public IEndDragHandler,
                            public IScrollHandler {
 public:
  Handle<ScrollRect> target;

  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e) override;

  static void DescribeType(Reflect::TypeBuilder<ScrollRectDragProxy>& t);
};
