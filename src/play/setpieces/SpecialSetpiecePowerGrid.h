#pragma once
// The power grid of the story level that is won by cutting a city's power:
// the power the grid still carries and the most it can carry, which the
// HUD's dial shows. The level's own rules (which buildings feed it, when it
// fails) drive `power`.
#include "engine/core/Component.h"
#include "foundation/binding/Observables.h"

class SpecialSetpiecePowerGrid : public Component {
 public:
  Float power{0.0f};
  Float maximumPower{0.0f};

  static void DescribeType(Reflect::TypeBuilder<SpecialSetpiecePowerGrid>& t);
};
