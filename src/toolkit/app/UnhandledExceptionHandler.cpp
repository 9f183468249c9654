/*
 * Listens to the log while enabled and reacts to exception messages only. The callback id guards
 * registration: zero means not registered, so enabling registers once and disabling removes just
 * what this instance added.
 */
#include "toolkit/app/UnhandledExceptionHandler.h"

void UnhandledExceptionHandler::Awake() { SingletonBehaviour::Awake(); }

void UnhandledExceptionHandler::OnEnable() {
  // A second instance is on its way out and must not log twice meanwhile.
  if (!IsInstance() || *callback_ != 0) return;
  *callback_ = Log::AddMessageCallback([this](const std::string& message, const std::string& stackTrace, LogType type) {
    OnLog(message, stackTrace, type);
  });
}

void UnhandledExceptionHandler::OnDisable() {
  if (*callback_ != 0) Log::RemoveCallback(*callback_);
  *callback_ = 0;
}

void UnhandledExceptionHandler::OnLog(const std::string& message, const std::string& stackTrace, LogType type) {
  // This filter also ends the recursion: the Info message written below can come back through the
  // same callback, and it is dropped here because it is not an exception.
  if (type != LogType::Exception) return;
  Log::Info(stackTrace);
  OnException(message, stackTrace, type);
}

void UnhandledExceptionHandler::OnException(const std::string&, const std::string&, LogType) {}

void UnhandledExceptionHandler::DescribeType(Reflect::TypeBuilder<UnhandledExceptionHandler>& t) {
  t.Base<Component>();
  t.Attribute(GlobalAttribute::Name);
}

REGISTER_TYPE(UnhandledExceptionHandler)
