#include "water/hydrix/HydrixManager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/threading/ThreadPool.h"
#include "water/hydrix/HydrixReader.h"
#include "water/hydrix/HydrixSimulation.h"
#include "water/hydrix/KestovHelper.h"
#include "water/records/HydrixSample.h"

namespace HYDRIX {

HydrixManager* HydrixManager::EnsureThisComponentExists() {
  if (HydrixManager* m = instance_.Get()) return m;
  HydrixManager* m = KESTOV::Common::KestovHelper::FindAnyObjectByType<HydrixManager>();
  if (!m) m = GameObject::Create("HydrixManager")->AddComponent<HydrixManager>();
  instance_ = m;
  return m;
}

void HydrixManager::OnEnable() { instances_.push_back(this); }

void HydrixManager::OnDisable() { std::erase(instances_, this); }

void HydrixManager::Update() { hasUpdatedSamples_ = false; }

void HydrixManager::FixedUpdate() {
  if (Acting()) UpdateAllSimulations(Time::fixedDeltaTime());
}

void HydrixManager::OnRenderObject() {
  if (!Acting() || hasUpdatedSamples_) return;
  UpdateAllSamples();
  hasUpdatedSamples_ = true;
}

void HydrixManager::UpdateAllSimulations(float delta) {
  // Copies: a subscriber of OnUpdated may enable or disable simulations.
  const std::vector<HydrixSimulation*> sims = HydrixSimulation::Instances();
  // The step's passes follow one another closely: workers that wake for
  // the first stay awake for the rest instead of each pass waking them.
  const ThreadPool::KeepWarm warm;
  auto forces = [&] {
    for (HydrixSimulation* s : sims)
      if (s->Activated() && s->simulating && !s->PartiallyUpdated()) s->UpdateFluidForces();
  };
  auto transport = [&](float d) {
    for (HydrixSimulation* s : sims)
      if (s->Activated() && s->simulating && s->PartiallyUpdated()) s->UpdateFluidTransport(d);
  };
  if (updateMode == UpdateType::EveryFrame) {
    forces();
    transport(delta);
  } else if (updateMode == UpdateType::EveryOtherFrame) {
    if (!partiallyUpdated_)
      forces();
    else
      transport(2.0f * delta);
    partiallyUpdated_ = !partiallyUpdated_;
  }
  for (HydrixSimulation* s : sims) {
    if (s->Activated() && s->simulating) s->UpdateFluidWetness(delta);
    s->NotifyUpdated();
  }
}

void HydrixManager::UpdateAllSamples() {
  if (HydrixReader::Ready()) {
    const std::vector<HydrixSample*> probes = HydrixSample::Instances();
    for (HydrixSample* probe : probes) {
      const Vector3 position = probe->transform().position();
      HydrixSimulation* sim = HydrixSimulation::FindSimulation(position, probe->Simulation());
      // A probe at no finite place is served by no simulation.
      if (!sim || !sim->Activated() || !std::isfinite(position.x) || !std::isfinite(position.y) ||
          !std::isfinite(position.z)) {
        probe->Clear();
        continue;
      }
      probe->SetPendingOverlap(sim->GetOverlapXZ(position) ? 1.0f : 0.0f);
      // A probe that finds the batch full waits for the next one.
      HydrixReader::SampleFluid(sim, position, probe);
    }
  }
  HydrixReader::Update();
}

void HydrixManager::DescribeType(Reflect::TypeBuilder<HydrixManager>& t) {
  t.Base<Component>();
  t.FullName("HYDRIX.HydrixManager");
  t.Field("updateMode", &HydrixManager::updateMode);
}

}  // namespace HYDRIX
