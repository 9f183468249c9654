#pragma once
// The water a rain brings where it was aimed: a water modifier whose
// strength follows a curve as the flood swells (while any rain falls and its
// time lasts), holds, and recedes; it ends once fully receded.
#include "disasters/kinds/Disaster.h"
#include "engine/math/AnimationCurve.h"
#include "foundation/util/Range.h"

namespace City {
class WorldBehaviour;
}
namespace HYDRIX {
class HydrixModifier;
}

class Flood : public Disaster {
 public:
  Handle<City::WorldBehaviour> world;
  Handle<HYDRIX::HydrixModifier> hydrixModifier;
  float duration = 3.33f;
  Range waterStrengthRange{1.0f, 1.0f};
  Range waterRadiusRange{1.0f, 1.0f};
  AnimationCurve animationCurve;
  float waterStrength = 0.0f;
  int waterRadius = 0;
  float animateTime = 0.0f;
  float lifetime = 0.0f;

  ::DisasterType DisasterType() const override { return ::DisasterType::Flood; }
  // Not bounded below: a flood may be small.
  float GetRadius(int forCategory) const override;
  // The time its rain lasts: what remains at full strength after the swell.
  void SetLifetime(float value) { lifetime = value - duration; }
  // Recedes from now on.
  void Abort();
  // The modifier's strength now.
  float CurrentStrength() const { return strength_; }

  static void DescribeType(Reflect::TypeBuilder<Flood>& t);

 protected:
  void Start() override;
  void FixedUpdate() override;
  void OnValidate() override;

 private:
  std::string MissingPart() const;
  float strength_ = 0.0f;
};
