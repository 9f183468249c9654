/*
 * Turns script text into input events and plays them back frame by frame. Parse checks each line
 * and files it as a step under the clock it is timed on, frames or seconds, then sorts both lists
 * by due time. Poll walks the lists with one cursor each, merges what is due and hands it to Play,
 * which appends the events and queues the release of a tap or click for the next frame. The
 * cursors only move forward and Play empties the steps it runs, so a parsed script can be played
 * once.
 */
#include "engine/input/ScriptedInput.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

#include "engine/core/Application.h"
#include "engine/io/Files.h"
#include "engine/text/Escape.h"

namespace {

// '\n' is absent because Parse has already split the text there; '\r' is included so that lines
// ending in "\r\n" read the same.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsSpace(line[i])) ++i;
    size_t start = i;
    while (i < line.size() && !IsSpace(line[i])) ++i;
    // Trailing blanks leave start at the end of the line with nothing after it, and must not
    // become an empty word.
    if (i > start) out.emplace_back(line.substr(start, i - start));
  }
  return out;
}

// A word quoted in a message.
std::string Quoted(const std::string& word) { return "'" + EscapeForMessage(word, 60) + "'"; }

// Reads one line's words by index, where word 0 is the time and word 1 the command. It holds the
// source name by reference, so that string must outlive the parser. A bad value ends the whole
// parse through Fail.
class LineParser {
 public:
  LineParser(const std::string& source, int line, std::vector<std::string> words)
      : source_(source), line_(line), words_(std::move(words)) {}

  [[noreturn]] void Fail(const std::string& why) const {
    throw ScriptError(source_ + " line " + std::to_string(line_) + ": " + why);
  }
  size_t size() const { return words_.size(); }
  // Reading past the end is reported as an error in the script, so callers ask for the words they
  // need without counting them first.
  const std::string& Word(size_t i) const {
    if (i >= words_.size()) Fail("missing a value");
    return words_[i];
  }
  // A finite number that fits a float ("inf", "nan" and 1e39 are refused).
  double Real(size_t i) const {
    const std::string& w = Word(i);
    double v = 0.0;
    auto r = std::from_chars(w.data(), w.data() + w.size(), v);
    // from_chars stops at the first character it cannot use, so the end is compared too: "1.5x"
    // would otherwise pass as 1.5.
    if (r.ec != std::errc() || r.ptr != w.data() + w.size()) Fail(Quoted(w) + " is not a number");
    // The limit is the largest float. Testing the double here keeps the cast in Number within
    // range, where a larger value would be undefined behaviour.
    if (!std::isfinite(v) || std::fabs(v) > 3.4028234663852886e38) Fail(Quoted(w) + " is not a finite number");
    return v;
  }
  float Number(size_t i) const { return static_cast<float>(Real(i)); }
  int64_t Integer(size_t i) const {
    const std::string& w = Word(i);
    int64_t v = 0;
    auto r = std::from_chars(w.data(), w.data() + w.size(), v);
    if (r.ec != std::errc() || r.ptr != w.data() + w.size()) Fail(Quoted(w) + " is not a whole number");
    return v;
  }
  KeyCode Key(size_t i) const {
    auto k = Reflect::EnumParse<KeyCode>(Word(i), true);
    if (!k || *k == KeyCode::None) Fail("unknown key " + Quoted(Word(i)));
    return *k;
  }
  GamepadControl Control(size_t i) const {
    auto c = Reflect::EnumParse<GamepadControl>(Word(i), true);
    if (!c || *c == GamepadControl::None) Fail("unknown gamepad control " + Quoted(Word(i)));
    // The command buttons are the pad's Back and Start under their roles' names.
    if (*c == GamepadControl::LeftCommand) return GamepadControl::Back;
    if (*c == GamepadControl::RightCommand) return GamepadControl::Start;
    // The rest of the derived controls follow the raw ones: setting one would do nothing.
    switch (*c) {
      case GamepadControl::Command:
      case GamepadControl::LeftStickUp:
      case GamepadControl::LeftStickDown:
      case GamepadControl::LeftStickLeft:
      case GamepadControl::LeftStickRight:
      case GamepadControl::RightStickUp:
      case GamepadControl::RightStickDown:
      case GamepadControl::RightStickLeft:
      case GamepadControl::RightStickRight:
      case GamepadControl::DPadX:
      case GamepadControl::DPadY:
        Fail(Quoted(Word(i)) + " follows other controls and cannot be set (use Back, Start, the stick axes or the " +
             "d-pad buttons)");
      default: return *c;
    }
  }
  bool OnOff(size_t i) const {
    if (Word(i) == "on") return true;
    if (Word(i) == "off") return false;
    Fail("expected on or off, not " + Quoted(Word(i)));
  }
  // Joins the words from i on with single spaces, so a run of blanks in the script shrinks to one:
  // "text a   b" yields "a b". With no words left the result is empty.
  std::string Rest(size_t i) const {
    std::string out;
    for (size_t k = i; k < words_.size(); ++k) out += (k > i ? " " : "") + words_[k];
    return out;
  }
  // n counts the time and the command too: "f3 key tap A" has 4 words, and a fifth is named in the
  // error.
  void NoMoreThan(size_t n) const {
    if (words_.size() > n) Fail("unexpected " + Quoted(words_[n]));
  }

