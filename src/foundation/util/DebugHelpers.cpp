/*
 * Describes the debug components to the reflection system and holds the bodies of the log sink and
 * the delayed action. DebugDrawerBase is described but not registered here; its DrawGizmos is
 * pure, so it cannot be created by itself.
 */
#include "foundation/util/DebugHelpers.h"

#include "engine/io/Log.h"

void DebugDrawerBase::DescribeType(Reflect::TypeBuilder<DebugDrawerBase>& t) {
  t.Base<Component>();
  t.Field("drawOption", &DebugDrawerBase::drawOption);
}

void DebugBreaker::DescribeType(Reflect::TypeBuilder<DebugBreaker>& t) {
  t.Base<Component>();
  t.Field("breakKey", &DebugBreaker::breakKey);
}

void DebugLog::Log(const std::string& message) { ::Log::Info(message); }

void DebugLog::DescribeType(Reflect::TypeBuilder<DebugLog>& t) {
  t.Base<Component>();
  t.Method("Log", &DebugLog::Log);
}

REGISTER_TYPE(DebugBreaker)
REGISTER_TYPE(DebugLog)

namespace DebugHelpers {

// The action is taken by value so that the coroutine keeps its own copy while it is suspended.
Routine DelayedActionSequence(std::function<void()> action, float delay, bool realtime) {
  if (delay > 0.0f) {
    if (realtime)
      co_await WaitForSecondsRealtime(delay);
    else
      co_await WaitForSeconds(delay);
  } else {
    co_await WaitForEndOfFrame();
  }
  action();
}

}  // namespace DebugHelpers
