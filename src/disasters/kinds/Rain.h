#pragma once
// The water disaster. It rains over the whole map for its duration (from
// the world's centre) and, where it was aimed, starts a flood and a local
// shower; one spawned at the world origin is the level's environmental rain
// and starts neither. Rains merge with any other rain, wherever it is, at
// the acting rain's aim point. While any rain is registered fire is
// suppressed, bolts are neutralised or discharge and floods keep swelling.
#include <vector>

#include "disasters/kinds/Disaster.h"
#include "engine/routine/Routine.h"
#include "foundation/util/Range.h"

class Flood;
class SubsystemManager;
namespace City {
class WorldBehaviour;
}

class Rain : public Disaster {
 public:
  Handle<City::WorldBehaviour> world;
  // Map-wide effects by strength: categories 1-2, 3-4, 5.
  std::vector<Handle<SubsystemManager>> effectsManagers;
  Range scaleRange{1.0f, 1.0f};
  Range durationRange{10.0f, 10.0f};
  float effectModifier = 0.5f;
  float localEffectModifier = 0.5f;
  float scale = 0.0f;
  float duration = 0.0f;
  Handle<Flood> flood;

  ::DisasterType DisasterType() const override { return ::DisasterType::Rain; }
  // The radius of the flood it starts.
  float GetRadius(int forCategory) const override;
  void Cleanup() override;
  GameObject* LocalEffect() const { return localEffect_.Get(); }

  // Half the side of the square about the world's centre in which the local
  // shower stands; never below 0.
  static float LocalHalfWidth(float scale) { return scale < 20.0f ? 30.0f - 1.5f * scale : 0.0f; }

  static void DescribeType(Reflect::TypeBuilder<Rain>& t);

 protected:
  void Start() override;
  void OnValidate() override;
  void CarryOver(Disaster& merged, Disaster& partner) override;

 private:
  std::string MissingPart() const;
  Routine EndDisasterSequence();
  Handle<GameObject> localEffect_;
};
