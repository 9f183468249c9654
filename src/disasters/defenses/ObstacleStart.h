#pragma once
// Stands in for the level start's defense step in the city scene until the
// play layer runs it: once the city has been built it hands the level's
// counts and megastructure to the registry and runs its placement.
#include "disasters/records/MegastructureType.h"
#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "play/records/ObstacleConfiguration.h"

class ObstacleManager;

namespace City {
class CityGenerator;
}

class ObstacleStart : public Component {
 public:
  Handle<ObstacleManager> obstacleManager;
  Handle<City::CityGenerator> cityGenerator;  // placement waits for its city
  ObstacleConfiguration obstacles;
  MegastructureType megastructure = MegastructureType::None;

  bool Finished() const { return finished_; }

  static void DescribeType(Reflect::TypeBuilder<ObstacleStart>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Routine Sequence();

  bool finished_ = false;
  bool started_ = false;
  Handle<City::CityGenerator> listenedTo_;
  EventToken generatedToken_{};
};
