/*
 * Evaluates a clip's curves onto objects and delivers its events as method calls found by name
 * through reflection. FireEvents selects the events in a stretch of time and passes each to Send,
 * which tries every active component of the target. Called methods may destroy what they run on,
 * so both loops hold handles and test them as they go.
 */
#include "engine/animation/AnimationClip.h"

#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"

void AnimationCurveBinding::DescribeType(Reflect::TypeBuilder<AnimationCurveBinding>& t) {
  // The three parts of the binding are exposed as properties of their own, so they sit beside the
  // curve instead of in a nested object.
  t.Property(
      "path", [](const AnimationCurveBinding& b) { return b.binding.path; },
      [](AnimationCurveBinding& b, const std::string& v) { b.binding.path = v; });
  t.Property(
      "type", [](const AnimationCurveBinding& b) { return b.binding.type; },
      [](AnimationCurveBinding& b, const std::string& v) { b.binding.type = v; });
  t.Property(
      "property", [](const AnimationCurveBinding& b) { return b.binding.property; },
      [](AnimationCurveBinding& b, const std::string& v) { b.binding.property = v; });
  t.Field("curve", &AnimationCurveBinding::curve);
}

void AnimationEvent::DescribeType(Reflect::TypeBuilder<AnimationEvent>& t) {
  t.Field("time", &AnimationEvent::time);
  t.Field("functionName", &AnimationEvent::functionName);
  t.Field("argument", &AnimationEvent::argument);
  t.Field("floatParameter", &AnimationEvent::floatParameter);
  t.Field("intParameter", &AnimationEvent::intParameter);
  t.Field("stringParameter", &AnimationEvent::stringParameter);
}

void AnimationClip::DescribeType(Reflect::TypeBuilder<AnimationClip>& t) {
  t.Field("name", &AnimationClip::name);
  t.Field("length", &AnimationClip::length);
  t.Field("loop", &AnimationClip::loop);
  t.Field("curves", &AnimationClip::curves);
  t.Field("events", &AnimationClip::events);
}

void AnimationClip::Sample(GameObject& root, float time) const {
  // Writes at full strength, with no wrapping of the time and no weights; Animation does its own
  // mixing instead of calling this.
  for (const auto& c : curves) c.binding.Set(root, c.curve.Evaluate(time));
}

void AnimationClip::FireEvents(GameObject& target, float from, float to) const {
  Handle<GameObject> alive = &target;
  for (const auto& e : events) {
    // The start is exclusive and the end inclusive, so back-to-back stretches fire an event once:
    // one at 0.5 belongs to 0 to 0.5, not to 0.5 to 1. Events go out in list order, not sorted by
    // time.
    bool inside = (from < 0.0f ? e.time >= 0.0f : e.time > from) && e.time <= to;
    if (!inside) continue;
    AnimationEvents::Send(target, e);
    if (!alive) return;  // an event destroyed the object
  }
}

namespace AnimationEvents {

bool Send(GameObject& target, const AnimationEvent& e) {
  const Reflect::TypeInfo* argType = nullptr;
  const void* argValue = nullptr;
  switch (e.argument) {
    case AnimationEventArgument::Float:
      argType = &Reflect::TypeOf<float>();
      // Points into the event itself, so the event has to outlive the calls; Advance ensures this
      // by firing from a copy of the clip.
      argValue = &e.floatParameter;
      break;
    case AnimationEventArgument::Int:
      argType = &Reflect::TypeOf<int>();
      argValue = &e.intParameter;
      break;
    case AnimationEventArgument::String:
      argType = &Reflect::TypeOf<std::string>();
      argValue = &e.stringParameter;
      break;
    case AnimationEventArgument::None: break;
  }
  int arity = argType ? 1 : 0;
  bool received = false;
  std::vector<Handle<Component>> components;
  // The components are collected as handles first, because a called method may remove some that
  // are still to come.
  for (Component* c : target.GetComponents<Component>()) components.emplace_back(c);
  for (const auto& h : components) {
    Component* c = h.Get();
    if (!c || !c->isActiveAndEnabled()) continue;
    const Reflect::TypeInfo* type = Reflect::Registry::FindByType(typeid(*c));
    if (!type || !type->fromComponent) continue;
    void* object = type->fromComponent(c);
    const Reflect::MethodInfo* m = type->FindMethod(e.functionName, false, arity, object);
    // The parameter type must match exactly: a Float event does not reach a method that takes an
    // int.
    if (!m || (arity == 1 && &m->Parameter(0) != argType)) continue;
    void* args[1] = {const_cast<void*>(argValue)};
    m->invoke(object, args, nullptr);
    received = true;
  }
  // Without a receiver no method has run, so the target is still there to be named.
  if (!received) Log::Warning("animation event {0} on {1} has no receiver", e.functionName, target.name());
  return received;
}

}  // namespace AnimationEvents
