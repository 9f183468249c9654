#pragma once
// The crack of an earthquake: a decal projected onto the ground that opens
// (its aspect ratio grows from 0 to 1) when the quake starts and closes
// again when it is dismissed, then ends its object. Its direction is set
// once, at random or by a merge, and turns the decal about its own z axis.
// Dismissed with `reparent`, it leaves the earthquake first so that it can
// close after the quake is gone.
#include "foundation/util/Range.h"
#include "toolkit/effects/SubsystemManager.h"

class Projector;

class EarthquakeFaultLineSubsystemManager : public SubsystemManager {
 public:
  Handle<Projector> projector;
  Range orthographicSizeRange{1.0f, 1.0f};
  Range tweenDurationRange{1.0f, 1.0f};
  // Seconds to open (set by category) and to close.
  float openDuration = 1.0f;
  float closeDuration = 1.0f;
  bool reparent = true;
  bool set = false;

  Vector3 Direction() const { return direction_; }
  void SetCategory(int category);
  void RandomizeDirection();
  void SetDirection(const Vector3& d);
  void Initiate() override;
  void Dismiss() override;
  // 0 closed .. 1 open.
  float Openness() const { return openness_; }

  static void DescribeType(Reflect::TypeBuilder<EarthquakeFaultLineSubsystemManager>& t);

 protected:
  void Update() override;

 private:
  void Apply();
  Vector3 direction_ = Vector3::forward();
  float openness_ = 0.0f;
  int phase_ = 0;  // 0 idle, 1 opening, 2 closing
};
