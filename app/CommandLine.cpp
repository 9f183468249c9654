/*
 * Reads the arguments once, left to right, into Options, and keeps the help text next to the code
 * that accepts them. ParseCommandLine matches one option at a time, fetches its value through a
 * local helper that also moves the index, and passes numbers through ParseInt. The first problem
 * ends the pass with a message; fields filled before it keep their new values, so the options
 * count only after a true result. A repeated option takes its last value.
 */
#include "CommandLine.h"

#include <charconv>

namespace {

// The whole text must be the number: from_chars stops at the first character it can't use, so
// "12x" fails the pointer test, while empty or overflowing text fails by error code. Both bounds
// are inclusive, and `out` changes only on success.
bool ParseInt(const std::string& text, int64_t lo, int64_t hi, int64_t& out) {
  int64_t v = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || v < lo || v > hi) return false;
  out = v;
  return true;
}

}  // namespace

std::string UsageText() {
  return "Usage: game [options]\n"
         "  --headless          run without a window or sound\n"
         "  --frames N          stop after N frames\n"
         "  --scene NAME        start in scene NAME (default: Title; City with --level or --city)\n"
         "  --seed N            seed the random generator with N\n"
         "  --level N           play level N (1..5 story, -1 arcade, -2 sandbox, -3 daily)\n"
         "  --city N            play city N of the level (1..12 story, 0 temporary, -2 sandbox)\n"
         "  --data-dir DIR      keep saves in DIR\n"
         "  --assets DIR        read the game's authored data from DIR\n"
         "  --log FILE          also write the log to FILE\n"
         "  --script FILE       play the input script FILE (see ScriptedInput.h)\n"
         "  --screenshot FILE   write the last frame to FILE as PNG\n"
         "  --profile-render    time the renderer's passes and draws on the GPU and print\n"
         "                      where a frame's time went, from frame 30 on (headless:\n"
         "                      off-screen OpenGL)\n"
         "  --dev               switch on the developer keys and tools: disaster and prop\n"
         "                      keys, unlock and clear buttons, resolution keys, F10\n"
         "                      screenshots, the authoring scenes' tools\n"
         "  --help              show this text\n";
}

bool ParseCommandLine(const std::vector<std::string>& args, Options& o, std::string& error) {
  // Needed because o.scene already holds a default and can't show whether the user chose it. The
  // closing step asks whether a level or city was given, not its value: "--city 0" leads to City,
  // but "--scene Title --level 3" stays at Title.
  bool sceneGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A value may begin with a dash, which lets "--level -2" work. Moving i here keeps the loop
    // from reading the value as an option.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        error = "missing value after " + a;
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--dev") {
      o.developer = true;
    } else if (a == "--profile-render") {
      o.profileRender = true;
    } else if (a == "--help" || a == "-h") {
      // Parsing goes on after this, so a bad option later in the line still fails.
      o.help = true;
    } else if (a == "--frames") {
      int64_t n = 0;
      if (!value(v)) return false;
      if (!ParseInt(v, 0, INT64_MAX, n)) {
        error = "--frames needs a whole number of at least 0, not '" + v + "'";
        return false;
      }
      o.frames = n;
    } else if (a == "--seed") {
      int64_t n = 0;
      if (!value(v)) return false;
      // These bounds make the cast to 32 bits below lossless.
      if (!ParseInt(v, INT32_MIN, INT32_MAX, n)) {
        error = "--seed needs a 32-bit whole number, not '" + v + "'";
        return false;
      }
      o.seed = static_cast<int32_t>(n);
    } else if (a == "--level" || a == "--city") {
      int64_t n = 0;
      if (!value(v)) return false;
      if (!ParseInt(v, -1000, 1000, n)) {
        error = a + " needs a whole number from -1000 to 1000, not '" + v + "'";
        return false;
      }
      (a == "--level" ? o.level : o.city) = static_cast<int32_t>(n);
    } else if (a == "--scene") {
      if (!value(o.scene)) return false;
      sceneGiven = true;
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return false;
    } else if (a == "--assets") {
      if (!value(o.assetsDir)) return false;
    } else if (a == "--log") {
      if (!value(o.logFile)) return false;
    } else if (a == "--script") {
      if (!value(o.scriptFile)) return false;
    } else if (a == "--screenshot") {
      if (!value(o.screenshotFile)) return false;
    } else {
      error = "unknown option '" + a + "'";
      return false;
    }
  }
  // A chosen level is played at once, not from the title.
  if ((o.level || o.city) && !sceneGiven) o.scene = "City";
  return true;
}
