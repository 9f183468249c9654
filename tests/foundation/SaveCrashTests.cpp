// A child process saves the store in a loop and reports each finished save
// on a pipe; it is killed at random moments in its cycle. After every kill
// the store must load cleanly and hold the state of the last finished save
// or of the interrupted one, never a mixture or nothing.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <random>
#include <thread>

#include "SaveStoreFixture.h"
#include "foundation/persistence/SaveFile.h"

namespace {

constexpr int kKills = 100;

// Large enough that a save takes a while, and of a size that changes.
std::string Payload(int n) {
  std::string text(20'000 + (n % 7) * 5'000, static_cast<char>('a' + n % 26));
  text += std::to_string(n);
  return text;
}

void SetState(int n) {
  SaveData::SetInt("n", n);
  SaveData::SetFloat("half", static_cast<float>(n) * 0.5f);
  SaveData::SetString("payload", Payload(n));
}

[[noreturn]] void RunSaver(int reportFd) {
  try {
    SaveData::Unload();  // what the parent holds in memory is not on disk
    int n = SaveData::GetInt("n");
    for (;;) {
      SetState(++n);
      SaveData::Save();
      if (::write(reportFd, &n, sizeof n) != sizeof n) ::_exit(2);
    }
  } catch (...) {
    ::_exit(1);
  }
}

bool ReadReport(int fd, int& n) { return ::read(fd, &n, sizeof n) == static_cast<ssize_t>(sizeof n); }

// The number a complete store holds, checking that every key agrees with it.
int StateOf(const DataCache& store) {
  int n = store.ints.at("n");
  EXPECT_EQ(store.floats.at("half"), static_cast<float>(n) * 0.5f);
  EXPECT_EQ(store.strings.at("payload"), Payload(n));
  return n;
}

}  // namespace

using SaveCrash = SaveStoreTest;

TEST_F(SaveCrash, EveryKillLeavesTheStoreOfTheLastOrTheInterruptedSave) {
  std::mt19937 rng(20240501);
  int finished = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      RunSaver(fds[1]);
    }
    ::close(fds[1]);

    // Two finished saves give the length of one cycle; the kill falls at a
    // random point of a later one.
    int n = 0;
    ASSERT_TRUE(ReadReport(fds[0], n));
    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(ReadReport(fds[0], n));
    auto cycle = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    std::uniform_int_distribution<int64_t> delay(0, std::max<int64_t>(cycle.count(), 1));
    std::this_thread::sleep_for(std::chrono::microseconds(delay(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saver stopped by itself with " << WEXITSTATUS(status);
    finished = n;
    while (ReadReport(fds[0], n)) finished = n;
    ::close(fds[0]);

    SCOPED_TRACE("kill " + std::to_string(kill) + " after save " + std::to_string(finished));
    Reload();
    int loaded = SaveData::GetInt("n");
    EXPECT_TRUE(loaded == finished || loaded == finished + 1) << loaded;
    EXPECT_EQ(SaveData::GetString("payload"), Payload(loaded));
    EXPECT_EQ(SaveData::GetFloat("half"), static_cast<float>(loaded) * 0.5f);
    EXPECT_EQ(log->entries().size(), 0u) << log->entries().front().message;
    // The backup, when there is one, is a complete earlier (or the same) store.
    if (FileExists("data_backup")) {
      int backup = StateOf(SaveFile::Parse(ReadFile("data_backup")));
      EXPECT_TRUE(backup == loaded || backup == loaded - 1) << backup;
    }
    if (HasFailure()) break;
    finished = loaded;
  }
}
