#pragma once
// What the props ask of subsystems that are built on the world: the
// disasters and their tornadoes, the defenses with the
// level's megastructure, the fire response and the score. Each is a scene
// service that its owner implements; the props find it in their authored
// field or else in the scene, and do without it when there is none. (The
// game state's own interface, IGameState, lies in the play records.)
#include "engine/math/Vector3.h"
#include "foundation/rules/Enumerations.h"
#include "world/buildings/Damage.h"
#include "world/records/MapTile.h"

class GameObject;

namespace City {

// The star score; a Score power-up raises the minimum needed to pass.
class IGameScore {
 public:
  virtual ~IGameScore() = default;
  virtual int MinPassingScore() const = 0;
  // Clamped to 1..3 by the score.
  virtual void SetMinPassingScore(int value) = 0;
};

// A tornado as a shark sees it: a funnel to be flung around.
class ITornado {
 public:
  virtual ~ITornado() = default;
  virtual float Radius() const = 0;
  // The point 7.5 up its own vertical axis that catches things.
  virtual Vector3 PullPoint() const = 0;
  virtual Vector3 Position() const = 0;
};

// The disaster manager's queries.
class IDisasterQueries {
 public:
  virtual ~IDisasterQueries() = default;
  // The closest live tornado by horizontal distance; null when none.
  virtual ITornado* GetClosestTornado(const Vector3& position) const = 0;
  virtual bool HasActive(DisasterType type) const = 0;
};

// The level's megastructure: it takes a bite's damage as its buildings do,
// scaled back up by its city-size factor.
class IMegastructure : public virtual IDamageable {
 public:
  virtual float CitySizeDamageModifier() const = 0;
  virtual Vector3 Position() const = 0;
};

// The defense registry's queries.
class IObstacleQueries {
 public:
  virtual ~IObstacleQueries() = default;
  virtual bool HasNonBuildingObstacleInTile(MapTile tile) const = 0;
  // Null when the level has none.
  virtual IMegastructure* Megastructure() const = 0;
};

// A fire-fighting airplane, steered to a point.
class IAirplane {
 public:
  virtual ~IAirplane() = default;
  virtual void SetTargetPosition(const Vector3& position) = 0;
};

// The fire response: its airplanes.
class IFireResponse {
 public:
  virtual ~IFireResponse() = default;
  virtual IAirplane* AddAirplane() = 0;
  virtual int ActiveAirplaneCount() const = 0;
};

}  // namespace City