 private:
  const std::string& source_;
  int line_;
  std::vector<std::string> words_;
};

}  // namespace

// Pad attachment is checked here in line order, whatever the times say, while Play tracks it again
// in the order steps really run.
std::unique_ptr<ScriptedInput> ScriptedInput::Parse(std::string_view text, const std::string& sourceName) {
  auto script = std::make_unique<ScriptedInput>();
  // Pads as the lines so far leave them: attached (with their names) or not.
  std::map<int64_t, std::string> pads;
  size_t order = 0;
  int number = 0;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // A last line without '\n' puts start past the end of the text, which ends the loop.
    start = end + 1;
    ++number;
    // The comment is cut before the words are split, so neither a text command nor a pad name can
    // contain '#'. The line was counted already, which keeps error messages on the true line
    // number even after blank and comment lines.
    if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    auto words = Words(line);
    if (words.empty()) continue;
    LineParser p(sourceName, number, words);
    Step step;
    // One counter serves both clocks; Poll compares these numbers to bring steps from the two
    // lists back into script order.
    step.order = order++;
    const std::string& when = p.Word(0);
    if (when[0] == 'f') {
      // The digits after 'f' get a parser of their own so that Integer reports errors with the
      // same source and line. A bare "f" leaves an empty word, which is refused as not a whole
      // number.
      LineParser frame(sourceName, number, {when.substr(1)});
      step.frame = frame.Integer(0);
      if (step.frame < 0) p.Fail("frame numbers start at 0");
    } else {
      step.seconds = p.Real(0);
      if (step.seconds < 0.0) p.Fail("times start at 0");
    }
    const std::string& what = p.Word(1);
    InputEvent& e = step.event;
    if (what == "quit") {
      p.NoMoreThan(2);
      step.quit = true;
    } else if (what == "key") {
      const std::string& how = p.Word(2);
      e.key = p.Key(3);
      p.NoMoreThan(4);
      if (how == "down")
        e.type = InputEventType::KeyDown;
      else if (how == "up")
        e.type = InputEventType::KeyUp;
      else if (how == "tap") {
        e.type = InputEventType::KeyDown;
        step.release = true;
      } else
        p.Fail("expected key down, up or tap");
    } else if (what == "text") {
      e.type = InputEventType::Text;
      e.text = p.Rest(2);
    } else if (what == "mouse") {
      const std::string& how = p.Word(2);
      if (how == "move") {
        e.type = InputEventType::MouseMove;
        e.position = {p.Number(3), p.Number(4)};
        p.NoMoreThan(5);
      } else if (how == "down" || how == "up" || how == "click") {
        e.type = how == "up" ? InputEventType::MouseUp : InputEventType::MouseDown;
        e.button = static_cast<int>(p.Integer(3));
        if (e.button < 0 || e.button > 6) p.Fail("mouse buttons are 0 to 6");
        // Four words, as in "f5 mouse down 0", mean no position. Any further word makes both
        // coordinates required: "f5 mouse down 0 10" fails with a missing value instead of using
        // half a position.
        if (how == "click" || p.size() > 4) {
          e.position = {p.Number(4), p.Number(5)};
          p.NoMoreThan(6);
        } else {
          e.hasPosition = false;  // where the mouse is
        }
        step.release = how == "click";
      } else {
        p.Fail("expected mouse move, down, up or click");
      }
    } else if (what == "scroll") {
      e.type = InputEventType::MouseWheel;
      e.delta = {p.Number(2), p.Number(3)};
      p.NoMoreThan(4);
    } else if (what == "touch") {
      const std::string& how = p.Word(2);
      e.id = p.Integer(3);
      if (how == "down")
        e.type = InputEventType::TouchDown;
      else if (how == "move")
        e.type = InputEventType::TouchMove;
      else if (how == "up")
        e.type = InputEventType::TouchUp;
      else
        p.Fail("expected touch down, move or up");
      // Only an up may leave out its position; down and move fail without both coordinates.
      if (how != "up" || p.size() > 4) {
        e.position = {p.Number(4), p.Number(5)};
        p.NoMoreThan(6);
      } else {
        e.hasPosition = false;
      }
    } else if (what == "pad") {
      const std::string& how = p.Word(2);
      e.id = p.Integer(3);
      if (how == "attach") {
        e.type = InputEventType::GamepadAttached;
        e.text = p.size() > 4 ? p.Rest(4) : "Scripted Gamepad";
      } else if (how == "detach") {
        e.type = InputEventType::GamepadDetached;
        p.NoMoreThan(4);
      } else if (how == "press" || how == "release" || how == "tap") {
        e.type = InputEventType::GamepadValue;
        e.control = p.Control(4);
        e.value = how == "release" ? 0.0f : 1.0f;
        step.release = how == "tap";
        p.NoMoreThan(5);
      } else if (how == "axis") {
        e.type = InputEventType::GamepadValue;
        e.control = p.Control(4);
        e.value = p.Number(5);
        if (e.value < -1.0f || e.value > 1.0f) p.Fail("axis values are -1 to 1");
        p.NoMoreThan(6);
      } else {
        p.Fail("expected pad attach, detach, press, release, tap or axis");
      }
      // Attaching a pad that is already attached just updates its name. The name in force at this
      // line is stored with the step, for Play to use if it has to attach the pad itself.
      auto pad = pads.find(e.id);
      if (how == "attach") {
        pads[e.id] = e.text;
      } else if (pad == pads.end()) {
        p.Fail("pad " + std::to_string(e.id) + " is not attached (attach it on an earlier line: pad attach " +
               std::to_string(e.id) + ")");
      } else if (how == "detach") {
        pads.erase(pad);
      } else {
        step.padName = pad->second;
      }
    } else if (what == "device") {
      e.type = InputEventType::DeviceFacts;
      const std::string& which = p.Word(2);
      bool on = p.OnOff(3);
      p.NoMoreThan(4);
      if (which == "mouse")
        e.mousePresent = on ? 1 : 0;
      else if (which == "touch")
        e.touchSupported = on ? 1 : 0;
      else
        p.Fail("expected device mouse or device touch");
    } else {
      p.Fail("unknown command " + Quoted(what));
    }
    (step.frame >= 0 ? script->byFrame_ : script->bySeconds_).push_back(std::move(step));
  }
  // Poll stops at the first step that is not due, so each list must be sorted by time. The sort
  // must be stable to keep ties in script order: lines at f5, f2, f5 play as f2, then the two f5
  // lines as written.
  std::stable_sort(script->byFrame_.begin(), script->byFrame_.end(),
                   [](const Step& a, const Step& b) { return a.frame < b.frame; });
  std::stable_sort(script->bySeconds_.begin(), script->bySeconds_.end(),
                   [](const Step& a, const Step& b) { return a.seconds < b.seconds; });
  return script;
}

