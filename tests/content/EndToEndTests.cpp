// The whole game played from scripts of real inputs (data/scripts/): the
// game's executable runs headless in a save folder of its own, the engine's
// scripted input clicks and presses as a player would, and the run is
// judged by its log, its save and its last frame, rendered for real.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "engine/data/Json.h"
#include "engine/render/ImageCodec.h"
#include "support/GameRun.h"

namespace {

// Under the sanitizers the game runs many times slower: a shorter part of
// each script is played there.
#if defined(GAME_SANITIZED)
constexpr bool kEndToEndShort = true;
#else
constexpr bool kEndToEndShort = false;
#endif

struct EndToEndRun {
  int exitCode = -1;
  std::string log;
  Json save;  // the save file, empty when there is none
  std::filesystem::path screenshot;
};

// The log without what changes from run to run by itself: the path of the
// screenshot and the clock of the day the HUD shows.
std::string EndToEndStableLog(const std::string& log) {
  static const std::regex unstable(R"(^\[info\] (Wrote the screenshot .*|\d{1,2}:\d\d [AP]M)$)");
  std::istringstream lines(log);
  std::string out;
  for (std::string line; std::getline(lines, line);)
    if (!std::regex_match(line, unstable)) out += line + "\n";
  return out;
}

// The scenes the run entered, in order.
std::vector<std::string> EndToEndScenes(const std::string& log) {
  static const std::regex entered(R"(^\[info\] Entered scene (\S+)$)");
  std::istringstream lines(log);
  std::vector<std::string> out;
  std::smatch m;
  for (std::string line; std::getline(lines, line);)
    if (std::regex_match(line, m, entered)) out.push_back(m[1]);
  return out;
}

// A saved text (the save file's "strings"), or empty when it is not saved.
std::string EndToEndSavedString(const Json& save, const std::string& key) {
  if (!save.contains("strings")) return {};
  for (const Json& entry : save["strings"]["data"])
    if (entry.value("key", "") == key) return entry.value("value", "");
  return {};
}

// The save as text without the wall-clock times of a level's finish.
std::string EndToEndStableSave(const Json& save) {
  static const std::regex finish(R"(<(\w+FinishTime)>[^<]*</\1>)");
  return std::regex_replace(save.dump(), finish, "<$1/>");
}

// A saved integer (the save file's "ints"), or -1 when it is not saved.
int EndToEndSavedInt(const Json& save, const std::string& key) {
  if (!save.contains("ints")) return -1;
  for (const Json& entry : save["ints"]["data"])
    if (entry.value("key", "") == key) return entry.value("value", -1);
  return -1;
}

class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("end-to-end-" + std::to_string(::getpid()) + "-" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Plays data/scripts/<script>.script from a fresh save (folder `name`),
  // for at most `frames` frames (0: to the script's own quit).
  EndToEndRun Play(const std::string& script, const std::string& name, int frames = 0) {
    const char* data = std::getenv("GAME_DATA_DIR");
    EXPECT_NE(data, nullptr) << "GAME_DATA_DIR names the game's data folder";
    const std::filesystem::path scriptFile =
        std::filesystem::path(data ? data : "data") / "scripts" / (script + ".script");
    EndToEndRun run;
    run.screenshot = dir_ / (name + ".png");
    std::string arguments = "--seed 7 --data-dir '" + (dir_ / name).string() + "' --script '" + scriptFile.string() +
                            "' --log '" + (dir_ / (name + ".log")).string() + "' --screenshot '" +
                            run.screenshot.string() + "'";
    if (frames > 0) arguments += " --frames " + std::to_string(frames);
    run.exitCode = RunHeadlessGame(arguments, dir_ / (name + ".err"));
    run.log = ReadWholeFile(dir_ / (name + ".log"));
    // A failed exit shows what the game wrote to its error stream too.
    if (run.exitCode != 0) run.log += "\n--- error stream ---\n" + ReadWholeFile(dir_ / (name + ".err"));
    const std::string saved = ReadWholeFile(dir_ / name / "data");
    if (!saved.empty()) run.save = Json::parse(saved, nullptr, false);
    return run;
  }

  // The last frame: the screen's size, and neither empty nor one colour.
  static void ExpectRendered(const EndToEndRun& run) {
    const std::string bytes = ReadWholeFile(run.screenshot);
    ASSERT_FALSE(bytes.empty()) << run.screenshot;
    TexelBuffer png;
    ASSERT_TRUE(ImageCodec::Decode(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), png));
    EXPECT_EQ(png.width(), 1280);
    EXPECT_EQ(png.height(), 720);
    const Vector4 first = png.Load(0, 0);
    int differing = 0;
    for (int y = 0; y < png.height(); y += 8)
      for (int x = 0; x < png.width(); x += 8) {
        const Vector4 c = png.Load(x, y);
        if (std::abs(c.x - first.x) + std::abs(c.y - first.y) + std::abs(c.z - first.z) > 0.1f) ++differing;
      }
    EXPECT_GT(differing, 100) << "the last frame is (nearly) one colour";
  }

  // No OpenGL context here: the run stops before its first frame.
  static bool NoContext(const EndToEndRun& run) {
    return run.exitCode == 1 && run.log.find("Entered scene") == std::string::npos;
  }

  std::filesystem::path dir_;
};

