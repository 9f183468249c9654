/*
 * Runs a state machine over animation clips. OnEnable loads the parameter defaults into values_
 * and enters the entry state; after that Update hands each frame's delta to Advance, which moves
 * time_, fires clip events, samples the clip and takes at most one transition through Enter.
 * Setters write to values_ and ConditionsHold reads it back, each parameter being one float keyed
 * by the hash of its name. Clip events run outside code that may switch the state or destroy the
 * animator, so Advance checks for both before it goes on.
 */
#include "engine/animation/Animator.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"

void AnimatorControllerParameter::DescribeType(Reflect::TypeBuilder<AnimatorControllerParameter>& t) {
  t.Field("name", &AnimatorControllerParameter::name);
  t.Field("type", &AnimatorControllerParameter::type);
  t.Field("defaultFloat", &AnimatorControllerParameter::defaultFloat);
  t.Field("defaultInt", &AnimatorControllerParameter::defaultInt);
  t.Field("defaultBool", &AnimatorControllerParameter::defaultBool);
}
void AnimatorCondition::DescribeType(Reflect::TypeBuilder<AnimatorCondition>& t) {
  t.Field("mode", &AnimatorCondition::mode);
  t.Field("parameter", &AnimatorCondition::parameter);
  t.Field("threshold", &AnimatorCondition::threshold);
}
void AnimatorTransition::DescribeType(Reflect::TypeBuilder<AnimatorTransition>& t) {
  t.Field("from", &AnimatorTransition::from);
  t.Field("to", &AnimatorTransition::to);
  t.Field("conditions", &AnimatorTransition::conditions);
  t.Field("hasExitTime", &AnimatorTransition::hasExitTime);
  t.Field("exitTime", &AnimatorTransition::exitTime);
}
void AnimatorState::DescribeType(Reflect::TypeBuilder<AnimatorState>& t) {
  t.Field("name", &AnimatorState::name);
  t.Field("clip", &AnimatorState::clip);
  t.Field("speed", &AnimatorState::speed);
}
void AnimatorController::DescribeType(Reflect::TypeBuilder<AnimatorController>& t) {
  t.Field("parameters", &AnimatorController::parameters);
  t.Field("states", &AnimatorController::states);
  t.Field("transitions", &AnimatorController::transitions);
  t.Field("defaultState", &AnimatorController::defaultState);
}

// 32-bit FNV-1a. Each char goes through uint8_t first, because a negative char would otherwise be
// sign-extended and flip the upper 24 bits too, giving non-ASCII names different ids depending on
// the platform's char.
int Animator::StringToHash(std::string_view name) {
  uint32_t h = 2166136261u;
  for (char c : name) {
    h ^= static_cast<uint8_t>(c);
    h *= 16777619u;
  }
  return static_cast<int>(h);
}

// Builds values_ on first use, so a setter called before OnEnable finds its parameter instead of
// warning; OnEnable then resets it to the default. The pointer leads into values_ and is good only
// until the next ResetToEntry.
Animator::Value* Animator::Find(int hash) {
  if (values_.empty() && !controller.parameters.empty()) ResetToEntry();
  for (auto& v : values_)
    if (v.hash == hash) return &v;
  Log::Warning("animator of {0} has no parameter with id {1}", gameObject() ? gameObject()->name() : std::string(),
               hash);
  return nullptr;
}

// Cannot build values_ because it is const, and stays silent on a miss. Until the values exist,
// getters therefore return zero or false and conditions on parameters fail.
const Animator::Value* Animator::Find(int hash) const {
  for (const auto& v : values_)
    if (v.hash == hash) return &v;
  return nullptr;
}

// The setters don't compare the parameter's declared type; an unknown id is logged by Find and the
// value dropped.
void Animator::SetFloat(int id, float value) {
  if (Value* v = Find(id)) v->number = value;
}
void Animator::SetInteger(int id, int value) {
  if (Value* v = Find(id)) v->number = static_cast<float>(value);
}
void Animator::SetBool(int id, bool value) {
  if (Value* v = Find(id)) v->number = value ? 1.0f : 0.0f;
}
// The 1 stays until a transition that reads the trigger is taken, ResetTrigger is called or the
// animator resets.
void Animator::SetTrigger(int id) {
  if (Value* v = Find(id)) v->number = 1.0f;
}
// Searches values_ directly rather than through Find, so an unknown id gives no warning and an
// unbuilt list stays unbuilt: there is nothing to clear in either case.
void Animator::ResetTrigger(int id) {
  for (auto& v : values_)
    if (v.hash == id) v.number = 0.0f;
}

