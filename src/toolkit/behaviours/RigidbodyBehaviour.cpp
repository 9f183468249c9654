/*
 * Fills the body handle during Awake from the component's own object; the field is described as
 * unserialized, since that lookup overwrites whatever it held.
 */
#include "toolkit/behaviours/RigidbodyBehaviour.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeBuilder.h"

void RigidbodyBehaviour::Awake() { rigidbody = GetComponent<Rigidbody>(); }

void RigidbodyBehaviour::DescribeType(Reflect::TypeBuilder<RigidbodyBehaviour>& t) {
  t.Base<Component>();
  t.Field("rigidbody", &RigidbodyBehaviour::rigidbody).serialized = false;
}

REGISTER_TYPE(RigidbodyBehaviour)

REFLECT_INSTANTIATE(RigidbodyBehaviour)
