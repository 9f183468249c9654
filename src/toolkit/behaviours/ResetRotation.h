#pragma once
// Puts its local rotation back to the one it started with every physics
// step; the camera shake turns the object on top of this between steps.
// Subclasses with their own physics step call this one first.
#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"

namespace Reflect {
template <class T>
class TypeBuilder;
}  // namespace Reflect

class ResetRotation : public Component {
 public:
  Quaternion homeRotation;  // taken at start

  static void DescribeType(Reflect::TypeBuilder<ResetRotation>& t);

 protected:
  void Start() override;
  void FixedUpdate() override;
};
