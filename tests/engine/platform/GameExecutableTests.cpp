// The game's command line for the platform layer: scripts, screenshots, no
// display, interrupts.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "engine/render/ImageCodec.h"

// POSIX leaves it to the program to declare this variable; StartGame builds the child's
// environment from it.
extern char** environ;

namespace {

// Starts the game with `args`, its output (both streams) into `output`, in
// this environment less the variables named in `unset`; -1 when it cannot.
pid_t StartGame(std::vector<std::string> args, const char* output = "/dev/null",
                const std::vector<std::string>& unset = {}) {
  args.insert(args.begin(), GAME_EXECUTABLE);
  std::vector<char*> argv;
  // These pointers lead into the strings of args, which must therefore stay unchanged until the
  // spawn. Both arrays passed to posix_spawn end with a null pointer.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<char*> env;
  for (char** e = environ; *e; ++e) {
    bool keep = true;
    // The '=' after the name makes the match exact: DISPLAY drops "DISPLAY=:0" but keeps
    // "DISPLAYS=1". The character is read only once the prefix has matched, so the index stays
    // inside the string.
    for (const auto& name : unset)
      if (std::strncmp(*e, name.c_str(), name.size()) == 0 && (*e)[name.size()] == '=') keep = false;
    if (keep) env.push_back(*e);
  }
  env.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The actions run in the order they are added. Stream 1 has to be opened on the file before
  // stream 2 is made a copy of it, or errors would still go to the test's own output.
  posix_spawn_file_actions_addopen(&actions, 1, output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  // posix_spawn returns its error number directly, with 0 for success, and takes argv[0] as a path
  // without searching PATH.
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

// The exit code, or -1 when the game did not exit by itself.
int ExitCode(pid_t pid) {
  // Without this check a failed start would reach waitpid as -1, which means any child process.
  if (pid < 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  // A game killed by a signal gives -1, so a crash cannot pass for one of the expected exit codes.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs the game with `args`, output discarded; returns its exit code.
int RunGame(std::vector<std::string> args) { return ExitCode(StartGame(std::move(args))); }

// A file that does not exist yet or cannot be opened reads as an empty string, which lets the
// interrupt test poll a log.
std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class GameExecutableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run side by side out of each other's
    // files.
    dir = std::filesystem::temp_directory_path() / ("game-exe-" + std::to_string(::getpid()) + "-" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string Write(const char* name, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the game is started on it.
    std::ofstream(dir / name) << text;
    return (dir / name).string();
  }
  std::filesystem::path dir;
};

TEST_F(GameExecutableTest, ScriptsRunAndBadScriptsStopTheGame) {
  std::string data = (dir / "saves").string();
  // The script quits at 0.05, well before the limit of 600 frames, which only keeps the run from
  // going on forever if the quit fails.
  EXPECT_EQ(RunGame({"--headless", "--frames", "600", "--data-dir", data, "--script",
                     Write("ok.script", "f3 key tap Space\n0.05 quit\n")}),
            0);
  EXPECT_EQ(RunGame({"--headless", "--frames", "5", "--data-dir", data, "--script", Write("bad.script", "1 jump\n")}),
            1);
  EXPECT_EQ(RunGame({"--headless", "--data-dir", data, "--script", (dir / "missing").string()}), 1);
  // An option without its value is a command line error and exits with 2, while a script that is
  // missing or cannot be understood exits with 1.
  EXPECT_EQ(RunGame({"--headless", "--script"}), 2);
  EXPECT_EQ(RunGame({"--screenshot"}), 2);
}

TEST_F(GameExecutableTest, AHeadlessScreenshotHoldsTheTestScene) {
  std::string shot = (dir / "last frame.png").string();
  int rc = RunGame(
      {"--headless", "--scene", "Test", "--frames", "3", "--data-dir", (dir / "saves").string(), "--screenshot", shot});
  // Only exit code 1 with no picture counts as a missing context; any other failure still reaches
  // the assertion below.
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
  // Row 0 is the bottom of the picture, so row 700 of 720 is near the top. Channels are compared
  // with each other rather than with exact colours.
  EXPECT_GT(sky.z, sky.x);
  EXPECT_GT(ground.y, ground.x);
  EXPECT_GT(ground.y, ground.z);
}

TEST_F(GameExecutableTest, AWindowWithoutADisplayIsRefusedWithAPointerToHeadless) {
  if (std::filesystem::exists("/dev/dri")) GTEST_SKIP() << "The console's display might show the window here";
  const std::string output = (dir / "output").string();
  int rc = ExitCode(StartGame({"--frames", "1", "--data-dir", (dir / "saves").string()}, output.c_str(),
                              {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR"}));
  EXPECT_EQ(rc, 1);
  const std::string text = ReadText(output);
  EXPECT_NE(text.find("no display"), std::string::npos) << text;
  EXPECT_NE(text.find("--headless"), std::string::npos) << text;
  // A quiet start: nothing but the game's own lines, no probing of window
  // systems or sound devices.
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    EXPECT_TRUE(line.rfind("game: ", 0) == 0 || line.rfind("[", 0) == 0) << line;
}

TEST_F(GameExecutableTest, AnInterruptEndsTheRunCleanlyAndSaysSo) {
  struct Case {
    int signal;
    const char* name;
  };
  for (Case c : {Case{SIGINT, "SIGINT"}, Case{SIGTERM, "SIGTERM"}}) {
    SCOPED_TRACE(c.name);
    const auto output = dir / (std::string(c.name) + ".log");
    pid_t pid = StartGame({"--headless", "--data-dir", (dir / "saves").string()}, output.c_str());
    // The check must stop the test here, since kill with a pid of -1 would signal every process
    // the user may signal. The wait that follows gives up after 500 pauses of 20 ms, about ten
    // seconds.
    ASSERT_GT(pid, 0);
    // Interrupted once the frame loop runs.
    for (int i = 0; i < 500 && ReadText(output).find("Started scene") == std::string::npos; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ::kill(pid, c.signal);
    // The game has to catch the signal and exit by itself with the shell's convention: 128 + 2 =
    // 130 for SIGINT, 128 + 15 = 143 for SIGTERM.
    EXPECT_EQ(ExitCode(pid), 128 + c.signal);
    const std::string text = ReadText(output);
    EXPECT_NE(text.find(std::string("Interrupted by ") + c.name + " after "), std::string::npos) << text;
    EXPECT_EQ(text.find("Ran "), std::string::npos) << text;
  }
}

}  // namespace
