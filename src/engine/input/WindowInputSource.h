#pragma once
// Input from the window system (keyboard, mouse, touch, game controllers),
// through the platform system's event pump.
#include "engine/input/InputSource.h"

class WindowInputSource : public InputSource {
 public:
  void Poll(double time, int64_t frame, std::vector<InputEvent>& out) override;
  int mousePresent() const override { return 1; }
  int touchSupported() const override;
};
