#pragma once
// A building defense that counters its disaster continuously and can be
// overwhelmed by sustained work: while its ring shows it at work a meter
// fills; full, the defense is disabled until the meter has run down again
// over its recovery time. At the maximum defense level it cannot be
// overwhelmed (its pin shows the Infinite overlay while it works) unless a
// strike has knocked it out: a strike fills the meter and disables it from
// any state, for the full recovery time.
//
// The damper, the water tower and the wind turbine share this meter; each
// says how its meter fills.
#include <utility>
#include <vector>

#include "disasters/defenses/ObstacleBuilding.h"

class DisasterManager;
class PinView;

class OverwhelmableDefense : public ObstacleBuilding {
 public:
  Handle<PinView> pinView;
  // Set by a strike: the defense may be overwhelmed even at the maximum
  // defense level until its meter has run down.
  bool forceDisable = false;
  float pinMinHoldTime = 1.0f;
  float pinHideTime = 0.0f;

  // The defense may be overwhelmed now: its flag is set and the defense
  // level is below the maximum, or a strike forced it.
  bool DisableWhenOverwhelmed() const;
  // The building manager's modifier (1 without one).
  float DamageModifier() const;
  int DefenseLevel() const;

  static void DescribeType(Reflect::TypeBuilder<OverwhelmableDefense>& t);

 protected:
  void FixedUpdate() override;
  void HandleStrike(int category) override;

  // The authored flag that lets the meter disable the defense.
  virtual bool MayBeOverwhelmed() const = 0;
  virtual float& Meter() = 0;
  virtual float MeterFull() const { return 1.0f; }
  // Seconds the full meter takes to run down.
  virtual float EmptyTime() const = 0;
  // One physics step of work while the ring emits.
  virtual void Fill(float dt) = 0;

  // The registered disasters of the defense's type strictly inside its zone
  // for which it is the registry's closest covering working defense, with
  // their horizontal distances, in registration order.
  std::vector<std::pair<Disaster*, float>> Counted(DisasterManager* disasters) const;
  DisasterManager* Disasters(const Handle<DisasterManager>& field) const;
};
