#pragma once
// Plays an animator controller on its object: on every activation it starts
// over in the entry state with the parameters at their defaults, advances
// the state's clip each frame (in game time, or real time), follows the
// first transition whose conditions hold (a trigger is used up by the
// transition that reads it), writes the clip's curves and calls its events.
// Parameters are addressed by name or by the number StringToHash gives.
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/core/Component.h"

class Animator : public Component {
 public:
  REFLECT_NESTED_ENUM(UpdateMode, int, Normal = 0, AnimatePhysics = 1, UnscaledTime = 2)

  AnimatorController controller;
  UpdateMode updateMode = UpdateMode::Normal;
  float speed = 1.0f;

  static int StringToHash(std::string_view name);

  int parameterCount() const { return static_cast<int>(controller.parameters.size()); }
  const AnimatorControllerParameter& GetParameter(int index) const {
    return controller.parameters.at(static_cast<size_t>(index));
  }

  void SetFloat(const std::string& name, float value) { SetFloat(StringToHash(name), value); }
  void SetFloat(int id, float value);
  void SetInteger(const std::string& name, int value) { SetInteger(StringToHash(name), value); }
  void SetInteger(int id, int value);
  void SetBool(const std::string& name, bool value) { SetBool(StringToHash(name), value); }
  void SetBool(int id, bool value);
  void SetTrigger(const std::string& name) { SetTrigger(StringToHash(name)); }
  void SetTrigger(int id);
  void ResetTrigger(const std::string& name) { ResetTrigger(StringToHash(name)); }
  void ResetTrigger(int id);
  float GetFloat(const std::string& name) const;
  int GetInteger(const std::string& name) const;
  bool GetBool(const std::string& name) const;

  // Jumps to a state (its normalised time given).
  void Play(const std::string& state, float normalizedTime = 0.0f);
  const std::string& currentStateName() const { return current_; }
  bool IsInState(std::string_view state) const { return current_ == state; }
  // Time in the current state over the clip's length (grows past 1 unless looping).
  float normalizedTime() const;
  // Advances by `dt` seconds; the engine calls it every frame.
  void Advance(float dt);

  static void DescribeType(Reflect::TypeBuilder<Animator>& t);

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  struct Value {
    int hash = 0;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float number = 0.0f;  // floats and ints; bools and triggers as 0 or 1
  };
  Value* Find(int hash);
  const Value* Find(int hash) const;
  const AnimatorState* State(std::string_view name) const;
  bool ConditionsHold(const AnimatorTransition& t) const;
  void Enter(const std::string& state, float time);
  void ResetToEntry();

  std::vector<Value> values_;
  std::string current_;
  float time_ = 0.0f;
};
