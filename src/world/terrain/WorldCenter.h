#pragma once
// Moves its object over the middle of the world once, when it starts (the
// camera's pivot and the setpiece disasters aim at it).
#include "engine/core/Component.h"
#include "engine/reflect/TypeBuilder.h"

namespace City {

class WorldBehaviour;

class WorldCenter : public Component {
 public:
  Handle<WorldBehaviour> world;

  static void DescribeType(Reflect::TypeBuilder<WorldCenter>& t);

 protected:
  void Start() override;
};

}  // namespace City
