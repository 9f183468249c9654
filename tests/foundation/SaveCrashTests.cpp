// A child process saves the store in a loop and reports each finished save
// on a pipe; it is killed at random moments in its cycle. After every kill
// the store must load cleanly and hold the state of the last finished save
// or of the interrupted one, never a mixture or nothing.
//
// Then every file operation of one save (each open, write, fsync, link,
// rename, removal) is made to fail in turn, and the process is killed just
// before each in turn, from three starting points: no file yet, "data"
// alone, "data" with its backup.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "SaveStoreFixture.h"
#include "engine/io/FileFaults.h"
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

namespace {

struct Step {
  FileOperation operation;
  std::string file;
  std::string Describe() const { return std::string(FileOperationName(operation)) + " " + file; }
};

// Fails (or kills the process before) the operation numbered `target`,
// counting all of them.
FileFaultHook FaultAt(size_t target, size_t& count, std::vector<Step>* steps, bool kill) {
  return [target, &count, steps, kill](FileOperation op, const std::filesystem::path& path) {
    if (steps) steps->push_back({op, path.filename().string()});
    if (count++ != target) return 0;
    if (kill) ::kill(::getpid(), SIGKILL);
    return EIO;
  };
}

constexpr size_t kNone = static_cast<size_t>(-1);

}  // namespace

class SaveFaults : public SaveStoreTest, public ::testing::WithParamInterface<int> {
 protected:
  // The store after `saves` saves of the states 1, 2, ...; not loaded.
  void Prepare() {
    std::filesystem::remove_all(Dir());
    Reload();
    for (int n = 1; n <= saves(); ++n) {
      SetState(n);
      SaveData::Save();
    }
    Reload();
  }
  int saves() const { return GetParam(); }

  std::set<std::string> Files() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Dir())) names.insert(entry.path().filename());
    return names;
  }
  // Nothing but the store and its backup, and the store once saved.
  void ExpectNoStrayFile(int loaded) const {
    std::set<std::string> names = Files();
    EXPECT_EQ(names.count("data"), loaded > 0 ? 1u : 0u);
    names.erase("data");
    names.erase("data_backup");
    EXPECT_TRUE(names.empty()) << *names.begin();
  }

  // The store loads without a message as the state before or after the save.
  int CheckLoaded() {
    Reload();
    int loaded = SaveData::GetInt("n");
    EXPECT_TRUE(loaded == saves() || loaded == saves() + 1) << loaded;
    if (loaded > 0) {
      EXPECT_EQ(SaveData::GetString("payload"), Payload(loaded));
      EXPECT_EQ(SaveData::GetFloat("half"), static_cast<float>(loaded) * 0.5f);
    }
    EXPECT_TRUE(log->entries().empty()) << log->entries().front().message;
    if (FileExists("data_backup")) {
      // The previous store, or this one when the save stopped between its two renames.
      int backup = StateOf(SaveFile::Parse(ReadFile("data_backup")));
      EXPECT_TRUE(backup == loaded - 1 || backup == loaded) << backup;
    }
    return loaded;
  }

  std::vector<Step> StepsOfASave() {
    Prepare();
    SetState(saves() + 1);
    std::vector<Step> steps;
    size_t count = 0;
    {
      ScopedFileFaults record(FaultAt(kNone, count, &steps, false));
      SaveData::Save();
    }
    return steps;
  }
};

TEST_P(SaveFaults, EveryFailingFileOperationLeavesTheStoreBeforeOrAfterAndNoStrayFile) {
  const std::vector<Step> steps = StepsOfASave();
  ASSERT_GE(steps.size(), 4u);  // at least open, write, fsync, close
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("failing " + steps[i].Describe());
    Prepare();
    SetState(saves() + 1);
    bool failed = false;
    {
      size_t count = 0;
      ScopedFileFaults faults(FaultAt(i, count, nullptr, false));
      try {
        SaveData::Save();
      } catch (const FileError&) {
        failed = true;
      }
    }
    // A save that reports a failure changed nothing; one that does not is whole.
    int loaded = CheckLoaded();
    EXPECT_EQ(loaded, failed ? saves() : saves() + 1);
    ExpectNoStrayFile(loaded);
    if (HasFailure()) break;
  }
}

TEST_P(SaveFaults, AKillAtEveryFileOperationLeavesTheStoreBeforeOrAfter) {
  const std::vector<Step> steps = StepsOfASave();
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("killed before " + steps[i].Describe());
    Prepare();
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      try {
        SetState(saves() + 1);
        size_t count = 0;
        ScopedFileFaults faults(FaultAt(i, count, nullptr, true));
        SaveData::Save();
      } catch (...) {
      }
      ::_exit(3);  // never reached the operation
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    int loaded = CheckLoaded();
    // What a kill leaves aside is used or replaced by the next save.
    SetState(loaded + 1);
    SaveData::Save();
    ExpectNoStrayFile(loaded + 1);
    if (HasFailure()) break;
  }
}

std::string StartName(const ::testing::TestParamInfo<int>& info) {
  const char* names[] = {"NoFile", "DataAlone", "DataAndBackup"};
  return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(FromEveryStart, SaveFaults, ::testing::Values(0, 1, 2), StartName);
