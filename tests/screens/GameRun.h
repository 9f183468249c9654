#pragma once
// A headless run of the game with a script of input, in a save folder of
// its own; returns its log.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

inline std::string RunGame(const std::string& arguments, const std::string& script) {
  const auto dir = std::filesystem::temp_directory_path() / ("screens-run-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "input.script") << script;
  const std::string command = std::string("'") + GAME_EXECUTABLE + "' --headless " + arguments + " --data-dir '" +
                              (dir / "saves").string() + "' --script '" + (dir / "input.script").string() +
                              "' --log '" + (dir / "log").string() + "' > /dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0);
  std::stringstream log;
  log << std::ifstream(dir / "log").rdbuf();
  std::filesystem::remove_all(dir);
  return log.str();
}
