#pragma once
// Turns the frame's input record into interface events, for the event
// system that owns it: pointer enter and exit along the hovered chain,
// press, release and click (a release over the object that took the
// press), drags (once the pointer has moved the drag threshold from where
// it was pressed) with their drop, scrolling, and for the selected object
// the per-frame update, moves (repeating while held: first at once, then
// after the repeat delay, then at the repeat rate), submit and cancel.
#include <map>

#include "engine/ui/EventData.h"
#include "engine/ui/UiInput.h"

class EventSystem;

class PointerInputModule {
 public:
  static constexpr int kMouseLeftId = -1;
  static constexpr int kMouseRightId = -2;
  static constexpr int kMouseMiddleId = -3;

  void Process(EventSystem& system, const UiInput& input, float realTime);
  // The state of a pointer seen so far, or null.
  const PointerEventData* GetPointerData(int pointerId) const;
  // Pointers leave everything they hover (the event system was switched off).
  void Release();

 private:
  void ProcessInput(EventSystem& system, const UiInput& input, float realTime);
  PointerEventData& Data(int id, EventSystem& system);
  void Raycast(PointerEventData& data, EventSystem& system);
  void ProcessPress(PointerEventData& data, bool pressed, bool released, float realTime);
  void ProcessDrag(PointerEventData& data, EventSystem& system);
  void HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnter);
  bool SendMove(EventSystem& system, const UiInput& input, float realTime);

  std::map<int, PointerEventData> pointers_;
  Vector2 lastMousePosition_;
  bool mouseSeen_ = false;
  float prevActionTime_ = 0.0f;
  Vector2 lastMoveVector_;
  int consecutiveMoves_ = 0;
  // A handler may switch the event system off while its events go out.
  bool processing_ = false;
  bool releaseRequested_ = false;
};
