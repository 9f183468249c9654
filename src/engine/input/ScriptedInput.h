#pragma once
// Input played from a script, for headless runs and tests (--script FILE).
//
// One command a line; '#' starts a comment. A line starts with when the
// command happens: a frame number ("f30"), or seconds since start ("1.5") on
// the engine's unscaled clock (Time.unscaledTime). That is game time that the
// time scale neither slows nor stops: a windowed run advances it by each
// frame's real duration (at most 0.25 s a frame), a headless run by 1/60 s
// a frame, so a headless script replays the same every time. Then one of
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
// Times, positions and values must be finite numbers. A pad command (other
// than attach) needs a "pad attach" of that pad on an earlier line with no
// "pad detach" between, else the line is an error; should it come due before
// that attach does (the two timed on different clocks), it attaches the pad
// itself, so no command is lost. "tap" and "click" press at that time and
// release one frame later; "quit" asks the game to stop. Commands due in the
// same frame run in the script's order.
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
  bool finished() const {
    return nextByFrame_ >= byFrame_.size() && nextBySeconds_ >= bySeconds_.size() && followUps_.empty();
  }

 private:
  struct Step {
    double seconds = -1.0;  // or
    int64_t frame = -1;
    size_t order = 0;  // its place in the script
    InputEvent event;
    bool release = false;  // a tap: release one frame after
    bool quit = false;
    std::string padName;  // of the pad a pad command needs attached
  };
  void Play(Step& step, int64_t frame, std::vector<InputEvent>& out);

  // Each clock's steps in the order they come due (then in script order), so
  // that a frame looks only at the steps due in it.
  std::vector<Step> byFrame_, bySeconds_;
  size_t nextByFrame_ = 0, nextBySeconds_ = 0;
  std::vector<int64_t> attachedPads_;  // by the script, as played
  struct FollowUp {
    int64_t frame;
    InputEvent event;
  };
  std::vector<FollowUp> followUps_;
};