float Animator::GetFloat(const std::string& name) const {
  const Value* v = Find(StringToHash(name));
  return v ? v->number : 0.0f;
}
// The cast cuts towards zero, so a parameter holding 2.7 reads as 2.
int Animator::GetInteger(const std::string& name) const {
  const Value* v = Find(StringToHash(name));
  return v ? static_cast<int>(v->number) : 0;
}
bool Animator::GetBool(const std::string& name) const {
  const Value* v = Find(StringToHash(name));
  return v && v->number != 0.0f;
}

const AnimatorState* Animator::State(std::string_view name) const {
  for (const auto& s : controller.states)
    if (s.name == name) return &s;
  return nullptr;
}

// Returns 1 without a state or with a clip of no length, which avoids the division and counts as
// played to the end. time_ is not wrapped for loops: 2.5 s into a looping 1 s clip gives 2.5.
float Animator::normalizedTime() const {
  const AnimatorState* s = State(current_);
  if (!s || s->clip.length <= 0.0f) return 1.0f;
  return time_ / s->clip.length;
}

// All conditions must hold, so an empty list holds at once, and a condition naming an unknown
// parameter blocks its transition. Only reads: triggers are cleared later, in Advance, when the
// transition is really taken.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
  for (const AnimatorCondition& c : t.conditions) {
    const Value* v = Find(StringToHash(c.parameter));
    if (!v) return false;
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::If: ok = v->number != 0.0f; break;
      case AnimatorConditionMode::IfNot: ok = v->number == 0.0f; break;
      case AnimatorConditionMode::Greater: ok = v->number > c.threshold; break;
      case AnimatorConditionMode::Less: ok = v->number < c.threshold; break;
      case AnimatorConditionMode::Equals: ok = v->number == c.threshold; break;
      case AnimatorConditionMode::NotEqual: ok = v->number != c.threshold; break;
    }
    if (!ok) return false;
  }
  return true;
}

// The range given to FireEvents starts at -1, before the clip's start, so that time 0 lies inside
// it and not on its edge. Firing comes last because a handler may call Play or destroy the
// animator; nothing here touches members afterwards.
void Animator::Enter(const std::string& state, float time) {
  current_ = state;
  time_ = time;
  const AnimatorState* s = State(state);
  if (!s || !gameObject()) return;
  s->clip.Sample(*gameObject(), time);
  s->clip.FireEvents(*gameObject(), -1.0f, time);
}

// Leaves current_ empty and enters nothing itself; OnEnable picks the state afterwards. Triggers
// have no default and begin at 0.
void Animator::ResetToEntry() {
  values_.clear();
  for (const auto& p : controller.parameters) {
    Value v{StringToHash(p.name), p.type, 0.0f};
    if (p.type == AnimatorControllerParameterType::Float)
      v.number = p.defaultFloat;
    else if (p.type == AnimatorControllerParameterType::Int)
      v.number = static_cast<float>(p.defaultInt);
    else if (p.type == AnimatorControllerParameterType::Bool)
      v.number = p.defaultBool ? 1.0f : 0.0f;
    values_.push_back(v);
  }
  current_.clear();
  time_ = 0.0f;
}

// An unknown state leaves the current one running. The position is scaled to seconds: 0.5 in a 2 s
// clip enters at 1.0.
void Animator::Play(const std::string& state, float normalizedTimeValue) {
  const AnimatorState* s = State(state);
  if (!s) {
    Log::Warning("animator of {0} has no state {1}", gameObject() ? gameObject()->name() : std::string(), state);
    return;
  }
  Enter(s->name, normalizedTimeValue * s->clip.length);
}

