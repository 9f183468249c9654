#pragma once
// Debris that stops colliding after a while: from its start it waits a
// random 0.5 to 1.5 times `delay` of game time, then ChangeLayer moves its
// own object (not its children) to `layer`, asks the scene's effect service
// for a shadow decal on its collider, and watches it until it has fallen
// below the world, when the object goes. ChangeLayer may come sooner (the
// city's leaning-debris remover calls it), and then cancels the wait.
#include "engine/core/Component.h"
#include "engine/reflect/TypeBuilder.h"

class Routine;

class ChangeLayerOnDelay : public Component {
 public:
  int layer = 14;  // DestroyedNoCollide
  float delay = 5.0f;

  void ChangeLayer();

  static void DescribeType(Reflect::TypeBuilder<ChangeLayerOnDelay>& t);

 protected:
  void Start() override;

 private:
  Routine ChangeLayerSequence();
  Routine FallOutSequence();
};
