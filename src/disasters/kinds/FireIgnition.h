#pragma once
// A scene helper that lights one tile fire a while after the scene starts
// (the play scene before its disaster spawner exists, benchmarks): at the
// authored tile, or, with a negative tile, at the world's centre.
#include "engine/core/Component.h"
#include "world/records/MapTile.h"

class DisasterManager;
class Routine;

class FireIgnition : public Component {
 public:
  Handle<DisasterManager> disasterManager;
  float delay = 3.0f;
  City::MapTile tile{-1, -1};
  float minFuel = 2.0f;

  static void DescribeType(Reflect::TypeBuilder<FireIgnition>& t);

 protected:
  void Start() override;

 private:
  Routine Ignite();
};
