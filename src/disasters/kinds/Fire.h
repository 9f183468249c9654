#pragma once
// One burning tile. It burns for a time set by its fuel, spreads to its
// eight neighbours with a probability that favours the downwind side (the
// whole spread is drawn once, when it starts, into a table of times), and
// at the end burns its tile out. Fires live in the manager's fire table,
// never in its registry of active disasters.
#include <map>

#include "disasters/kinds/Disaster.h"
#include "foundation/util/Range.h"
#include "world/records/MapTile.h"

class EffectManager;
class WindState;

class Fire : public Disaster {
 public:
  Handle<WindState> windState;  // none: no wind
  float timePerFuel = 1.0f;
  Range lifetimeVariabilityRange{0.5f, 1.5f};
  Range spreadTimeRange{0.33f, 0.67f};
  Range windSpreadProbabilityRange{0.1f, 0.9f};
  bool windSpeedBonus = true;
  float lifetime = 1.0f;
  City::MapTile tile;
  float fuel = 0.0f;
  // Seconds after the start -> the neighbour that catches then.
  std::map<float, City::MapTile> spreadQueue;

  ::DisasterType DisasterType() const override { return ::DisasterType::Fire; }

  void Configure(DisasterManager* manager, City::MapTile onTile, float withFuel);
  // Puts the fire out, burning the tile out with `damage`; acts once.
  void Extinguish(bool damage);
  // The chance that a neighbour in direction `dir` at distance `dist` from
  // the fire catches, for the wind (a unit vector or zero) and its speed.
  float SpreadProbability(const Vector3& wind, float windSpeed, const Vector3& offset, float tileWidth) const;
  void PrecalculateSpread();

  static void DescribeType(Reflect::TypeBuilder<Fire>& t);

 protected:
  void Start() override;
  void OnValidate() override;

 private:
  Routine SpreadSequence();
  Routine BurnOutSequence();
  bool extinguished_ = false;
};

// The trigger volume of a fire: anything entering it puts the fire out
// without damage, with a fizzle.
class FireTrigger : public Component {
 public:
  Handle<EffectManager> effectManager;
  Handle<Fire> fire;

  static void DescribeType(Reflect::TypeBuilder<FireTrigger>& t);

 protected:
  void Awake() override;
  void OnTriggerEnter(Collider& other) override;
};
