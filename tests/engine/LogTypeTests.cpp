// Log types and stack traces as log listeners see them, and failures of
// hooks and routines reported as exceptions.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/routine/Routine.h"
#include "support/EngineFixture.h"

// LogTypeOf is not the inverse of LogLevelOf. Error, Assert and Exception all have the level
// Error, but the level Error leads back only to LogType::Error.
TEST(LogTypes, NumbersNamesAndLevels) {
  struct Case {
    LogType type;
    int number;
    const char* name;
    LogLevel level;
  };
  const Case cases[] = {
      {LogType::Error, 0, "Error", LogLevel::Error},         {LogType::Assert, 1, "Assert", LogLevel::Error},
      {LogType::Warning, 2, "Warning", LogLevel::Warning},   {LogType::Log, 3, "Log", LogLevel::Info},
      {LogType::Exception, 4, "Exception", LogLevel::Error},
  };
  for (const Case& c : cases) {
    // The number is compared as well as the name, so moving an enumerator fails here even if its
    // name stays right.
    EXPECT_EQ(static_cast<int>(c.type), c.number);
    EXPECT_STREQ(LogTypeName(c.type), c.name);
    EXPECT_EQ(LogLevelOf(c.type), c.level) << c.name;
  }
  EXPECT_EQ(LogTypeOf(LogLevel::Info), LogType::Log);
  EXPECT_EQ(LogTypeOf(LogLevel::Warning), LogType::Warning);
  EXPECT_EQ(LogTypeOf(LogLevel::Error), LogType::Error);
}

TEST(LogTypes, MessageCallbacksSeeTypeAndTraceAndLevelCallbacksTheLevel) {
  LogCapture silence;
  struct Seen {
    std::string message, trace;
    LogType type;
  };
  std::vector<Seen> seen;
  std::vector<LogLevel> levels;
  // Both callbacks write to vectors of this function through references, so both are removed again
  // before the function ends.
  int full = Log::AddMessageCallback([&](const std::string& m, const std::string& t, LogType type) {
    seen.push_back({m, t, type});
  });
  int plain = Log::AddCallback([&](LogLevel level, const std::string&) { levels.push_back(level); });
  Log::Info("a");
  Log::Warning("b");
  Log::Exception("c", "  at Somewhere");
  Log::Assert("d");
  Log::RemoveCallback(full);
  Log::RemoveCallback(plain);
  // Logged after both removals. The counts below, four messages and four levels, would be five if
  // either callback were still registered.
  Log::Error("not seen");
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].type, LogType::Log);
  EXPECT_EQ(seen[1].type, LogType::Warning);
  EXPECT_EQ(seen[2].type, LogType::Exception);
  EXPECT_EQ(seen[2].trace, "  at Somewhere");
  EXPECT_EQ(seen[3].type, LogType::Assert);
  EXPECT_TRUE(seen[0].trace.empty());
  // Exception and Assert have no level of their own, so a level callback receives Error for both.
  EXPECT_EQ(levels, (std::vector<LogLevel>{LogLevel::Info, LogLevel::Warning, LogLevel::Error, LogLevel::Error}));
}

namespace {
struct FailingUpdate : Component {
  // Throws on each call, so the frame in the test below has to catch it and go on.
  void Update() override { throw std::runtime_error("broken"); }
};

Routine FailLater() {
  // The wait puts the throw in a later resumption of the routine, not inside the StartRoutine call
  // that Start makes.
  co_await NextFrame();
  throw std::runtime_error("boom");
}

struct RoutineOwner : Component {
  void Start() override { StartRoutine(FailLater()); }
};
}  // namespace

class FailureReportTest : public EngineTest {};

TEST_F(FailureReportTest, AFailingHookIsAnExceptionWithWhereItWasCaught) {
  GameObject::Create("Bad")->AddComponent<FailingUpdate>();
  Frame();
  // Held in a local so that begin, end and the iterator found all belong to the same container.
  auto entries = log->entries();
  auto it = std::find_if(entries.begin(), entries.end(), [](const LogCapture::Entry& e) {
    // The message joins the hook, the object's name and the exception's text. A substring is
    // enough here, as the remaining text is not what is tested.
    return e.message.find("Update on Bad: broken") != std::string::npos;
  });
  // Must be an ASSERT, which leaves the test: the lines below dereference the iterator.
  ASSERT_NE(it, entries.end());
  EXPECT_EQ(it->type, LogType::Exception);
  EXPECT_EQ(it->level, LogLevel::Error);
  EXPECT_NE(it->stackTrace.find("FailingUpdate.Update"), std::string::npos) << it->stackTrace;
}

TEST_F(FailureReportTest, AFailingRoutineIsAnException) {
  GameObject::Create("Owner")->AddComponent<RoutineOwner>();
  // More than one frame, because Start has to run first and the routine throws only after its
  // wait.
  Frames(3);
  auto entries = log->entries();
  auto it = std::find_if(entries.begin(), entries.end(),
                         [](const LogCapture::Entry& e) { return e.message == "Routine ended by an exception: boom"; });
  ASSERT_NE(it, entries.end());
  EXPECT_EQ(it->type, LogType::Exception);
  // Here the message is compared whole and does not name the object, so the owner has to appear in
  // the trace.
  EXPECT_NE(it->stackTrace.find("on Owner"), std::string::npos) << it->stackTrace;
}
