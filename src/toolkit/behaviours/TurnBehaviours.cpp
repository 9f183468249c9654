/*
 * Sets rotations from a point, another object or the parent every frame, or once at random in
 * Start. The per-frame components work the rotation out anew each time and keep no angles between
 * frames.
 */
#include "toolkit/behaviours/TurnBehaviours.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Camera.h"

void LookAtPosition::Update() { transform().LookAt(target, Vector3::up()); }

void LookAtPosition::DescribeType(Reflect::TypeBuilder<LookAtPosition>& t) {
  t.Base<Component>();
  t.Field("target", &LookAtPosition::target);
}

void FaceQuadToCamera::Start() {
  // A target that is set wins over the main camera. The choice is made once: if the target goes
  // later, Update leaves the rotation as it is.
  if (target.IsAlive()) return;
  if (Camera* c = Camera::main()) target = c->gameObject();
}

void FaceQuadToCamera::Update() {
  GameObject* t = target.Get();
  if (!t) return;
  // The direction runs from the target to this object: a target at z = -10 and a quad at z = 0
  // give a forward axis of +z.
  transform().SetRotation(Quaternion::LookRotation(transform().position() - t->transform().position(), Vector3::up()));
}

void FaceQuadToCamera::DescribeType(Reflect::TypeBuilder<FaceQuadToCamera>& t) {
  t.Base<Component>();
  t.Field("target", &FaceQuadToCamera::target);
}

void AlignRotation::Update() {
  // World rotation is parent times local, so the parent's inverse cancels it: a parent turned 30
  // degrees about y gives a local -30. Without a parent nothing is changed.
  if (Transform* parent = transform().parent()) transform().SetLocalRotation(Quaternion::Inverse(parent->rotation()));
}

void AlignRotation::DescribeType(Reflect::TypeBuilder<AlignRotation>& t) { t.Base<Component>(); }

void RandomizeRotation::Start() {
  // Every axis draws in the same order, so seeded runs turn alike.
  Vector3 angles(rotateX ? xRange.Random() : 0.0f, rotateY ? yRange.Random() : 0.0f, rotateZ ? zRange.Random() : 0.0f);
  transform().Rotate(angles, Space::Self);
}

void RandomizeRotation::DescribeType(Reflect::TypeBuilder<RandomizeRotation>& t) {
  t.Base<Component>();
  t.Field("rotateX", &RandomizeRotation::rotateX);
  t.Field("xRange", &RandomizeRotation::xRange);
  t.Field("rotateY", &RandomizeRotation::rotateY);
  t.Field("yRange", &RandomizeRotation::yRange);
  t.Field("rotateZ", &RandomizeRotation::rotateZ);
  t.Field("zRange", &RandomizeRotation::zRange);
}

REGISTER_TYPE(LookAtPosition)
REGISTER_TYPE(FaceQuadToCamera)
REGISTER_TYPE(AlignRotation)
REGISTER_TYPE(RandomizeRotation)
