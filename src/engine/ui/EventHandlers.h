#pragma once
// The interfaces a component implements to hear interface events. The event
// system delivers an event to every enabled component implementing the
// interface on the first object, from the target up its parents, that has
// one.
class BaseEventData;
class PointerEventData;
class AxisEventData;

#define UI_EVENT_HANDLER(Name, Method, Data)  \
  class Name {                                \
   public:                                    \
    virtual ~Name() = default;                \
    virtual void Method(Data& eventData) = 0; \
  };

UI_EVENT_HANDLER(IPointerEnterHandler, OnPointerEnter, PointerEventData)
UI_EVENT_HANDLER(IPointerExitHandler, OnPointerExit, PointerEventData)
UI_EVENT_HANDLER(IPointerDownHandler, OnPointerDown, PointerEventData)
UI_EVENT_HANDLER(IPointerUpHandler, OnPointerUp, PointerEventData)
UI_EVENT_HANDLER(IPointerClickHandler, OnPointerClick, PointerEventData)
// Before a drag can start: the place to turn off the drag threshold.
UI_EVENT_HANDLER(IInitializePotentialDragHandler, OnInitializePotentialDrag, PointerEventData)
UI_EVENT_HANDLER(IBeginDragHandler, OnBeginDrag, PointerEventData)
UI_EVENT_HANDLER(IDragHandler, OnDrag, PointerEventData)
UI_EVENT_HANDLER(IEndDragHandler, OnEndDrag, PointerEventData)
UI_EVENT_HANDLER(IDropHandler, OnDrop, PointerEventData)
UI_EVENT_HANDLER(IScrollHandler, OnScroll, PointerEventData)
// Every frame, to the selected object.
UI_EVENT_HANDLER(IUpdateSelectedHandler, OnUpdateSelected, BaseEventData)
UI_EVENT_HANDLER(ISelectHandler, OnSelect, BaseEventData)
UI_EVENT_HANDLER(IDeselectHandler, OnDeselect, BaseEventData)
UI_EVENT_HANDLER(IMoveHandler, OnMove, AxisEventData)
UI_EVENT_HANDLER(ISubmitHandler, OnSubmit, BaseEventData)
UI_EVENT_HANDLER(ICancelHandler, OnCancel, BaseEventData)

#undef UI_EVENT_HANDLER
