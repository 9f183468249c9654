#pragma once
// The story levels' extras: once the level is initialised it switches on
// the authored object of the current (level, city), and pins the first
// scene building whose landmark feature the player has not had explained,
// shortly after the defenses' introduction ends. Nothing outside the story.
#include <vector>

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "foundation/rules/Enumerations.h"

namespace City {
class BuildingManager;
class BuildingTemplateManager;
class SimpleBuildingBehaviour;
}  // namespace City
class EffectManager;
class GameState;
class ObstacleIntroduction;

class SpecialGameFeatures : public Component {
 public:
  // One entry of the (level, city) -> object table.
  struct LevelObject {
    int level = 0;
    int city = 0;
    Handle<GameObject> target;
    static void DescribeType(Reflect::TypeBuilder<LevelObject>& t);
  };

  Handle<::GameState> gameState;
  Handle<City::BuildingTemplateManager> buildingTemplateManager;
  Handle<::EffectManager> effectManager;                // the scene's when not set
  Handle<::ObstacleIntroduction> obstacleIntroduction;  // the scene's when not set
  std::vector<LevelObject> objectsToEnable;
  bool markFeaturesExplained = false;

  // The feature a landmark explains; None for most.
  static ExplainableFeature GetExplainableFeature(LandmarkType type);

  static void DescribeType(Reflect::TypeBuilder<SpecialGameFeatures>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnValidate() override;

 private:
  void OnLevelInitialized();
  Routine SpawnPinSequence(LandmarkType type, Handle<City::SimpleBuildingBehaviour> building);
  Handle<::GameState> heard_;
  EventToken token_ = 0;
};
