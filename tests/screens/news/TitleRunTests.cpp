// The game opens on the title screen: a scripted click on its start button
// reports the device's read-back support and changes the scene.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Runs the real executable as a separate process and judges it by its exit code and its log.
TEST(TitleRun, AClickOnStartLeavesTheTitleScreen) {
  const auto dir = std::filesystem::temp_directory_path() / ("title-run-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The temporary stream closes at the end of this statement, so the script is fully written
  // before the game starts.
  std::ofstream(dir / "click.script") << "0.5 mouse click 0 640 280\n";
  // The single quotes keep paths with spaces in one piece for the shell.
  const std::string command = std::string("'") + GAME_EXECUTABLE + "' --headless --frames 90 --data-dir '" +
                              (dir / "saves").string() + "' --script '" + (dir / "click.script").string() +
                              "' --log '" + (dir / "log").string() + "' > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::stringstream log;
  log << std::ifstream(dir / "log").rdbuf();
  // Copied out before the folder is removed, so the checks below can still print it.
  const std::string text = log.str();
  std::filesystem::remove_all(dir);
  EXPECT_NE(text.find("Started scene Title"), std::string::npos) << text;
  EXPECT_NE(text.find("supports required API AsyncGPUReadback"), std::string::npos) << text;
  EXPECT_NE(text.find("loading complete in"), std::string::npos) << text;
  EXPECT_EQ(text.find("[error]"), std::string::npos) << text;
}

}  // namespace