// An unreadable file becomes a ScriptError like a malformed one, so callers have one type to
// catch. The path serves as the source name in messages about lines.
std::unique_ptr<ScriptedInput> ScriptedInput::Load(const std::filesystem::path& path) {
  auto text = Files::TryReadAllText(path);
  if (!text) throw ScriptError("cannot read the input script '" + EscapeForMessage(path.string()) + "'");
  return Parse(*text, path.string());
}

// Releases go out before new steps so that a key tapped on frame 10 and again on frame 11 gets its
// KeyUp first and then the second KeyDown; the other way round, the release would end the new
// press.
void ScriptedInput::Poll(double time, int64_t frame, std::vector<InputEvent>& out) {
  // Releases of taps and clicks from earlier frames come first.
  auto kept = followUps_.begin();
  for (auto& f : followUps_) {
    if (f.frame <= frame)
      out.push_back(std::move(f.event));
    else
      *kept++ = std::move(f);
  }
  followUps_.erase(kept, followUps_.end());
  // The steps due on either clock, merged back into script order.
  auto frameDue = [&] { return nextByFrame_ < byFrame_.size() && byFrame_[nextByFrame_].frame <= frame; };
  auto secondsDue = [&] {
    // Time summed from frame steps such as 1/60 can land a hair below the written value; the small
    // tolerance keeps a step at 1.5 from slipping to the next frame.
    return nextBySeconds_ < bySeconds_.size() && bySeconds_[nextBySeconds_].seconds <= time + 1e-9;
  };
  while (true) {
    bool f = frameDue(), s = secondsDue();
    if (!f && !s) break;
    // Only the heads of the two lists are compared, so within one clock due time still decides
    // first, and script order settles which clock goes next.
    if (f && (!s || byFrame_[nextByFrame_].order < bySeconds_[nextBySeconds_].order))
      Play(byFrame_[nextByFrame_++], frame, out);
    else
      Play(bySeconds_[nextBySeconds_++], frame, out);
  }
}

