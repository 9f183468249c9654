#pragma once
// Input played from a script, for headless runs and tests (--script FILE).
//
// One command a line; '#' starts a comment. A line starts with when the
// command happens: seconds of real time since start ("1.5") or a frame
// number ("f30"); then one of
//
//   key down KEY          key up KEY          key tap KEY
//   text WORDS...
//   mouse move X Y        mouse down BUTTON [X Y]    mouse up BUTTON [X Y]
//   mouse click BUTTON X Y
//   scroll DX DY
//   touch down ID X Y     touch move ID X Y   touch up ID [X Y]
//   pad attach ID [NAME...]                   pad detach ID
//   pad press ID CONTROL  pad release ID CONTROL     pad tap ID CONTROL
//   pad axis ID CONTROL VALUE
//   device mouse on|off   device touch on|off
//   quit
//
// KEY is a key name (Space, Return, F10, LeftShift, A, Alpha1, Mouse0 ...),
// BUTTON a mouse button (0 left, 1 right, 2 middle), CONTROL a gamepad
// control name (Action1, LeftBumper, DPadUp, Start ...; axes LeftStickX,
// LeftStickY, RightStickX, RightStickY, LeftTrigger, RightTrigger with
// VALUE in -1..1 or 0..1). Positions are pixels from the bottom-left corner.
// "tap" and "click" press at that time and release one frame later; "quit"
// asks the game to stop. Commands due in the same frame run in the script's
// order.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputSource.h"

class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ScriptedInput : public InputSource {
 public:
  // Throws ScriptError naming the source and the line of a bad command.
  static std::unique_ptr<ScriptedInput> Parse(std::string_view text, const std::string& sourceName = "script");
  // Throws ScriptError when the file cannot be read or is malformed.
  static std::unique_ptr<ScriptedInput> Load(const std::filesystem::path& path);

  void Poll(double time, int64_t frame, std::vector<InputEvent>& out) override;
  int mousePresent() const override { return -1; }
  // All commands have been played.
  bool finished() const { return next_ >= steps_.size() && followUps_.empty(); }

 private:
  struct Step {
    double seconds = -1.0;  // or
    int64_t frame = -1;
    InputEvent event;
    bool release = false;  // a tap: release one frame after
    bool quit = false;
    bool played = false;
  };
  std::vector<Step> steps_;
  size_t next_ = 0;
  struct FollowUp {
    int64_t frame;
    InputEvent event;
  };
  std::vector<FollowUp> followUps_;
};
