#pragma once
// Developer objects stay dormant in a player's game: `DeveloperSwitch`
// wakes its targets (authored inactive) only when the game was started with
// --dev, so that no player can unlock, wipe or edit through them.
// `AuthoringRun` gives an authoring scene started on its own (no run
// chosen: level 0, city 0) the sandbox's run; a run chosen by the command
// line or by a reload of the scene stands.
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/TypeBuilder.h"

class DeveloperSwitch : public Component {
 public:
  std::vector<Handle<GameObject>> targets;

  static void DescribeType(Reflect::TypeBuilder<DeveloperSwitch>& t);

 protected:
  void Awake() override;
};

class AuthoringRun : public Component {
 public:
  static void DescribeType(Reflect::TypeBuilder<AuthoringRun>& t);

 protected:
  void Awake() override;
};
