// The game's command line for the platform layer: scripts and screenshots.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/render/ImageCodec.h"

extern char** environ;

namespace {

// Runs the game with `args`, output discarded; returns its exit code.
int RunGame(std::vector<std::string> args) {
  args.insert(args.begin(), GAME_EXECUTABLE);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class GameExecutableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("game-exe-" + std::to_string(::getpid()) + "-" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string Write(const char* name, const std::string& text) {
    std::ofstream(dir / name) << text;
    return (dir / name).string();
  }
  std::filesystem::path dir;
};

TEST_F(GameExecutableTest, ScriptsRunAndBadScriptsStopTheGame) {
  std::string data = (dir / "saves").string();
  EXPECT_EQ(RunGame({"--headless", "--frames", "600", "--data-dir", data, "--script",
                     Write("ok.script", "f3 key tap Space\n0.05 quit\n")}),
            0);
  EXPECT_EQ(RunGame({"--headless", "--frames", "5", "--data-dir", data, "--script", Write("bad.script", "1 jump\n")}),
            1);
  EXPECT_EQ(RunGame({"--headless", "--data-dir", data, "--script", (dir / "missing").string()}), 1);
  EXPECT_EQ(RunGame({"--headless", "--script"}), 2);
  EXPECT_EQ(RunGame({"--screenshot"}), 2);
}

TEST_F(GameExecutableTest, AHeadlessScreenshotHoldsTheTestScene) {
  std::string shot = (dir / "last frame.png").string();
  int rc = RunGame({"--headless", "--frames", "3", "--data-dir", (dir / "saves").string(), "--screenshot", shot});
  if (rc == 1 && !std::filesystem::exists(shot)) GTEST_SKIP() << "No OpenGL context can be made here";
  ASSERT_EQ(rc, 0);
  std::ifstream in(shot, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  TexelBuffer png;
  ASSERT_TRUE(ImageCodec::Decode(bytes, png));
  EXPECT_EQ(png.width(), 1280);
  EXPECT_EQ(png.height(), 720);
  // Sky at the top, green ground below the middle.
  Vector4 sky = png.Load(640, 700), ground = png.Load(640, 200);
  EXPECT_GT(sky.z, sky.x);
  EXPECT_GT(ground.y, ground.x);
  EXPECT_GT(ground.y, ground.z);
}

}  // namespace
