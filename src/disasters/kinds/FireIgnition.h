#pragma once
// A scene helper that lights one tile fire a while after the scene starts
// (the play scene before its level start and disaster spawner exist): at
// the authored tile, or, with a negative tile, at the world's centre. With
// generateMissingWorld it first generates the world when the scene still
// has none at that time, so that there is ground and forest to burn.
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
  bool generateMissingWorld = false;

  static void DescribeType(Reflect::TypeBuilder<FireIgnition>& t);

 protected:
  void Start() override;

 private:
  Routine Ignite();
};
