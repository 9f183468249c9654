#pragma once
// The running level's game state as lower libraries see it: the level's
// mode, set while the state is created, and the news that its start
// sequence has ended (city built, defenses placed, end conditions computed,
// water running), raised once per level. The game state (`GameState` of the
// game state and objectives) takes this in as a base; lower code finds it
// on its object or through the dependency locator.
#include "engine/core/Event.h"

// The foundation's GameMode; this part lies below the foundation, so it
// names the enumeration by its number type only.
enum class GameMode : int;

class GameStateRecord {
 public:
  virtual ~GameStateRecord() = default;
  GameMode gameMode{};  // set at run time, not authored
  Event<> OnInitialized;
};
