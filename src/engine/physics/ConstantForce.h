#pragma once
// Pushes the Rigidbody on its object with the same force and torque every
// physics step while enabled (world and object-relative parts, ForceMode
// Force).
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace Reflect {
template <class T>
class TypeBuilder;
}
class ConstantForce final : public Component {
 public:
  Vector3 force;
  Vector3 relativeForce;
  Vector3 torque;
  Vector3 relativeTorque;

  static void DescribeType(Reflect::TypeBuilder<ConstantForce>& t);

 protected:
  void FixedUpdate() override;
};