void Animator::OnEnable() {
  ResetToEntry();
  std::string entry = controller.defaultState;
  if (entry.empty() && !controller.states.empty()) entry = controller.states.front().name;
  if (!entry.empty()) Enter(entry, 0.0f);
}

void Animator::Update() {
  Advance(updateMode == UpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

void Animator::Advance(float dt) {
  const AnimatorState* s = State(current_);
  if (!s || !gameObject()) return;
  // Tells after each round of events whether this animator still exists; s and clip point into its
  // controller and die with it.
  Handle<Animator> self = this;
  const AnimationClip& clip = s->clip;
  float previous = time_;
  time_ += dt * speed * s->speed;
  float length = clip.length;
  if (clip.loop && length > 0.0f) {
    // Events of every cycle passed, each in its own stretch.
    float from = previous;
    // With a 1 s clip going from 0.75 to 2.25, this fires 0.75 to 1, then 0 to 1, then 0 to 0.25,
    // so a long frame skips no cycle's events.
    while (from < time_) {
      float cycleStart = std::floor(from / length) * length;
      float to = std::min(time_, cycleStart + length);
      clip.FireEvents(*gameObject(), from - cycleStart, to - cycleStart);
      if (!self || !gameObject()) return;
      from = to;
      if (to >= time_) break;
    }
    // Only the sampled time is wrapped. time_ keeps growing, which the exit test below needs to
    // tell one cycle from the next.
    clip.Sample(*gameObject(), std::fmod(time_, length));
  } else {
    // Clamped to the length, so the last pose is held while time_ runs on. A looping clip of zero
    // length also lands here, away from the division above.
    clip.FireEvents(*gameObject(), previous, std::min(time_, length));
    if (!self || !gameObject()) return;
    clip.Sample(*gameObject(), std::min(time_, length));
  }
  if (!self || current_ != s->name) return;  // an event changed the state
  float before = length > 0.0f ? previous / length : 1.0f, now = normalizedTime();
  // Authored order is priority: the first transition that passes is taken and the loop ends.
  for (const AnimatorTransition& t : controller.transitions) {
    if (!t.from.empty() && t.from != current_) continue;
    // An any-state transition into the current state is skipped, or it would restart that state
    // every frame while its conditions hold. A transition that names its state in `from` may still
    // lead back to it.
    if (t.from.empty() && t.to == current_) continue;
    if (!ConditionsHold(t)) continue;
    if (t.hasExitTime) {
      // A looping state leaves each time it passes the exit point of a cycle.
      bool passed = clip.loop && t.exitTime < 1.0f ? std::floor(now - t.exitTime) > std::floor(before - t.exitTime)
                                                   : now >= t.exitTime;
      if (!passed) continue;
    }
    // Reached only once the transition is certain, so one held back by its exit time keeps its
    // trigger set. Clearing before Enter lets an event of the new state set the same trigger again
    // without losing it.
    for (const AnimatorCondition& c : t.conditions)
      for (auto& v : values_)
        if (v.hash == StringToHash(c.parameter) && v.type == AnimatorControllerParameterType::Trigger) v.number = 0.0f;
    Enter(t.to, 0.0f);
    break;
  }
}

void Animator::DescribeType(Reflect::TypeBuilder<Animator>& t) {
  t.Base<Component>();
  t.Field("controller", &Animator::controller);
  t.Field("updateMode", &Animator::updateMode);
  t.Field("speed", &Animator::speed);
  // Each setter is overloaded for names and ids; the cast selects the version taking a name.
  t.Method("SetTrigger", static_cast<void (Animator::*)(const std::string&)>(&Animator::SetTrigger));
  t.Method("ResetTrigger", static_cast<void (Animator::*)(const std::string&)>(&Animator::ResetTrigger));
  t.Method("SetBool", static_cast<void (Animator::*)(const std::string&, bool)>(&Animator::SetBool));
  t.Method("SetFloat", static_cast<void (Animator::*)(const std::string&, float)>(&Animator::SetFloat));
  t.Method("SetInteger", static_cast<void (Animator::*)(const std::string&, int)>(&Animator::SetInteger));
}

REGISTER_TYPE(AnimatorController)
REGISTER_TYPE(Animator)
