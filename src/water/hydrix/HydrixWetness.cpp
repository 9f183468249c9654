/*
 * Update looks up the simulation for the current position, moves the subscription to it and binds
 * at once; the simulation's update event calls Bind again between frames. The two kinds of target
 * differ: a renderer gets its values in a property block per material slot, while a terrain's
 * values are written into the material itself and so reach everything that shares it.
 */
#include "water/hydrix/HydrixWetness.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/PropertySheet.h"
#include "engine/render/Renderer.h"
#include "engine/render/Terrain.h"
#include "water/hydrix/HydrixSimulation.h"

namespace HYDRIX {

HydrixWetness::HydrixWetness() = default;
HydrixWetness::~HydrixWetness() = default;

// Looked up only here, so a renderer added later is found at the next enable.
void HydrixWetness::OnEnable() { renderer_ = GetComponent<Renderer>(); }

void HydrixWetness::Register(HydrixSimulation* s) {
  // A repeated call with the same simulation keeps the existing subscription, which lets Update
  // call this every frame.
  if (registeredSimulation_.Get() == s && (token_ != 0 || !s)) return;
  if (HydrixSimulation* old = registeredSimulation_.Get()) old->OnUpdated.Remove(token_);
  token_ = 0;
  registeredSimulation_ = s;
  if (s) token_ = s->OnUpdated.Add([this] { Bind(); });
}

void HydrixWetness::Update() {
  Register(HydrixSimulation::FindSimulation(transform().position(), simulation.Get()));
  Bind();
}

void HydrixWetness::Bind() {
  HydrixSimulation* s = registeredSimulation_.Get();
  // Targets keep the values they were last given while no simulation is active.
  if (!s || !s->Activated()) return;
  if (!properties_) properties_ = std::make_unique<MaterialPropertyBlock>();
  if (Renderer* r = renderer_.Get()) {
    const int slots = static_cast<int>(r->sharedMaterials().size());
    for (int i = 0; i < slots; ++i) {
      // One block serves all slots in turn; filling it from the slot first keeps that slot's other
      // values.
      r->GetPropertyBlock(*properties_, i);
      s->SetWetnessVariables(*properties_);
      r->SetPropertyBlock(*properties_, i);
    }
  }
  for (const Handle<Terrain>& h : terrains) {
    Terrain* t = h.Get();
    if (!t || !t->materialTemplate) continue;
    // This copy keeps the material alive while the template is null.
    std::shared_ptr<Material> material = t->materialTemplate;
    s->SetWetnessVariables(*material);
    // Re-set so that the terrain takes up the material's new values.
    t->materialTemplate = nullptr;
    t->materialTemplate = std::move(material);
  }
}

void HydrixWetness::OnDisable() {
  if (HydrixSimulation* old = registeredSimulation_.Get()) old->OnUpdated.Remove(token_);
  token_ = 0;
  registeredSimulation_ = nullptr;
}

void HydrixWetness::DescribeType(Reflect::TypeBuilder<HydrixWetness>& t) {
  t.Base<Component>();
  t.FullName("HYDRIX.HydrixWetness");
  t.Field("simulation", &HydrixWetness::simulation);
  t.Field("renderers", &HydrixWetness::renderers);
  t.Field("terrains", &HydrixWetness::terrains);
}

}  // namespace HYDRIX
