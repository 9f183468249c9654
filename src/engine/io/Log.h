#pragma once
// The engine log: three levels through one sink. Callbacks see every line;
// a callback may log again, and is then called again for that new line.
// Each line also has a type, as log views and tools name them (an error, a
// failed assertion, a warning, a plain message or an exception), and may
// carry a stack trace: an exception's trace says where it was caught.
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reflect/EnumInfo.h"
#include "engine/text/Format.h"

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

const char* LogLevelName(LogLevel level);

// The numbers are stored and shown by tools; do not reorder. Described, so
// that authored data can name the types (a colour per type, say).
REFLECT_ENUM(LogType, int, Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4)

// "Error", "Assert", "Warning", "Log" or "Exception".
const char* LogTypeName(LogType type);
LogType LogTypeOf(LogLevel level);
LogLevel LogLevelOf(LogType type);

namespace Log {

using Callback = std::function<void(LogLevel level, const std::string& message)>;
// The full view of a line: its text, its stack trace (often empty) and type.
using MessageCallback = std::function<void(const std::string& message, const std::string& stackTrace, LogType type)>;

void Write(LogLevel level, std::string message);
void Write(LogType type, std::string message, std::string stackTrace = {});

// A caught exception: logged at error level with the type Exception.
inline void Exception(std::string message, std::string stackTrace = {}) {
  Write(LogType::Exception, std::move(message), std::move(stackTrace));
}
inline void Assert(std::string message) { Write(LogType::Assert, std::move(message)); }

inline void Info(std::string message) { Write(LogLevel::Info, std::move(message)); }
inline void Warning(std::string message) { Write(LogLevel::Warning, std::move(message)); }
inline void Error(std::string message) { Write(LogLevel::Error, std::move(message)); }

template <class A0, class... A>
void Info(std::string_view format, A0&& a0, A&&... args) {
  Write(LogLevel::Info, Format(format, std::forward<A0>(a0), std::forward<A>(args)...));
}
template <class A0, class... A>
void Warning(std::string_view format, A0&& a0, A&&... args) {
  Write(LogLevel::Warning, Format(format, std::forward<A0>(a0), std::forward<A>(args)...));
}
template <class A0, class... A>
void Error(std::string_view format, A0&& a0, A&&... args) {
  Write(LogLevel::Error, Format(format, std::forward<A0>(a0), std::forward<A>(args)...));
}

// Returns an id for RemoveCallback (which removes either kind).
int AddCallback(Callback callback);
int AddMessageCallback(MessageCallback callback);
void RemoveCallback(int id);

// Where lines go besides the callbacks: standard error (on by default) and an
// optional file. Lines below the console level are not printed.
void SetConsoleOutput(bool enabled, LogLevel minimum = LogLevel::Info);
bool SetLogFile(const std::string& path);  // empty path closes the file
}  // namespace Log

// Collects log lines while it lives; for tests.
class LogCapture {
 public:
  struct Entry {
    LogLevel level;
    std::string message;
    LogType type = LogType::Log;
    std::string stackTrace;
  };

  explicit LogCapture(bool silenceConsole = true);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // A copy: lines may arrive from other threads.
  std::vector<Entry> entries() const;
  bool Contains(LogLevel level, std::string_view message) const;
  bool ContainsSubstring(LogLevel level, std::string_view part) const;
  int Count(LogLevel level) const;
  int Count(LogType type) const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
  int id_ = 0;
  bool restoreConsole_ = false;
};
