// The settings panel in the game: opened from the title screen by a
// scripted run, what the player sets there is found by the next run before
// its first frame.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string SettingsRunLog(const std::filesystem::path& dir, const std::string& script, int frames) {
  std::ofstream(dir / "run.script") << script;
  std::filesystem::remove(dir / "log");
  const std::string command = std::string("'") + GAME_EXECUTABLE + "' --headless --frames " + std::to_string(frames) +
                              " --data-dir '" + (dir / "saves").string() + "' --script '" +
                              (dir / "run.script").string() + "' --log '" + (dir / "log").string() +
                              "' > /dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0);
  std::stringstream log;
  log << std::ifstream(dir / "log").rdbuf();
  return log.str();
}

TEST(SettingsRun, WhatThePanelSetsHoldsFromTheNextRunsFirstFrame) {
  const auto dir = std::filesystem::temp_directory_path() / ("settings-run-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // On the 1280 × 720 headless screen (y from the bottom), once a fresh
  // save has been checked: the settings button, the full-screen switch, the
  // middle of the volume slider, the German button.
  const std::string first = SettingsRunLog(dir,
                                           "1.5 mouse click 0 1160 673\n"
                                           "1.8 mouse click 0 907 540\n"
                                           "2.1 mouse click 0 747 353\n"
                                           "2.4 mouse click 0 787 120\n",
                                           180);
  EXPECT_NE(first.find("Settings: screen 1280 x 720, language en"), std::string::npos) << first;
  EXPECT_EQ(first.find("[error]"), std::string::npos) << first;
  const std::string second = SettingsRunLog(dir, "", 5);
  std::filesystem::remove_all(dir);
  const size_t at = second.find("Settings: screen 1280 x 720 full screen, language de, volume ");
  ASSERT_NE(at, std::string::npos) << second;
  EXPECT_NEAR(std::stof(second.substr(second.find("volume ", at) + 7)), 0.5f, 0.03f) << second;
}

}  // namespace
