#pragma once
// Writes the stack trace of every exception into the log (as a plain
// message, so that log views show it too), then hands the exception to
// OnException, the hook for subclasses. One instance, kept across scenes.
#include <string>

#include "engine/io/Log.h"
#include "foundation/binding/RunTimeState.h"
#include "foundation/events/SingletonBehaviour.h"

class UnhandledExceptionHandler : public SingletonBehaviour<UnhandledExceptionHandler> {
 public:
  static void DescribeType(Reflect::TypeBuilder<UnhandledExceptionHandler>& t);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  virtual void OnException(const std::string& message, const std::string& stackTrace, LogType type);

 private:
  void OnLog(const std::string& message, const std::string& stackTrace, LogType type);

  RunTimeState<int> callback_;
};
