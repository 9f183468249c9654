#pragma once
// An animator's state machine as authored: parameters, states playing a
// clip each, and transitions from a state (or from any state) to another
// when all their conditions hold and, where asked, once the state has
// played to its exit time.
#include <string>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/reflect/EnumInfo.h"

REFLECT_ENUM(AnimatorControllerParameterType, int, Float = 1, Int = 3, Bool = 4, Trigger = 9)
REFLECT_ENUM(AnimatorConditionMode, int, If = 1, IfNot = 2, Greater = 3, Less = 4, Equals = 6, NotEqual = 7)

struct AnimatorControllerParameter {
  std::string name;
  AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
  float defaultFloat = 0.0f;
  int defaultInt = 0;
  bool defaultBool = false;
  static void DescribeType(Reflect::TypeBuilder<AnimatorControllerParameter>& t);
};

struct AnimatorCondition {
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  std::string parameter;
  float threshold = 0.0f;
  static void DescribeType(Reflect::TypeBuilder<AnimatorCondition>& t);
};

struct AnimatorTransition {
  std::string from;  // empty: from any state
  std::string to;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1.0f;  // normalised time of the state
  static void DescribeType(Reflect::TypeBuilder<AnimatorTransition>& t);
};

struct AnimatorState {
  std::string name;
  AnimationClip clip;
  float speed = 1.0f;
  static void DescribeType(Reflect::TypeBuilder<AnimatorState>& t);
};

struct AnimatorController {
  std::vector<AnimatorControllerParameter> parameters;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  std::string defaultState;  // empty: the first state
  static void DescribeType(Reflect::TypeBuilder<AnimatorController>& t);
};
