/*
 * Stores the local rotation in Start and writes it back each physics step; the stored value is not
 * serialized, because Start takes it afresh.
 */
#include "toolkit/behaviours/ResetRotation.h"

#include "engine/core/Transform.h"
#include "engine/reflect/TypeBuilder.h"

void ResetRotation::Start() { homeRotation = transform().localRotation(); }

void ResetRotation::FixedUpdate() { transform().SetLocalRotation(homeRotation); }

void ResetRotation::DescribeType(Reflect::TypeBuilder<ResetRotation>& t) {
  t.Base<Component>();
  t.Field("homeRotation", &ResetRotation::homeRotation).serialized = false;
}

REGISTER_TYPE(ResetRotation)
