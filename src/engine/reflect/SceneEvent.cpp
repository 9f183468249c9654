/*
 * Runs the calls stored in a scene event by matching them against reflected types at run time. For
 * each call InvokeCalls resolves the target's dynamic type, derives an argument type and pointer
 * from the call's mode, and looks for a public method with that exact signature, then for a
 * writable field of that name. A call that cannot be matched is logged and the loop goes on to the
 * next one.
 */
#include "engine/reflect/SceneEvent.h"

#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"

void SceneCall::DescribeType(Reflect::TypeBuilder<SceneCall>& t) {
  t.Field("target", &SceneCall::target);
  t.Field("method", &SceneCall::method);
  t.Field("mode", &SceneCall::mode);
  t.Field("boolArgument", &SceneCall::boolArgument);
  t.Field("intArgument", &SceneCall::intArgument);
  t.Field("floatArgument", &SceneCall::floatArgument);
  t.Field("stringArgument", &SceneCall::stringArgument);
}

void SceneEvent::DescribeType(Reflect::TypeBuilder<SceneEvent>& t) { t.Field("calls", &SceneEvent::calls); }

namespace {

// A null result means "no argument". That covers Void, and also EventArgument on an event raised
// without one, which then looks for a method without parameters.
const Reflect::TypeInfo* ArgumentType(SceneCallMode mode, const Reflect::TypeInfo* eventArgument) {
  switch (mode) {
    case SceneCallMode::Bool: return &Reflect::TypeOf<bool>();
    case SceneCallMode::Int: return &Reflect::TypeOf<int>();
    case SceneCallMode::Float: return &Reflect::TypeOf<float>();
    case SceneCallMode::String: return &Reflect::TypeOf<std::string>();
    case SceneCallMode::EventArgument: return eventArgument;
    default: return nullptr;
  }
}

// Must pick the member whose type ArgumentType names for the same mode, since the invoked code
// casts this pointer without checking it.
const void* ArgumentValue(const SceneCall& call, const void* eventArgument) {
  switch (call.mode) {
    case SceneCallMode::Bool: return &call.boolArgument;
    case SceneCallMode::Int: return &call.intArgument;
    case SceneCallMode::Float: return &call.floatArgument;
    case SceneCallMode::String: return &call.stringArgument;
    case SceneCallMode::EventArgument: return eventArgument;
    default: return nullptr;
  }
}

// The public method of that name that takes exactly the call's argument
// (or nothing), from the most derived type up: overloads such as Set(int),
// Set(float), Set(std::string) and Set(bool) are told apart by the kind of
// argument the call carries. `object` is moved to the method's owner.
const Reflect::MethodInfo* FindCallable(const Reflect::TypeInfo& type, const std::string& name,
                                        const Reflect::TypeInfo* argType, void*& object) {
  void* p = object;
  for (const Reflect::TypeInfo* t = &type; t; t = t->base()) {
    for (const Reflect::MethodInfo& m : t->methods) {
      if (m.access != Reflect::Access::Public || m.name != name) continue;
      // Descriptions are compared by address, as a type has one TypeInfo. There is no conversion:
      // an Int call does not reach Set(float).
      if (argType ? m.arity() == 1 && &m.Parameter(0) == argType : m.arity() == 0) {
        object = p;
        return &m;
      }
    }
    // The address moves together with the type, because a base part may lie at another offset than
    // the whole object.
    if (t->toBase && p) p = t->toBase(p);
  }
  return nullptr;
}

}  // namespace

void SceneEventBase::InvokeCalls(const void* argument, const Reflect::TypeInfo* argumentType) const {
  for (const SceneCall& call : calls) {
    Object* target = call.target.Get();
    if (!target || call.method.empty()) continue;  // a missing target is skipped, as authored data allows
    // typeid of the dereferenced pointer gives the dynamic class, so methods of the derived type
    // are found through a Handle<Object>.
    const Reflect::TypeInfo* type = Reflect::Registry::FindByType(typeid(*target));
    if (!type || !type->fromObject) {
      Log::Error("Scene event: {0} has no described type for calling {1}", target->name(), call.method);
      continue;
    }
    void* object = type->fromObject(target);
    const Reflect::TypeInfo* argType = ArgumentType(call.mode, argumentType);
    const void* argValue = ArgumentValue(call, argument);
    int arity = argType ? 1 : 0;
    void* methodObject = object;
    if (const Reflect::MethodInfo* method = FindCallable(*type, call.method, argType, methodObject)) {
      // For a call without an argument the slot is not read. The null result pointer below drops
      // whatever the method returns.
      void* args[1] = {const_cast<void*>(argValue)};
      method->invoke(methodObject, args, nullptr);
      continue;
    }
    // A writable field or property of the same name takes the argument.
    void* fieldObject = object;
    const Reflect::FieldInfo* field = arity == 1 ? type->FindField(call.method, false, fieldObject) : nullptr;
    if (field && field->access == Reflect::Access::Public && &field->Type() == argType && field->CanCopyIn()) {
      field->CopyIn(fieldObject, argValue);
      continue;
    }
    Log::Error("Scene event: no public method {0} taking {1} argument(s) on {2}", call.method, arity, type->name);
  }
}

REFLECT_INSTANTIATE(SceneEvent)

REFLECT_INSTANTIATE(SceneCall)
