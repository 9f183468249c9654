#pragma once
// One task of a custom objective's list. The objective fills `state` and
// `progress` while the level runs; a copy is a new task that starts from
// the source's current state.
#include <string>

#include "engine/reflect/TypeBuilder.h"
#include "foundation/rules/Enumerations.h"
#include "play/levels/LevelEnums.h"

struct Task {
  REFLECT_NESTED_ENUM(Directive, int, Undefined = 0, DestroyMoreThan = 2, DestroyLessThan = 3, Target = 4, Protect = 5,
                      EliminateObstacles = 6, Custom = 10)

  Directive directive = Directive::Undefined;
  int count = 0;
  TargetRules targetRules = TargetRules::Strict;
  DamageType damageType = DamageType::None;
  bool targetLandmarks = false;
  int threshold = 0;
  std::string customInstructions;  // a text key
  ObservableResult state{Result::Wait};
  int progress = 0;

  Task() = default;
  Task(Directive directive, int count, TargetRules targetRules, DamageType damageType, bool targetLandmarks,
       int threshold, Result state, int progress, std::string customInstructions)
      : directive(directive),
        count(count),
        targetRules(targetRules),
        damageType(damageType),
        targetLandmarks(targetLandmarks),
        threshold(threshold),
        customInstructions(std::move(customInstructions)),
        state(state),
        progress(progress) {}
  // The observable's copy carries the value and none of its listeners.
  Task(const Task&) = default;
  Task& operator=(const Task&) = default;
  bool operator==(const Task&) const = default;

  static void DescribeType(Reflect::TypeBuilder<Task>& t) {
    t.FullName("Task");
    t.Field("directive", &Task::directive);
    t.Field("count", &Task::count);
    t.Field("targetRules", &Task::targetRules);
    t.Field("damageType", &Task::damageType);
    t.Field("targetLandmarks", &Task::targetLandmarks);
    t.Field("threshold", &Task::threshold);
    t.Field("customInstructions", &Task::customInstructions);
    t.Field("state", &Task::state);
    t.Field("progress", &Task::progress);
  }
};
