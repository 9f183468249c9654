/*
 * Offers one LookAt to five engine callbacks, each of which first tests its own bit in
 * `updateMode`. Bits combine, so AtStart with EachLateFrame turns the object at both occasions.
 */
#include "toolkit/behaviours/LookAtTransform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeBuilder.h"

void LookAtTransform::LookAt() {
  // Without a target the rotation stays as it is.
  if (GameObject* t = target.Get()) transform().LookAt(t->transform().position(), up);
}

void LookAtTransform::Start() {
  if (Has(UpdateMode::AtStart)) LookAt();
}

void LookAtTransform::Update() {
  if (Has(UpdateMode::EachFrame)) LookAt();
}

void LookAtTransform::FixedUpdate() {
  if (Has(UpdateMode::EachPhysicsStep)) LookAt();
}

void LookAtTransform::LateUpdate() {
  if (Has(UpdateMode::EachLateFrame)) LookAt();
}

void LookAtTransform::OnValidate() {
  if (!Has(UpdateMode::OnEditorValidate)) return;
  GameObject* t = target.Get();
  if (!t) return;
  if (invert) {
    Vector3 own = transform().position();
    // Mirrors the target through the object's own position: from (0, 0, 0) with a target at (0, 0,
    // 5), it looks at (0, 0, -5).
    transform().LookAt(own + (own - t->transform().position()), up);
  } else {
    LookAt();
  }
}

void LookAtTransform::DescribeType(Reflect::TypeBuilder<LookAtTransform>& t) {
  t.Base<Component>();
  t.Field("target", &LookAtTransform::target);
  t.Field("up", &LookAtTransform::up);
  t.Field("updateMode", &LookAtTransform::updateMode);
  t.Field("invert", &LookAtTransform::invert);
}

REGISTER_TYPE(LookAtTransform)
