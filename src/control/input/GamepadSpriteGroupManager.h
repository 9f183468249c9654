#pragma once
// The glyphs of the disaster toolbar: the lit toggle shows the D-pad left
// (back to None) while a core disaster is chosen, else the D-pad right (the
// last one again); its neighbours among the available kinds show the D-pad
// up and down that reach them. No glyph wraps around, although the
// toolbar's stepping does.
#include "engine/core/Component.h"
#include "engine/reflect/AuthoredDictionary.h"
#include "foundation/rules/Enumerations.h"

class GamepadSpriteView;
class IGameState;
class PlayerController;
class PlayerGamepadInputManager;

class GamepadSpriteGroupManager : public Component {
 public:
  Handle<IGameState> gameState;
  Handle<PlayerController> playerController;
  Handle<PlayerGamepadInputManager> playerGamepadInputManager;
  AuthoredDictionary<DisasterType, Handle<GamepadSpriteView>> spriteViews;

  void Refresh();
  // `to` is the available kind just before (after) `from` in toolbar order.
  static bool IsPrevious(DisasterType from, DisasterType to, AvailableDisasters available);
  static bool IsNext(DisasterType from, DisasterType to, AvailableDisasters available);

  static void DescribeType(Reflect::TypeBuilder<GamepadSpriteGroupManager>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Heard {
    Handle<PlayerController> player;
    Handle<IGameState> state;
    EventToken type = 0, available = 0;
  } heard_;
};
