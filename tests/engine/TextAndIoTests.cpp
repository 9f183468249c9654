/*
 * Checks the engine's helpers for formatting, escaping, logging, files, threads and events. The
 * tests share no fixture and do not depend on their order. What they change outside themselves,
 * such as a log callback, environment variables, temporary folders or the file fault hook, they
 * undo at the end of the test or of a scope. The file tests work in a folder under the system's
 * temporary directory, and the event and thread tests count or list calls to show what ran.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/io/FileFaults.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "engine/text/Escape.h"
#include "engine/text/Format.h"
#include "engine/threading/ThreadPool.h"

TEST(Format, TheTryFormReportsWhatTheThrowingFormRefuses) {
  std::string out = "kept", error;
  EXPECT_TRUE(TryFormatText("{0} of {1}", {FormatArg(2), FormatArg("3")}, out, error));
  EXPECT_EQ(out, "2 of 3");
  // An open brace without an end, a closing brace without a start, an index past the single
  // argument, and an index that is no number.
  for (const char* bad : {"{", "}", "{1}", "{x}"}) {
    out = "kept";
    // Cleared on each round, or the message of the previous refusal would satisfy the check below.
    error.clear();
    EXPECT_FALSE(TryFormatText(bad, {FormatArg(1)}, out, error)) << bad;
    EXPECT_EQ(out, "kept");
    EXPECT_FALSE(error.empty());
  }
}

TEST(Format, NumberedPlaceholdersAndNumericFormats) {
  struct Case {
    std::string expected, actual;
  };
  // D3 counts digits and not the sign, so -7 becomes -007. P0 multiplies by 100, so 0.45 is 45 %.
  // A positive width pads on the left and a negative one on the right, so "ab" in a width of 4
  // gets two blanks before it or two after it.
  const Case cases[] = {
      {"loading complete in 1.5s", Format("loading complete in {0}s", 1.5f)},
      {"b a b", Format("{1} {0} {1}", "a", "b")},
      {"{literal} 7", Format("{{literal}} {0}", 7)},
      {"3.14", Format("{0:F2}", 3.14159)},
      {"2.5", Format("{0:0.##}", 2.5f)},
      {"1,234,567", Format("{0:N0}", 1234567)},
      {"007", Format("{0:D3}", 7)},
      {"-007", Format("{0:D3}", -7)},
      {"45 %", Format("{0:P0}", 0.45)},
      {"  ab|ab  ", Format("{0,4}|{0,-4}", "ab")},
      {"True False", Format("{0} {1}", true, false)},
      {"0.1 1E-05 1E+07 -0.5", Format("{0} {1} {2} {3}", 0.1f, 1e-5f, 1e7f, -0.5f)},
      {"0.95", FloatToString(0.95f)},
      {"1", Format("{0:F0}", 0.5)},  // halves away from zero, as the invariant culture does
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);
  EXPECT_THROW(Format("{1}", 1), std::invalid_argument);
  EXPECT_THROW(Format("{0", 1), std::invalid_argument);
}

TEST(EscapeForMessage, SpellsOutControlBytesAndBrokenUtf8) {
  struct Case {
    // A `std::string` and not a plain pointer, because one case holds a zero byte in its middle,
    // which would end a C string early.
    std::string in;
    const char* out;
  };
  // A backslash is doubled so that a typed "\n" stays different from an escaped line break. Broken
  // UTF-8 is spelled out byte by byte: ED A0 80 would encode the surrogate U+D800, so it gives
  // three escapes, while the blank after the lone C3 is kept.
  const Case cases[] = {
      {"plain text", "plain text"},
      {std::string("a\0b", 3), "a\\0b"},
      {"line\nbreak\ttab\r", "line\\nbreak\\ttab\\r"},
      {"\x1b[31mred\x7f", "\\x1B[31mred\\x7F"},
      {"back\\slash", "back\\\\slash"},
      {"caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac"},  // UTF-8 stays
      {"bad \xc3 \xff \xed\xa0\x80", "bad \\xC3 \\xFF \\xED\\xA0\\x80"},
  };
  for (const Case& c : cases) EXPECT_EQ(EscapeForMessage(c.in), c.out);
  // The limit counts the text before the dots: 500 characters cut at 10 give 10 and "...", 13 in
  // all. Text of exactly 10 is not cut.
  EXPECT_EQ(EscapeForMessage(std::string(500, 'x'), 10), "xxxxxxxxxx...");
  EXPECT_EQ(EscapeForMessage("0123456789", 10), "0123456789");
}

TEST(Log, CapturesLinesAndAllowsLoggingFromACallback) {
  LogCapture capture;
  int calls = 0;
  int id = Log::AddCallback([&](LogLevel level, const std::string& message) {
    ++calls;
    // Logging from inside the callback calls it again, so the test on "first" is what ends the
    // recursion: the second message does not match and logs nothing further.
    if (message == "first") Log::Warning("second from {0}", "callback");
  });
  Log::Info("first");
  // The callback holds `calls` by reference, so it has to be removed before this test returns.
  Log::RemoveCallback(id);
  EXPECT_EQ(calls, 2);  // called again for the line it logged
  EXPECT_TRUE(capture.Contains(LogLevel::Info, "first"));
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "second from callback"));
}

TEST(Files, ReplaceWithBackupKeepsThePreviousFile) {
  // The process id keeps two runs at the same time out of each other's folder.
  auto dir = std::filesystem::temp_directory_path() / ("files-test-" + std::to_string(::getpid()));
  Files::CreateDirectory(dir);
  auto data = dir / "data", temp = dir / "data_temp", backup = dir / "data_backup";
  Files::WriteAllText(temp, "one");
  Files::ReplaceWithBackup(temp, data, backup);  // the first save makes no backup
  EXPECT_EQ(Files::ReadAllText(data), "one");
  EXPECT_FALSE(Files::Exists(backup));
  EXPECT_FALSE(Files::Exists(temp));
  Files::WriteAllText(temp, "two");
  // The old data becomes the backup and the temporary file becomes the data, so "one" moves on and
  // "two" takes its place.
  Files::ReplaceWithBackup(temp, data, backup);
  EXPECT_EQ(Files::ReadAllText(data), "two");
  EXPECT_EQ(Files::ReadAllText(backup), "one");
  Files::WriteAllText(temp, "three");
  // Here a backup already exists and is replaced: "one" is gone and "two" is now the previous
  // file.
  Files::ReplaceWithBackup(temp, data, backup);
  EXPECT_EQ(Files::ReadAllText(backup), "two");
  EXPECT_FALSE(Files::TryReadAllText(dir / "missing").has_value());
  EXPECT_THROW(Files::ReadAllText(dir / "missing"), FileError);
  // Writing does not create missing parent folders.
  EXPECT_THROW(Files::WriteAllText(dir / "no" / "such" / "dir", "x"), FileError);
  std::filesystem::remove_all(dir);
}

// Sets an environment variable for one scope and puts back what was there.
class ScopedEnv {
 public:
  // A null `value` unsets the variable. The old value is copied into a string first, because the
  // text `getenv` points to may change once the environment is written.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }
  // A copy would put the old value back a second time, perhaps after another scope had changed it.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Just the pointer is stored, so the name has to outlive the object; the callers pass literals.
  const char* name_;
  // Empty means that the variable was not set at all, in which case the destructor unsets it
  // again.
  std::optional<std::string> old_;
};

TEST(Files, TheDataFolderFollowsXdgAndIgnoresARelativeDataHome) {
  // Pins the home folder, so that the expected fallback paths are the same on every machine.
  ScopedEnv home("HOME", "/home/tester");
  struct Case {
    const char* xdg;
    const char* expected;
  };
  for (const Case& c : {Case{"/data/xdg", "/data/xdg/game"}, Case{"relative/xdg", "/home/tester/.local/share/game"},
                        Case{"./xdg", "/home/tester/.local/share/game"}, Case{"", "/home/tester/.local/share/game"},
                        Case{nullptr, "/home/tester/.local/share/game"}}) {
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    EXPECT_EQ(Files::DefaultPersistentDataPath("game"), Files::Path(c.expected)) << (c.xdg ? c.xdg : "(unset)");
  }
}

TEST(Files, AFailedWriteLeavesNoPartOfAFile) {
  auto dir = std::filesystem::temp_directory_path() / ("files-fault-test-" + std::to_string(::getpid()));
  Files::CreateDirectory(dir);
  const auto file = dir / "data_temp";
  for (FileOperation failing : {FileOperation::Open, FileOperation::Write, FileOperation::Sync, FileOperation::Close}) {
    SCOPED_TRACE(FileOperationName(failing));
    // Written before the hook is in place, so it succeeds, and the check after the failure can
    // tell an untouched file from a removed one.
    Files::WriteAllText(file, "old");
    {
      // The hook returns an error number to make an operation fail and 0 to let it through. The
      // inner block ends its life before the file is read again and before the next round writes
      // "old".
      ScopedFileFaults faults(
          [failing](FileOperation op, const std::filesystem::path&) { return op == failing ? EIO : 0; });
      EXPECT_THROW(Files::WriteAllText(file, std::string(100'000, 'x')), FileError);
      // One hook at a time: a second one is refused while `faults` is still alive.
      EXPECT_THROW(ScopedFileFaults([](FileOperation, const std::filesystem::path&) { return 0; }), std::logic_error);
    }
    // Refused at the open, the old file was never touched.
    if (failing == FileOperation::Open)
      EXPECT_EQ(Files::ReadAllText(file), "old");
    else
      EXPECT_FALSE(Files::Exists(file));
  }
  Files::WriteAllText(file, "new");  // no hook: works again
  EXPECT_EQ(Files::ReadAllText(file), "new");
  std::filesystem::remove_all(dir);
}

TEST(ThreadPool, ParallelForCoversTheRangeOnceAndRethrows) {
  ThreadPool pool(3);
  // Atomic because chunks may run on different threads. A count of 0 would show a gap in the range
  // and 2 an overlap.
  std::vector<std::atomic<int>> hits(1000);
  pool.ParallelFor(0, hits.size(), 64, [&](size_t b, size_t e) {
    for (size_t i = b; i < e; ++i) hits[i]++;
  });
  for (auto& h : hits) EXPECT_EQ(h.load(), 1);
  EXPECT_THROW(pool.ParallelFor(0, 100, 10,
                                [](size_t b, size_t) {
                                  // Counts on chunks of 10 starting at 0, 10, 20 and so on, so
                                  // that one of them begins at 50 and throws.
                                  if (b == 50) throw std::runtime_error("chunk");
                                }),
               std::runtime_error);
  // A submitted task does not throw here: its exception travels in the future and comes out at
  // `get()`.
  auto f = pool.Submit([] { throw std::logic_error("task"); });
  EXPECT_THROW(f.get(), std::logic_error);
}

TEST(Event, ListenersRunInOrderFromASnapshot) {
  Event<int> e;
  std::vector<std::string> order;
  struct Sink {
    std::vector<std::string>* order;
    void On(int v) { order->push_back("member " + std::to_string(v)); }
  } sink{&order};
  EventToken late = 0;
  // Adding from inside a raise must not change the list being walked. The new listener's token is
  // kept in `late`, which shows further down that it was added even though it did not run.
  e.Add([&](int v) {
    order.push_back("first " + std::to_string(v));
    late = e.Add([&](int) { order.push_back("late"); });  // counts from the next raise
  });
  // The object and the member together identify this listener, so the same pair finds and removes
  // it without a token; a second removal finds nothing and returns false.
  e.Add(&sink, &Sink::On);
  e.Invoke(1);
  EXPECT_EQ(order, (std::vector<std::string>{"first 1", "member 1"}));
  EXPECT_TRUE(e.Contains(&sink, &Sink::On));
  EXPECT_TRUE(e.Remove(&sink, &Sink::On));
  EXPECT_FALSE(e.Remove(&sink, &Sink::On));
  EXPECT_TRUE(e.Contains(late));
  Event<int> copy = e;  // copies never take listeners
  EXPECT_EQ(copy.Count(), 0u);
}
