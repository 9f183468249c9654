#pragma once
// A steady spin: while enabled it adds (x, y, z) degrees to its local Euler
// angles at once and then every 0.0167 s of game time, on a fixed schedule
// (about once a frame at 60 frames per second, never at time scale 0).
#include "engine/core/Component.h"

namespace Reflect {
template <class T>
class TypeBuilder;
}  // namespace Reflect

class Rotator : public Component {
 public:
  static constexpr float kInterval = 0.0167f;

  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  void Rotate();

  static void DescribeType(Reflect::TypeBuilder<Rotator>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
};
