#include "engine/input/ScriptedInput.h"

#include <charconv>
#include <sstream>

#include "engine/core/Application.h"
#include "engine/io/Files.h"

namespace {

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

class LineParser {
 public:
  LineParser(const std::string& source, int line, std::vector<std::string> words)
      : source_(source), line_(line), words_(std::move(words)) {}

  [[noreturn]] void Fail(const std::string& why) const {
    throw ScriptError(source_ + " line " + std::to_string(line_) + ": " + why);
  }
  size_t size() const { return words_.size(); }
  const std::string& Word(size_t i) const {
    if (i >= words_.size()) Fail("missing a value");
    return words_[i];
  }
  float Number(size_t i) const {
    const std::string& w = Word(i);
    float v = 0.0f;
    auto r = std::from_chars(w.data(), w.data() + w.size(), v);
    if (r.ec != std::errc() || r.ptr != w.data() + w.size()) Fail("'" + w + "' is not a number");
    return v;
  }
  int64_t Integer(size_t i) const {
    const std::string& w = Word(i);
    int64_t v = 0;
    auto r = std::from_chars(w.data(), w.data() + w.size(), v);
    if (r.ec != std::errc() || r.ptr != w.data() + w.size()) Fail("'" + w + "' is not a whole number");
    return v;
  }
  KeyCode Key(size_t i) const {
    auto k = Reflect::EnumParse<KeyCode>(Word(i), true);
    if (!k || *k == KeyCode::None) Fail("unknown key '" + Word(i) + "'");
    return *k;
  }
  GamepadControl Control(size_t i) const {
    auto c = Reflect::EnumParse<GamepadControl>(Word(i), true);
    if (!c || *c == GamepadControl::None) Fail("unknown gamepad control '" + Word(i) + "'");
    return *c;
  }
  bool OnOff(size_t i) const {
    if (Word(i) == "on") return true;
    if (Word(i) == "off") return false;
    Fail("expected on or off, not '" + Word(i) + "'");
  }
  std::string Rest(size_t i) const {
    std::string out;
    for (size_t k = i; k < words_.size(); ++k) out += (k > i ? " " : "") + words_[k];
    return out;
  }
  void NoMoreThan(size_t n) const {
    if (words_.size() > n) Fail("unexpected '" + words_[n] + "'");
  }

 private:
  const std::string& source_;
  int line_;
  std::vector<std::string> words_;
};

}  // namespace

std::unique_ptr<ScriptedInput> ScriptedInput::Parse(std::string_view text, const std::string& sourceName) {
  auto script = std::make_unique<ScriptedInput>();
  std::istringstream in{std::string(text)};
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    auto words = Words(line);
    if (words.empty()) continue;
    LineParser p(sourceName, number, words);
    Step step;
    const std::string& when = p.Word(0);
    if (when[0] == 'f') {
      LineParser frame(sourceName, number, {when.substr(1)});
      step.frame = frame.Integer(0);
      if (step.frame < 0) p.Fail("frame numbers start at 0");
    } else {
      step.seconds = p.Number(0);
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
      p.Fail("unknown command '" + what + "'");
    }
    script->steps_.push_back(std::move(step));
  }
  return script;
}

std::unique_ptr<ScriptedInput> ScriptedInput::Load(const std::filesystem::path& path) {
  auto text = Files::TryReadAllText(path);
  if (!text) throw ScriptError("cannot read the input script '" + path.string() + "'");
  return Parse(*text, path.string());
}

void ScriptedInput::Poll(double time, int64_t frame, std::vector<InputEvent>& out) {
  // Releases of taps and clicks from earlier frames come first.
  std::vector<FollowUp> later;
  for (auto& f : followUps_) {
    if (f.frame <= frame)
      out.push_back(f.event);
    else
      later.push_back(f);
  }
  followUps_ = std::move(later);
  // Steps are due by their own clock; the list is scanned whole because
  // frame-timed and second-timed steps interleave.
  for (size_t i = next_; i < steps_.size(); ++i) {
    Step& s = steps_[i];
    if (s.played) continue;
    bool due = s.frame >= 0 ? s.frame <= frame : s.seconds <= time + 1e-9;
    if (!due) continue;
    if (s.quit) {
      Application::Quit();
    } else {
      out.push_back(s.event);
      if (s.release) {
        InputEvent up = s.event;
        if (up.type == InputEventType::KeyDown)
          up.type = InputEventType::KeyUp;
        else if (up.type == InputEventType::MouseDown)
          up.type = InputEventType::MouseUp;
        else if (up.type == InputEventType::GamepadValue)
          up.value = 0.0f;
        followUps_.push_back({frame + 1, up});
      }
    }
    s.played = true;
  }
  while (next_ < steps_.size() && steps_[next_].played) ++next_;
}
