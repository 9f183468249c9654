#pragma once
// Small developer aids placed in scenes: logging values handed over by
// widget events, listing the objects on chosen layers, and the marker
// component of the gamepad input check.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/LayerMask.h"

namespace Reflect {
template <class T>
class TypeBuilder;
}  // namespace Reflect

// Logs "{0}" with the value at information level.
class LogToConsole : public Component {
 public:
  void Log(int value);
  void Log(float value);
  void Log(bool value);
  void Log(const std::string& value);

  static void DescribeType(Reflect::TypeBuilder<LogToConsole>& t);
};

// Checked in the editor, logs the name of every active object on its layers.
class DebugObjectLayers : public Component {
 public:
  LayerMask debugLayers;

  static void DescribeType(Reflect::TypeBuilder<DebugObjectLayers>& t);

 protected:
  void OnValidate() override;
};

class DebugGamepadInput : public Component {
 public:
  static void DescribeType(Reflect::TypeBuilder<DebugGamepadInput>& t);
};
