#pragma once
// Whether the gamepad's pause button may pause the game. The introductory
// level forbids it until the player has finished that level once; the
// gamepad play controls derive it and read the flag before pausing.
class TogglePause {
 public:
  virtual ~TogglePause() = default;
  bool CanTogglePause() const { return canTogglePause_; }
  void SetTogglePause(bool value) { canTogglePause_ = value; }

 private:
  bool canTogglePause_ = true;
};
