#pragma once
// The level's game state as the libraries below the game state and
// objectives see it: its strike slots, mass planting, available disasters
// and set-piece charge (each read, written, and announced on change), the
// strike count with the energy it is made of, the power-ups still to be
// had, how the game has ended and the active objective's type. The game state implements it and is found in the scene
// through the dependency locator; without one the props do without it.
//
// The foundation's enumerations are named by their number types only: this
// part lies below the foundation.
#include "engine/core/Event.h"

enum class AvailableDisasters : int;
enum class GameEndType : int;
enum class ObjectiveType : int;
enum class UpgradeType : int;

class IGameState {
 public:
  virtual ~IGameState() = default;

  virtual int MaxStrikeCount() const = 0;
  virtual void SetMaxStrikeCount(int value) = 0;
  virtual bool MassPlantTrees() const = 0;
  virtual void SetMassPlantTrees(bool value) = 0;
  virtual ::AvailableDisasters AvailableDisasters() const = 0;
  virtual void SetAvailableDisasters(::AvailableDisasters value) = 0;
  virtual int SetpieceDisasterCharge() const = 0;
  virtual void SetSetpieceDisasterCharge(int value) = 0;
  // The charge that arms the level's set-piece disaster.
  virtual int SetpieceDisasterCost() const = 0;
  // Whole strikes held.
  virtual int StrikeCount() const = 0;
  virtual void AddStrike(int count) = 0;
  // Energy toward strikes (100 a strike), kept within the strike slots.
  virtual void AddStrikeEnergy(int energy) = 0;
  // How many more of the power-up the player could still take this level.
  virtual int GetPowerupOpportunityCount(::UpgradeType type) const = 0;
  virtual bool IsGameEnded() const = 0;
  // None while the game runs.
  virtual ::GameEndType GameEndState() const = 0;
  virtual ::ObjectiveType ActiveObjectiveType() const = 0;

  // Raised with the new value after each change.
  Event<int> MaxStrikeCountChanged;
  Event<bool> MassPlantTreesChanged;
  Event<::AvailableDisasters> AvailableDisastersChanged;
  Event<int> SetpieceDisasterChargeChanged;
};
