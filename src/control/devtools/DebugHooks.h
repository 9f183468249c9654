#pragma once
// Developer keys of the play scene: a key per disaster chooses it on the
// cursor with the authored category; with `spawnPropKey` held a key per
// prop adds one (a billboard on a fitting building, a shark at its
// template's place on the water line, any other at its template's pose).
#include "engine/core/Component.h"
#include "engine/input/KeyCode.h"
#include "engine/reflect/AuthoredDictionary.h"
#include "foundation/rules/Enumerations.h"
#include "world/props/PropType.h"

class PlayerController;
namespace City {
class PropManager;
}

class DebugHooks : public Component {
 public:
  Handle<PlayerController> playerController;
  Handle<City::PropManager> propManager;
  int category = 1;
  bool debugDisasters = true;
  AuthoredDictionary<DisasterType, KeyCode> disasterKeyBindings;
  bool debugProps = true;
  AuthoredDictionary<City::PropType, KeyCode> propKeyBindings;
  KeyCode spawnPropKey = KeyCode::LeftShift;

  static void DescribeType(Reflect::TypeBuilder<DebugHooks>& t);

 protected:
  void Update() override;
};
