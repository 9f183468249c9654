#pragma once
// Base of components that act on the rigid body of their own object
// (vehicles, debris, missiles, sharks, wind forces): the body is looked up
// once, at creation. Subclasses with their own Awake call this one first.
#include "engine/core/Component.h"
#include "engine/reflect/ReflectExtern.h"

class Rigidbody;

namespace Reflect {
template <class T>
class TypeBuilder;
}  // namespace Reflect

class RigidbodyBehaviour : public Component {
 public:
  Handle<Rigidbody> rigidbody;  // none when the object has no body

  static void DescribeType(Reflect::TypeBuilder<RigidbodyBehaviour>& t);

 protected:
  void Awake() override;
};

REFLECT_EXTERN(RigidbodyBehaviour)
