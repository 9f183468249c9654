#pragma once
// The running level's game state as lower libraries see it: the level's
// mode, set while the state is created, and the news that its start
// sequence has ended (city built, defenses placed, end conditions computed,
// water running), raised once per level. The state's own work lives with
// the game state and objectives.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/reflect/TypeBuilder.h"

// The foundation's GameMode; this part lies below the foundation, so it
// names the enumeration by its number type only.
enum class GameMode : int;

class GameState : public Component {
 public:
  GameMode gameMode{};  // set at run time, not authored
  Event<> OnInitialized;

  static void DescribeType(Reflect::TypeBuilder<GameState>& t) { t.Base<Component>(); }
};
