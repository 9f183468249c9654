#pragma once
// The end of the running level as the disasters see it: whether it has
// ended (and finished ending), ending it with a result, and the level's
// mode. The level's game state implements it and is found in the scene
// through the dependency locator; without one a level never ends.
//
// The foundation's enumerations are named by their number types only: this
// part lies below the foundation.
enum class GameEndType : int;
enum class GameMode : int;

class IGameEnd {
 public:
  virtual ~IGameEnd() = default;
  virtual bool IsGameEnded() const = 0;
  // Ended as LoseComplete or WinComplete.
  virtual bool IsGameEndComplete() const = 0;
  // Ignored once ended (the game state's own rule decides the exceptions).
  virtual void EndGame(GameEndType type) = 0;
  virtual GameMode Mode() const = 0;
};
