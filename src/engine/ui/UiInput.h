#pragma once
// What the interface hears from the player in one frame: the pointer
// (mouse and touches, screen pixels with the origin at the bottom left), the
// navigation axes and buttons of a gamepad or the keyboard, and typed text.
// The engine's input layer fills it each frame; tests fill it by hand. The
// edges (pressed, released, typed text, finished touches) are cleared at the
// end of every frame.
#include <string>
#include <vector>

#include "engine/math/Vector2.h"

enum class UiTouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct UiTouch {
  int fingerId = 0;
  Vector2 position;
  UiTouchPhase phase = UiTouchPhase::Began;
};

struct UiButtonState {
  bool held = false;
  bool pressed = false;   // went down this frame
  bool released = false;  // went up this frame
};

// Editing keys an input field reacts to.
enum class UiKey { Backspace, Delete, Left, Right, Up, Down, Home, End, Return, Escape, Tab };

struct UiInput {
  bool mousePresent = true;
  Vector2 mousePosition;
  UiButtonState mouseButtons[3];  // left, right, middle
  Vector2 scrollDelta;            // wheel notches; y > 0 turned away from the player
  std::vector<UiTouch> touches;

  Vector2 moveAxis;     // x to the right, y up, each -1..1 (stick, d-pad or arrow keys)
  bool submit = false;  // pressed this frame
  bool cancel = false;  // pressed this frame

  std::string typedText;           // UTF-8 typed this frame
  std::vector<UiKey> keysPressed;  // this frame, repeats included
  bool shiftHeld = false;

  void MoveMouse(Vector2 position) { mousePosition = position; }
  void PressMouse(int button = 0) {
    mouseButtons[button].held = true;
    mouseButtons[button].pressed = true;
  }
  void ReleaseMouse(int button = 0) {
    mouseButtons[button].held = false;
    mouseButtons[button].released = true;
  }
  void Touch(int fingerId, Vector2 position, UiTouchPhase phase);

  void ClearFrameEdges();
};
