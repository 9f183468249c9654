#pragma once
// The spreading discharge of a bolt on water or in rain, or of a shocked
// building's collapse: it grows to its scale by category and, when told to,
// knocks out every building defense within twice its scale after a short
// delay, each once; then it ends itself.
#include "disasters/records/ElectricDischarge.h"
#include "engine/routine/Routine.h"
#include "foundation/util/Range.h"
#include "toolkit/effects/ScalableSystem.h"

class DisperseElectricity : public ScalableSystem, public ElectricDischarge {
 public:
  Range scaleRange{1.0f, 1.0f};
  float duration = 1.0f;
  float disableObstaclesDelay = 0.6666667f;
  float scale = 0.0f;

  // Its reach: twice its scale.
  float Reach() const { return 2.0f * scale; }

  static void DescribeType(Reflect::TypeBuilder<DisperseElectricity>& t);

 protected:
  void Start() override;

 private:
  Routine EndDisasterSequence();
};
