#pragma once
// Scene events: lists of calls authored in scene data, raised by components
// to start authored reactions. Each call names a target object (a game
// object or a component), a public method (or a writable property) and its
// argument: none, the event's own argument, or a fixed truth value, 32-bit
// integer, float or text. Code may also add run-time listeners; copies of a
// scene event take the authored calls but not the run-time listeners.
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/reflect/EnumInfo.h"
#include "engine/reflect/ReflectExtern.h"

namespace Reflect {
template <class T>
class TypeBuilder;
class TypeInfo;
}  // namespace Reflect

REFLECT_ENUM(SceneCallMode, int, Void = 0, EventArgument = 1, Bool = 2, Int = 3, Float = 4, String = 5)

struct SceneCall {
  Handle<Object> target;
  std::string method;
  SceneCallMode mode = SceneCallMode::Void;
  bool boolArgument = false;
  int intArgument = 0;
  float floatArgument = 0.0f;
  std::string stringArgument;

  static void DescribeType(Reflect::TypeBuilder<SceneCall>& t);
};

class SceneEventBase {
 public:
  std::vector<SceneCall> calls;
  int GetPersistentEventCount() const { return static_cast<int>(calls.size()); }

 protected:
  // Calls the authored calls in order; `argument` points at a value of
  // `argumentType` for calls that take the event's argument.
  void InvokeCalls(const void* argument, const Reflect::TypeInfo* argumentType) const;
};

class SceneEvent : public SceneEventBase {
 public:
  void Invoke() const {
    InvokeCalls(nullptr, nullptr);
    listeners.Invoke();
  }
  EventToken AddListener(std::function<void()> fn) { return listeners.Add(std::move(fn)); }
  void RemoveListener(EventToken token) { listeners.Remove(token); }
  void RemoveAllListeners() { listeners.Clear(); }

  static void DescribeType(Reflect::TypeBuilder<SceneEvent>& t);

 private:
  Event<> listeners;
};

template <class T>
class SceneEventOf : public SceneEventBase {
 public:
  void Invoke(T value) const;
  EventToken AddListener(std::function<void(T)> fn) { return listeners.Add(std::move(fn)); }
  void RemoveListener(EventToken token) { listeners.Remove(token); }
  void RemoveAllListeners() { listeners.Clear(); }

  static void DescribeType(Reflect::TypeBuilder<SceneEventOf<T>>& t);

 private:
  Event<T> listeners;
};

REFLECT_EXTERN(SceneEvent)

REFLECT_EXTERN(SceneCall)
