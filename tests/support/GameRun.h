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
// caller); its exit code, or -1 when it did not exit by itself.
inline int RunHeadlessGame(const std::string& arguments) {
  const std::string command = std::string("'") + GAME_EXECUTABLE + "' --headless " + arguments + " > /dev/null 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A whole file, empty when it cannot be read.
inline std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