// Moves the event out of the step, so a step must not be played twice; Poll advances its cursor
// with each call.
void ScriptedInput::Play(Step& s, int64_t frame, std::vector<InputEvent>& out) {
  if (s.quit) {
    Application::Quit();
    return;
  }
  const InputEvent& e = s.event;
  auto pad = std::find(attachedPads_.begin(), attachedPads_.end(), e.id);
  // Each of these tests checks the event type before it looks at pad. That matters because
  // push_back and erase invalidate the iterator, and because a touch may have the same id as a
  // pad. A repeated attach still sends its event but adds no second entry.
  if (e.type == InputEventType::GamepadAttached && pad == attachedPads_.end()) attachedPads_.push_back(e.id);
  if (e.type == InputEventType::GamepadDetached && pad != attachedPads_.end()) attachedPads_.erase(pad);
  if (e.type == InputEventType::GamepadValue && pad == attachedPads_.end()) {
    // Due before its attach (on the other clock): attached here, not lost.
    InputEvent attach;
    attach.type = InputEventType::GamepadAttached;
    attach.id = e.id;
    attach.text = s.padName;
    out.push_back(std::move(attach));
    attachedPads_.push_back(e.id);
  }
  if (s.release) {
    // Copied before the event is moved out below, so the release keeps the same key, button,
    // position or control. A tap played on frame 30 is queued for frame 31.
    InputEvent up = e;
    if (up.type == InputEventType::KeyDown)
      up.type = InputEventType::KeyUp;
    else if (up.type == InputEventType::MouseDown)
      up.type = InputEventType::MouseUp;
    else if (up.type == InputEventType::GamepadValue)
      up.value = 0.0f;
    followUps_.push_back({frame + 1, std::move(up)});
  }
  out.push_back(std::move(s.event));  // played once: the step keeps nothing heavy
  s.padName.clear();
}
