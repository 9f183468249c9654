#pragma once
// Buttons' way to change time: a direct scale, or a pause toggle through
// TimeHelper. `rate` is applied only when the component is checked in the
// editor, never by itself at run time.
#include "engine/core/Component.h"

namespace Reflect {
template <class T>
class TypeBuilder;
}  // namespace Reflect

class TimeScaler : public Component {
 public:
  float rate = 1.0f;

  void SetTimeScale(float scale);
  void TogglePause();

  static void DescribeType(Reflect::TypeBuilder<TimeScaler>& t);

 protected:
  void OnValidate() override;
};
