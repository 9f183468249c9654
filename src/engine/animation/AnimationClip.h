#pragma once
// An authored animation: curves that drive number properties of objects
// below the animated root, and events at given times that call a method by
// name on the components of the animated object.
#include <string>
#include <vector>

#include "engine/animation/PropertyBinding.h"
#include "engine/math/AnimationCurve.h"
#include "engine/reflect/EnumInfo.h"

class GameObject;
namespace Reflect {
template <class T>
class TypeBuilder;
}

REFLECT_ENUM(AnimationEventArgument, int, None = 0, Float = 1, Int = 2, String = 3)

struct AnimationCurveBinding {
  PropertyBinding binding;
  AnimationCurve curve;
  static void DescribeType(Reflect::TypeBuilder<AnimationCurveBinding>& t);
};

struct AnimationEvent {
  float time = 0.0f;
  std::string functionName;
  AnimationEventArgument argument = AnimationEventArgument::None;
  float floatParameter = 0.0f;
  int intParameter = 0;
  std::string stringParameter;
  static void DescribeType(Reflect::TypeBuilder<AnimationEvent>& t);
};

struct AnimationClip {
  std::string name;
  float length = 1.0f;  // seconds; events and curves past it are not reached
  bool loop = false;
  std::vector<AnimationCurveBinding> curves;
  std::vector<AnimationEvent> events;

  // Writes every curve at `time`.
  void Sample(GameObject& root, float time) const;
  // Calls the events with from < time <= to (from < 0 includes time 0).
  void FireEvents(GameObject& target, float from, float to) const;

  static void DescribeType(Reflect::TypeBuilder<AnimationClip>& t);
};

namespace AnimationEvents {
// Calls the method on every component of the object that has one; false
// (with a warning) when none has.
bool Send(GameObject& target, const AnimationEvent& e);
}  // namespace AnimationEvents
