#pragma once
// Buildings made of several meshes that fall apart into separate physics
// pieces: every mesh renderer of the building becomes debris of its own
// (with a share of the building's mass by the volume of its bounds), the
// ones with a mesh collider shatter, and the building's own object goes
// once the pieces are loose. The non-stationary kind (a building that
// moves) covers no tiles as a scene building.
#include <vector>

#include "engine/reflect/SceneEvent.h"
#include "world/buildings/SimpleBuildingBehaviour.h"

class MeshRenderer;
class Renderer;

namespace City {

class CustomBuildingBehaviour : public SimpleBuildingBehaviour {
 public:
  std::vector<Handle<Renderer>> renderers;  // whose materials are tinted
  SceneEvent customEvent;
  bool cleanupChildren = false;

  bool CleanupChildren() const override { return cleanupChildren; }
  bool CleanupSelf() const override { return true; }
  // The mesh renderers of the object and its active children, found once.
  const std::vector<Handle<MeshRenderer>>& MeshRenderers();

  std::vector<Handle<MeshShatter>> ConfigureShatterTools(bool breakable, bool explosive, bool forceShatter) override;
  void PreparePhysicsAndLayers(bool explosive) override;

  static void DescribeType(Reflect::TypeBuilder<CustomBuildingBehaviour>& t);

 protected:
  void CollectMaterials() override;

 private:
  std::vector<Handle<MeshRenderer>> meshRenderers_;
  bool meshRenderersFound_ = false;
};

class CustomNonStationaryBuildingBehaviour : public CustomBuildingBehaviour {
 public:
  static void DescribeType(Reflect::TypeBuilder<CustomNonStationaryBuildingBehaviour>& t);
};

}  // namespace City
