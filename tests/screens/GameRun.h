#pragma once
// A headless run of the game with a script of input, in a save folder of
// its own; returns its log.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/GameRun.h"

inline std::string RunGame(const std::string& arguments, const std::string& script) {
  const auto dir = std::filesystem::temp_directory_path() / ("screens-run-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "input.script") << script;
  EXPECT_EQ(RunHeadlessGame(arguments + " --data-dir '" + (dir / "saves").string() + "' --script '" +
                            (dir / "input.script").string() + "' --log '" + (dir / "log").string() + "'"),
            0);
  const std::string log = ReadWholeFile(dir / "log");
  std::filesystem::remove_all(dir);
  return log;
}
