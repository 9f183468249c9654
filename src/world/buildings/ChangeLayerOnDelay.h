#pragma once
// Debris that stops colliding after a while: when created it waits a random
// 0.5 to 1.5 times `delay` and moves its object to `layer`, asks for a
// shadow decal under it, and later destroys the object once it has fallen
// out of the world.
#include "engine/core/Component.h"
#include "engine/reflect/TypeBuilder.h"

class Routine;

namespace City {

class ChangeLayerOnDelay : public Component {
 public:
  int layer = 14;  // DestroyedNoCollide
  float delay = 5.0f;

  void ChangeLayer();

  static void DescribeType(Reflect::TypeBuilder<ChangeLayerOnDelay>& t);

 protected:
  void Awake() override;

 private:
  Routine ChangeLayerSequence();
  Routine FallOutSequence();
  bool changed_ = false;
};

}  // namespace City
