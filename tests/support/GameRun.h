#pragma once
// Runs of the game binary itself, headless, as a player's command line
// starts it: for the tests that follow the whole program. Its output is
// discarded; what it did is read back from the log and save files it was
// given.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// The game run with `arguments` after --headless (paths quoted by the
// caller); its exit code, or -1 when it did not exit by itself. Its error
// stream goes to `errors` when given (a sanitizer's report names there what
// the game's own log cannot), else with its output to nowhere.
inline int RunHeadlessGame(const std::string& arguments, const std::filesystem::path& errors = {}) {
  const std::string to = errors.empty() ? std::string("2>&1") : "2> '" + errors.string() + "'";
  const std::string command = std::string("'") + GAME_EXECUTABLE + "' --headless " + arguments + " > /dev/null " + to;
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A whole file, empty when it cannot be read.
inline std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
