#pragma once
// Stands in for the level start's defense step in the city scene until the
// play layer runs it: once the city has been built it hands the level's
// counts and megastructure to the registry and runs its placement.
#include "disasters/records/MegastructureType.h"
#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "play/records/ObstacleConfiguration.h"

class ObstacleManager;

class ObstacleStart : public Component {
 public:
  Handle<ObstacleManager> obstacleManager;
  ObstacleConfiguration obstacles;
  MegastructureType megastructure = MegastructureType::None;
  // Frames to wait for the city start, which builds the city on its second.
  int waitFrames = 3;

  bool Finished() const { return finished_; }

  static void DescribeType(Reflect::TypeBuilder<ObstacleStart>& t);

 protected:
  void Start() override;

 private:
  Routine Sequence();

  bool finished_ = false;
};
