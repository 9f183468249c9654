#pragma once
// What the disaster manager asks of the level's game state when the
// player's release spends strikes. The game state implements it; without
// one nothing is spent.

class IStrikeSpender {
 public:
  virtual ~IStrikeSpender() = default;
  // Spends `value` strikes.
  virtual void ConsumeStrikes(int value) = 0;
};
