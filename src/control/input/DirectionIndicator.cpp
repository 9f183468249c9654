#include "control/input/DirectionIndicator.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Projector.h"
#include "foundation/rules/Helpers.h"

void DirectionIndicator::Awake() {
  projector = GetComponent<Projector>();
  rest_ = transform().localRotation();
}

void DirectionIndicator::Show(::Direction direction) {
  // North 0, East 90, South 180, West 270, turned the other way round the
  // projection's axis so that the arrow reads clockwise from above.
  transform().SetLocalRotation(rest_ * Quaternion::Euler(0.0f, 0.0f, -Helpers::GetRotationAngle(direction)));
  if (Projector* p = projector.Get()) p->SetEnabled(true);
}

void DirectionIndicator::Hide() {
  if (Projector* p = projector.Get()) p->SetEnabled(false);
}

void DirectionIndicator::DescribeType(Reflect::TypeBuilder<DirectionIndicator>& t) { t.Base<Component>(); }

REGISTER_TYPE(DirectionIndicator)
