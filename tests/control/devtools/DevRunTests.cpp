// The developer tools in the game itself: a headless City run whose script
// taps the screenshot key and a resolution key leaves a picture in the
// player's data folder and the chosen size stored only when the game was
// started with --dev; without it neither key does anything.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/GameRun.h"

namespace {

std::string DevRunLog(const std::filesystem::path& dir, const std::string& arguments) {
  std::filesystem::remove(dir / "log");
  const std::string all =
      arguments + " --data-dir '" + (dir / "saves").string() + "' --log '" + (dir / "log").string() + "'";
  EXPECT_EQ(RunHeadlessGame(all), 0) << all;
  return ReadWholeFile(dir / "log");
}

int DevRunPictures(const std::filesystem::path& folder) {
  int count = 0;
  if (std::filesystem::exists(folder))
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
      count += e.is_regular_file() && e.path().extension() == ".png";
  return count;
}

TEST(DevRun, TheScreenshotAndResolutionKeysActOnlyWithDev) {
  for (bool dev : {true, false}) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("dev-run-" + std::to_string(::getpid()) + (dev ? "-dev" : "-player"));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // Alpha2 chooses the second named size (1600 x 900), F10 takes the
    // picture after it.
    std::ofstream(dir / "input.script") << "1.0 key tap Alpha2\n1.5 key tap F10\n";
    const std::string run = DevRunLog(dir, std::string("--scene City --frames 120 --script '") +
                                               (dir / "input.script").string() + "'" + (dev ? " --dev" : ""));
    EXPECT_NE(run.find("Started scene City"), std::string::npos) << run;
    EXPECT_EQ(run.find("[error]"), std::string::npos) << run;
    EXPECT_EQ(DevRunPictures(dir / "saves" / "Screenshots"), dev ? 1 : 0) << dev;
    EXPECT_FALSE(
        std::filesystem::exists(std::filesystem::path(GAME_TEST_DATA_DIR).parent_path().parent_path() / "Screenshots"))
        << "never into the source tree";
    // The next start applies what is stored.
    const std::string next = DevRunLog(dir, "--frames 2");
    EXPECT_NE(next.find(dev ? "Settings: screen 1600 x 900" : "Settings: screen 1280 x 720"), std::string::npos)
        << next;
    std::filesystem::remove_all(dir);
  }
}

}  // namespace
