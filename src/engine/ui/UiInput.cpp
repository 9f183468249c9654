/*
 * Edits the frame's input record and resets what lasts one frame, leaving held buttons, the
 * pointer position and the move axis as they were.
 */
#include "engine/ui/UiInput.h"

#include <algorithm>

void UiInput::Touch(int fingerId, Vector2 position, UiTouchPhase phase) {
  for (auto& t : touches)
    if (t.fingerId == fingerId) {
      t.position = position;
      t.phase = phase;
      return;
    }
  touches.push_back({fingerId, position, phase});
}

void UiInput::ClearFrameEdges() {
  for (auto& b : mouseButtons) b.pressed = b.released = false;
  scrollDelta = Vector2::zero();
  submit = cancel = false;
  typedText.clear();
  keysPressed.clear();
  // Finished touches go first, so the next line marks only fingers still down.
  std::erase_if(touches,
                [](const UiTouch& t) { return t.phase == UiTouchPhase::Ended || t.phase == UiTouchPhase::Canceled; });
  for (auto& t : touches) t.phase = UiTouchPhase::Stationary;
}
