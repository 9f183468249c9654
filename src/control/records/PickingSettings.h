#pragma once
// What the disasters read of the player's picking service: how far a pick
// reaches and which layers hold the defenses that catch bolts. The picking
// service implements it; without one the defaults below hold.
#include <cstdint>

class IPickingSettings {
 public:
  static constexpr float DefaultMaxPickingDistance = 200.0f;
  static constexpr int32_t DefaultObstacleMask = 1 << 21;  // the Defenses layer

  virtual ~IPickingSettings() = default;
  virtual float MaxPickingDistance() const = 0;
  virtual int32_t ObstacleMask() const = 0;
};
