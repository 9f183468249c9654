#pragma once
// Drains the water at every tree the player plants: an instance of the
// authored removal template goes to the tree's tile, as a child of this
// object. What the instance does is authored.
#include "engine/core/Component.h"
#include "engine/reflect/TypeBuilder.h"
#include "world/records/MapTile.h"

class GameObject;
class TreePlanting;
namespace City {
class WorldBehaviour;
}

class RemoveFluidOnTree : public Component {
 public:
  Handle<GameObject> removeFluidTemplate;
  Handle<City::WorldBehaviour> world;
  // The player controller, through its tree-planting base; set in code,
  // else the scene's, found once the scene has started.
  TreePlanting* playerController = nullptr;

  void OnTreePlanted(City::MapTile tile);

  static void DescribeType(Reflect::TypeBuilder<RemoveFluidOnTree>& t);

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  TreePlanting* listening_ = nullptr;
};
