#pragma once
// The game's command line.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Options {
  bool headless = false;
  bool help = false;
  std::string dataDir;    // persistent data (saves)
  std::string assetsDir;  // authored data
  std::string scene = "Title";
  std::optional<int64_t> frames;
  std::optional<int32_t> seed;
  // The run's level and city (as the front end sets them before a play
  // scene loads).
  std::optional<int32_t> level;
  std::optional<int32_t> city;
  std::string logFile;
  std::string scriptFile;      // scripted input
  std::string screenshotFile;  // PNG of the last frame
  bool profileRender = false;
  bool developer = false;  // developer keys and tools (unlock, clear, screenshots, authoring)  // time the GPU's work
                           // and print where it went
};

// Fills `options` or returns false with `error` set to a message for the user.
bool ParseCommandLine(const std::vector<std::string>& args, Options& options, std::string& error);
std::string UsageText();