// The first start: the title, the day-1 newscast (skipped), the story map,
// the introduction at day 1, city 1: its tutorials skipped, the camera
// orbited, stage by stage the earthquake, the meteor, the tornado, the
// lightning and the rain released (each stage passed), trees planted for
// strikes; the level won, its post-game news, back to the map and the
// second city started. The save holds the win with its stars, the second
// city unlocked, the newscast played and the tutorials explained; a second
// run of the same script and seed ends with the same log and save.
TEST_F(EndToEnd, AFirstStartWinsTheIntroductionAndStartsTheSecondCityAndAReplayEndsTheSame) {
  // The short part ends with the first stage's earthquake.
  const int frames = kEndToEndShort ? 1320 : 0;
  const EndToEndRun first = Play("FirstStart", "first", frames);
  if (NoContext(first)) GTEST_SKIP() << "No OpenGL context can be made here";
  ASSERT_EQ(first.exitCode, 0) << first.log;
  EXPECT_EQ(first.log.find("[error]"), std::string::npos) << first.log;
  std::vector<std::string> scenes{"Title", "NewsStudio", "Map", "City"};
  // A story city made new is saved and the scene reloaded once, so that it
  // starts from its saved state: the second city is entered twice.
  if (!kEndToEndShort) scenes.insert(scenes.end(), {"Map", "City", "City"});
  EXPECT_EQ(EndToEndScenes(first.log), scenes) << first.log;
  EXPECT_EQ(EndToEndSavedInt(first.save, "1_PlayedCinematic"), 1);
  EXPECT_NE(first.log.find("Released Earthquake of category 1"), std::string::npos) << first.log;
  if (!kEndToEndShort) {
    EXPECT_NE(first.log.find("Game over: Win"), std::string::npos) << first.log;
    // Won with three stars, the second city unlocked and started.
    const std::string details = EndToEndSavedString(first.save, "1_SessionDetails_1");
    EXPECT_NE(details.find("<score>3</score>"), std::string::npos) << details;
    EXPECT_EQ(EndToEndSavedInt(first.save, "1_HighestCityUnlocked"), 2);
    EXPECT_EQ(EndToEndSavedInt(first.save, "1_IntroducedCity_2"), 1);
    EXPECT_EQ(EndToEndSavedInt(first.save, "Count_Scripted"), 1);
    EXPECT_EQ(EndToEndSavedInt(first.save, "Count_General"), 1);
    for (const char* kind : {"Meteor", "Tornado", "Lightning", "Rain"})
      EXPECT_NE(first.log.find(std::string("Released ") + kind + " of category 1"), std::string::npos) << kind;
    for (int phase = 0; phase <= 4; ++phase)
      EXPECT_EQ(EndToEndSavedInt(first.save, "HasExplained_IntroPhase" + std::to_string(phase)), 1) << phase;
    EXPECT_EQ(EndToEndSavedInt(first.save, "Count_Earthquake"), 1);
    EXPECT_GT(EndToEndSavedInt(first.save, "Count_BuildingsDestroyed"), 3);
    EXPECT_GT(EndToEndSavedInt(first.save, "Count_TreesPlanted"), 1);
  }
  ExpectRendered(first);

  const EndToEndRun again = Play("FirstStart", "again", frames);
  ASSERT_EQ(again.exitCode, 0);
  EXPECT_EQ(EndToEndStableLog(again.log), EndToEndStableLog(first.log));
  EXPECT_EQ(EndToEndStableSave(again.save), EndToEndStableSave(first.save));
}

// The arcade, the daily challenge and the sandbox, each entered from the
// menu's channel and left through the pause menu, back to the menu.
TEST_F(EndToEnd, EachModeIsEnteredFromTheMenuAndLeftAgain) {
  const EndToEndRun run = Play("Modes", "modes", kEndToEndShort ? 1700 : 0);
  if (NoContext(run)) GTEST_SKIP() << "No OpenGL context can be made here";
  ASSERT_EQ(run.exitCode, 0) << run.log;
  EXPECT_EQ(run.log.find("[error]"), std::string::npos) << run.log;
  std::vector<std::string> expected{"Title", "NewsStudio", "Map", "Forecast", "Menu", "City", "Menu"};
  if (!kEndToEndShort) expected.insert(expected.end(), {"City", "Menu", "Sandbox", "Menu"});
  EXPECT_EQ(EndToEndScenes(run.log), expected) << run.log;
  ExpectRendered(run);
}

// With a gamepad alone, from the title to the first disaster released.
TEST_F(EndToEnd, AGamepadAloneReachesTheFirstReleaseOfADisaster) {
  const EndToEndRun run = Play("Gamepad", "gamepad", kEndToEndShort ? 600 : 0);
  if (NoContext(run)) GTEST_SKIP() << "No OpenGL context can be made here";
  ASSERT_EQ(run.exitCode, 0) << run.log;
  EXPECT_EQ(run.log.find("[error]"), std::string::npos) << run.log;
  ExpectRendered(run);
  const std::vector<std::string> scenes = EndToEndScenes(run.log);
  ASSERT_GE(scenes.size(), 2u) << "the title's start button took no gamepad focus\n" << run.log;
  if (kEndToEndShort) return;
  EXPECT_EQ(scenes, (std::vector<std::string>{"Title", "NewsStudio", "Map", "City"})) << run.log;
  EXPECT_NE(run.log.find("Released Earthquake"), std::string::npos) << run.log;
}

}  // namespace
