#pragma once
// Where input events come from: the window system (SdlInputSource) or a
// script (ScriptedInput). The input system polls its sources at the start of
// each frame.
#include <vector>

#include "engine/input/InputEvent.h"

class InputSource {
 public:
  virtual ~InputSource() = default;
  // Appends the events that happened since the last poll; `time` is the
  // engine's unscaled time and `frame` its frame count.
  virtual void Poll(double time, int64_t frame, std::vector<InputEvent>& out) = 0;
  // What the source knows of the devices (-1: nothing).
  virtual int mousePresent() const { return -1; }
  virtual int touchSupported() const { return -1; }
};
