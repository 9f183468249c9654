#pragma once
// Lets other renderers and terrains shade wet ground: binds the wet-height
// data of the nearest simulation into the materials of its own renderer and
// of the listed terrains, each frame and after each water step.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/reflect/TypeBuilder.h"

class MaterialPropertyBlock;
class Renderer;
class Terrain;

namespace HYDRIX {

class HydrixSimulation;

class HydrixWetness : public Component {
 public:
  Handle<HydrixSimulation> simulation;      // optional: the nearest one otherwise
  std::vector<Handle<Renderer>> renderers;  // kept for authoring; not bound
  std::vector<Handle<Terrain>> terrains;

  HydrixWetness();
  ~HydrixWetness() override;

  HydrixSimulation* Simulation() const { return simulation.Get(); }
  void SetSimulation(HydrixSimulation* s) { simulation = s; }
  std::vector<Handle<Renderer>>& Renderers() { return renderers; }
  std::vector<Handle<Terrain>>& Terrains() { return terrains; }
  HydrixSimulation* RegisteredSimulation() const { return registeredSimulation_.Get(); }
  void Bind();

  static void DescribeType(Reflect::TypeBuilder<HydrixWetness>& t);

 protected:
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

 private:
  void Register(HydrixSimulation* s);

  Handle<HydrixSimulation> registeredSimulation_;
  EventToken token_ = 0;
  Handle<Renderer> renderer_;
  std::unique_ptr<MaterialPropertyBlock> properties_;
};

}  // namespace HYDRIX
