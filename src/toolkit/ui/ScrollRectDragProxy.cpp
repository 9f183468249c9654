/*
 * Each handler passes a pointer to its own interface method into one shared template, which finds
 * the target and dispatches the same event there; no state is kept between notifications.
 */
#include "toolkit/ui/ScrollRectDragProxy.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/EventData.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/ScrollRect.h"

namespace {
// H is deduced from the method pointer, so naming the method is enough to choose which handler
// interface is called.
template <class H>
void Forward(const Handle<ScrollRect>& target, PointerEventData& e, void (H::*method)(PointerEventData&)) {
  // The handle is resolved anew for each event, so with an unset or destroyed target the
  // notification is simply dropped.
  if (ScrollRect* s = target.Get()) ExecuteEvents::Execute(s->gameObject(), e, method);
}
}  // namespace

void ScrollRectDragProxy::OnInitializePotentialDrag(PointerEventData& e) {
  Forward(target, e, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
}
void ScrollRectDragProxy::OnBeginDrag(PointerEventData& e) { Forward(target, e, &IBeginDragHandler::OnBeginDrag); }
void ScrollRectDragProxy::OnDrag(PointerEventData& e) { Forward(target, e, &IDragHandler::OnDrag); }
void ScrollRectDragProxy::OnEndDrag(PointerEventData& e) { Forward(target, e, &IEndDragHandler::OnEndDrag); }
void ScrollRectDragProxy::OnScroll(PointerEventData& e) { Forward(target, e, &IScrollHandler::OnScroll); }

void ScrollRectDragProxy::DescribeType(Reflect::TypeBuilder<ScrollRectDragProxy>& t) {
  t.Base<Component>();
  t.Field("target", &ScrollRectDragProxy::target);
}

REGISTER_TYPE(ScrollRectDragProxy)
