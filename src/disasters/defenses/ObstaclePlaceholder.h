#pragma once
// A stand-in defense for presentation only (the level-start introduction
// pins the fire response with one): it knows its type and position, and
// every other question is a programming error. It is never registered.
#include "disasters/records/IObstacle.h"

class ObstaclePlaceholder : public IObstacle {
 public:
  ObstaclePlaceholder(::DisasterType type, const Vector3& position) : type_(type), position_(position) {}

  ::DisasterType DisasterType() const override { return type_; }
  Vector3 Position() const override { return position_; }
  // The rest throw std::logic_error: a placeholder does not defend.
  float InfluenceRadius() const override;
  float Integrity() const override;
  bool Disabled() const override;
  void RespondToDisaster(Disaster& disaster) override;
  void TakeDamage(float damage, DamageType damageType) override;
  void Destroy(const Vector3& position) override;

 private:
  ::DisasterType type_;
  Vector3 position_;
};
