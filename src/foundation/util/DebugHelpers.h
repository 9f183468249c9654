#pragma once
// Small debug aids placed in scenes: gizmo drawers for the authoring tool,
// a break key, a log sink for UI events, and a delayed action.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/reflect/EnumInfo.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/routine/Routine.h"

// Draws its gizmos in the authoring tool, always or when selected; nothing
// of it runs in the built game.
class DebugDrawerBase : public Component {
 public:
  REFLECT_NESTED_ENUM(DrawOption, int, None = 0, Selected = 1, Always = 2)

  DrawOption drawOption = DrawOption::None;

  virtual void DrawGizmos() = 0;

  // The authoring tool's two overlay passes.
  void OnDrawGizmos() {
    if (drawOption == DrawOption::Always) DrawGizmos();
  }
  void OnDrawGizmosSelected() {
    if (drawOption == DrawOption::Selected) DrawGizmos();
  }

  static void DescribeType(Reflect::TypeBuilder<DebugDrawerBase>& t);
};

// Breaks into the debugger in the authoring tool; idle in the built game.
class DebugBreaker : public Component {
 public:
  // A key code; 'q' by default.
  int breakKey = 'q';

  static void DescribeType(Reflect::TypeBuilder<DebugBreaker>& t);
};

// Writes what UI events hand it to the engine log.
class DebugLog : public Component {
 public:
  void Log(const std::string& message);

  static void DescribeType(Reflect::TypeBuilder<DebugLog>& t);
};

namespace DebugHelpers {

// Waits delay seconds (real time when realtime, else game time), or to the
// end of the frame when delay is not above 0, then runs the action once.
Routine DelayedActionSequence(std::function<void()> action, float delay, bool realtime);

}  // namespace DebugHelpers
