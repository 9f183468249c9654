/*
 * Sends each log line to standard error, an optional file and the registered callbacks, all held
 * in one process-wide sink. The level overload of Write forwards to the typed one, which prints
 * under the sink's mutex, copies the callback list and runs the callbacks once the mutex is
 * released. LogCapture is built on such a callback and keeps its lines under a mutex of its own.
 * Levels are coarser than types, so a trip through a level and back turns Assert and Exception
 * into Error.
 */
#include "engine/io/Log.h"

#include <cstdio>
#include <memory>
#include <mutex>

namespace {

// The mutex guards every other field. Callbacks are held by shared pointer so that a snapshot
// keeps one alive even when it is removed, perhaps by itself, while it runs.
struct Sink {
  std::mutex mutex;
  std::vector<std::pair<int, std::shared_ptr<Log::MessageCallback>>> callbacks;
  int nextId = 1;
  bool console = true;
  LogLevel consoleMinimum = LogLevel::Info;
  FILE* file = nullptr;
};

// A function-local static is built on first use, so logging already works from the initialisers of
// other globals.
Sink& TheSink() {
  static Sink sink;
  return sink;
}

void Print(FILE* out, LogLevel level, const std::string& message, const std::string& stackTrace) {
  std::fprintf(out, "[%s] %s\n", LogLevelName(level), message.c_str());
  if (!stackTrace.empty()) std::fprintf(out, "%s\n", stackTrace.c_str());
}

}  // namespace

const char* LogTypeName(LogType type) {
  switch (type) {
    case LogType::Error: return "Error";
    case LogType::Assert: return "Assert";
    case LogType::Warning: return "Warning";
    case LogType::Log: return "Log";
    case LogType::Exception: return "Exception";
  }
  // Reached only by a number outside the enumerators, such as a cast integer.
  return "Log";
}

LogType LogTypeOf(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return LogType::Log;
    case LogLevel::Warning: return LogType::Warning;
    default: return LogType::Error;
  }
}

LogLevel LogLevelOf(LogType type) {
  switch (type) {
    case LogType::Log: return LogLevel::Info;
    case LogType::Warning: return LogLevel::Warning;
    default: return LogLevel::Error;
  }
}

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    default: return "error";
  }
}

namespace Log {

void Write(LogLevel level, std::string message) { Write(LogTypeOf(level), std::move(message)); }

void Write(LogType type, std::string message, std::string stackTrace) {
  Sink& sink = TheSink();
  const LogLevel level = LogLevelOf(type);
  std::vector<std::shared_ptr<MessageCallback>> snapshot;
  {
    std::lock_guard lock(sink.mutex);
    // The minimum level filters the console alone; the file and the callbacks get lower lines too.
    if (sink.console && level >= sink.consoleMinimum) Print(stderr, level, message, stackTrace);
    if (sink.file) {
      Print(sink.file, level, message, stackTrace);
      // Flushed after each line so that the last lines before a crash are not left in the stream's
      // buffer.
      std::fflush(sink.file);
    }
    snapshot.reserve(sink.callbacks.size());
    for (auto& [id, cb] : sink.callbacks) snapshot.push_back(cb);
  }
  // Called outside the lock so that a callback may log again.
  for (auto& cb : snapshot) (*cb)(message, stackTrace, type);
}

int AddCallback(Callback callback) {
  // Adapts the short form to the full one, dropping the stack trace and narrowing the type to a
  // level.
  return AddMessageCallback([cb = std::move(callback)](const std::string& message, const std::string&, LogType type) {
    cb(LogLevelOf(type), message);
  });
}

int AddMessageCallback(MessageCallback callback) {
  Sink& sink = TheSink();
  std::lock_guard lock(sink.mutex);
  int id = sink.nextId++;
  sink.callbacks.emplace_back(id, std::make_shared<MessageCallback>(std::move(callback)));
  return id;
}

void RemoveCallback(int id) {
  Sink& sink = TheSink();
  std::lock_guard lock(sink.mutex);
  std::erase_if(sink.callbacks, [id](const auto& p) { return p.first == id; });
}

void SetConsoleOutput(bool enabled, LogLevel minimum) {
  Sink& sink = TheSink();
  std::lock_guard lock(sink.mutex);
  sink.console = enabled;
  sink.consoleMinimum = minimum;
}

// The old file is closed before the new one is opened, and mode "w" empties an existing file. If
// opening fails, the file stays null and lines still reach the other outputs.
bool SetLogFile(const std::string& path) {
  Sink& sink = TheSink();
  std::lock_guard lock(sink.mutex);
  if (sink.file) {
    std::fclose(sink.file);
    sink.file = nullptr;
  }
  if (path.empty()) return true;
  sink.file = std::fopen(path.c_str(), "w");
  return sink.file != nullptr;
}

}  // namespace Log

LogCapture::LogCapture(bool silenceConsole) {
  if (silenceConsole) {
    Sink& sink = TheSink();
    std::lock_guard lock(sink.mutex);
    // Remembers whether the console was on. A nested capture finds it off, so it leaves it off for
    // the outer one.
    restoreConsole_ = sink.console;
    sink.console = false;
  }
  id_ = Log::AddMessageCallback([this](const std::string& message, const std::string& stackTrace, LogType type) {
    std::lock_guard lock(mutex_);
    entries_.push_back({LogLevelOf(type), message, type, stackTrace});
  });
}

LogCapture::~LogCapture() {
  // Done outside the lock below, because RemoveCallback takes the same non-recursive mutex.
  Log::RemoveCallback(id_);
  if (restoreConsole_) {
    Sink& sink = TheSink();
    std::lock_guard lock(sink.mutex);
    sink.console = true;
  }
}

std::vector<LogCapture::Entry> LogCapture::entries() const {
  std::lock_guard lock(mutex_);
  return entries_;
}

void LogCapture::Clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

bool LogCapture::Contains(LogLevel level, std::string_view message) const {
  std::lock_guard lock(mutex_);
  for (const Entry& e : entries_)
    if (e.level == level && e.message == message) return true;
  return false;
}

// An empty part matches any line of the given level.
bool LogCapture::ContainsSubstring(LogLevel level, std::string_view part) const {
  std::lock_guard lock(mutex_);
  for (const Entry& e : entries_)
    if (e.level == level && e.message.find(part) != std::string::npos) return true;
  return false;
}

// Counting by level puts failed assertions and exceptions among the errors; the overload by type
// tells them apart.
int LogCapture::Count(LogLevel level) const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (const Entry& e : entries_)
    if (e.level == level) ++n;
  return n;
}

int LogCapture::Count(LogType type) const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (const Entry& e : entries_)
    if (e.type == type) ++n;
  return n;
}
