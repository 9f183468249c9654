// The authored day selection and map: a headless run from a day's map into
// its city, and from the day selection to the first day's newscast.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string RunGame(const std::string& arguments, const std::string& script) {
  const auto dir = std::filesystem::temp_directory_path() / ("map-run-" + std::to_string(::getpid()));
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

TEST(MapRun, TheMapsPlayKeyStartsTheSelectedCity) {
  const std::string text = RunGame("--scene Map --level 1 --city 1 --frames 150", "1.5 key tap Return\n");
  EXPECT_NE(text.find("Started scene Map"), std::string::npos) << text;
  EXPECT_NE(text.find("loading complete in"), std::string::npos) << text;
  EXPECT_EQ(text.find("[error]"), std::string::npos) << text;
}

TEST(MapRun, AnUnseenDaysButtonLeadsToItsNewscast) {
  const std::string text = RunGame("--scene Forecast --level 1 --frames 150", "1.0 mouse click 0 187 360\n");
  EXPECT_NE(text.find("Started scene Forecast"), std::string::npos) << text;
  EXPECT_NE(text.find("loading complete in"), std::string::npos) << text;
  EXPECT_EQ(text.find("[error]"), std::string::npos) << text;
}

}  // namespace
