#pragma once
// The input state of the current frame, read by game code. It is taken at
// the start of each frame from the input sources, so it is the same all
// through the frame: GetKeyDown is true during the frame in which the key
// went down, GetKeyUp during the one in which it came up. Positions are
// pixels with the origin at the bottom left of the screen.
#include <string>
#include <vector>

#include "engine/input/KeyCode.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
  int fingerId = 0;
  Vector2 position;
  Vector2 rawPosition;
  Vector2 deltaPosition;
  float deltaTime = 0.0f;
  int tapCount = 1;
  TouchPhase phase = TouchPhase::Began;
};

// Pointer happenings of the frame, in order, for the interface toolkit.
// Mouse buttons are pointers -1 (left), -2 (right) and -3 (middle); a touch
// is its finger id (0 and up).
enum class PointerEventType { Down = 0, Up = 1, Move = 2, Scroll = 3 };

struct PointerEvent {
  PointerEventType type = PointerEventType::Move;
  int pointerId = -1;
  Vector2 position;
  Vector2 delta;        // movement, or the wheel's scroll
  bool isMouse = true;  // false for touches
};

class Input {
 public:
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool anyKey();
  static bool anyKeyDown();
  // Text typed this frame.
  static const std::string& inputString();

  // 0 left, 1 right, 2 middle.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static Vector3 mousePosition();
  static Vector2 mouseScrollDelta();
  static bool mousePresent();

  static int touchCount();
  static Touch GetTouch(int index);
  static const std::vector<Touch>& touches();
  static bool touchSupported();
  static bool multiTouchEnabled();
  static void SetMultiTouchEnabled(bool enabled);

  static const std::vector<PointerEvent>& pointerEvents();
};
