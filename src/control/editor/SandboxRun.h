#pragma once
// Makes the run that loads its scene the sandbox's (level -2, city -2), as
// the front end's sandbox channel does before it loads the play scene. The
// first object of the Sandbox scene, so that the game state, created after
// it, sets up the sandbox level and loads its slot.
#include "engine/core/Component.h"

class SandboxRun : public Component {
 public:
  static void DescribeType(Reflect::TypeBuilder<SandboxRun>& t);

 protected:
  void Awake() override;
};
