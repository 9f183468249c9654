/*
 * Each class binds the shared event template to one value type and adds nothing but its own type
 * description, which names that template instance as the base. The behaviour of the events
 * therefore all comes from the template.
 */
#pragma once
// Scene events that carry one value to their authored calls.
#include <string>

#include "engine/reflect/SceneEventImpl.h"

class BoolValueEvent : public SceneEventOf<bool> {
 public:
  static void DescribeType(Reflect::TypeBuilder<BoolValueEvent>& t) { t.Base<SceneEventOf<bool>>(); }
};
class FloatValueEvent : public SceneEventOf<float> {
 public:
  static void DescribeType(Reflect::TypeBuilder<FloatValueEvent>& t) { t.Base<SceneEventOf<float>>(); }
};
class IntValueEvent : public SceneEventOf<int> {
 public:
  static void DescribeType(Reflect::TypeBuilder<IntValueEvent>& t) { t.Base<SceneEventOf<int>>(); }
};
class StringValueEvent : public SceneEventOf<std::string> {
 public:
  static void DescribeType(Reflect::TypeBuilder<StringValueEvent>& t) { t.Base<SceneEventOf<std::string>>(); }
};
