/*
 * Passes water requests from the game to the simulation and keeps one snapshot object for saving
 * and loading. Fill runs as a routine, because the ground must be read before water is placed on
 * it; the other requests act at once. Most calls tolerate a missing simulation by doing nothing or
 * returning false. While enabled, it also has the ground read again after terrain edits.
 */
#include "water/glue/FluidManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "foundation/persistence/SaveState.h"
#include "water/hydrix/HydrixModifier.h"
#include "water/hydrix/HydrixSimulation.h"
#include "water/hydrix/HydrixSnapshotData.h"
#include "world/terrain/WorldBehaviour.h"

using HYDRIX::HydrixSimulation;

FluidManager::FluidManager() : snapshotData_(std::make_shared<HYDRIX::HydrixSnapshotData>()) {}
FluidManager::~FluidManager() = default;

bool FluidManager::AwaitingFluidClear() const {
  HydrixSimulation* s = hydrixSimulation.Get();
  return s && s->AwaitingFluidReset();
}

bool FluidManager::AwaitingRefresh() const {
  HydrixSimulation* s = hydrixSimulation.Get();
  return s && s->IsGroundDirty();
}

std::shared_ptr<HYDRIX::HydrixSnapshotData> FluidManager::HydrixSnapshotData() {
  // The same object is captured into each time, so a later call changes what an earlier caller
  // still holds. Without a simulation the last contents are returned as they are.
  if (HydrixSimulation* s = hydrixSimulation.Get()) snapshotData_->Capture(s);
  return snapshotData_;
}

void FluidManager::Refresh() {
  if (HydrixSimulation* s = hydrixSimulation.Get()) s->DirtyGround();
}

void FluidManager::Clear() {
  if (HydrixSimulation* s = hydrixSimulation.Get()) s->Reset();
}

void FluidManager::Fill() {
  // A new fill replaces one still waiting, so two sequences never place water together.
  if (fillSequenceHandle.IsValid()) StopRoutine(fillSequenceHandle);
  fillSequenceHandle = {};
  City::WorldBehaviour* w = world.Get();
  // The water line is read now, not when the routine gets to use it; with no world it is 0.
  const float height = w ? w->WaterLine() : 0.0f;
  RoutineHandle handle = StartRoutine(FluidFillSequence(height));
  // A routine that ended inside the start leaves nothing running.
  fillSequenceHandle = handle.IsRunning() ? handle : RoutineHandle{};
}

Routine FluidManager::FluidFillSequence(float height) {
  // With no simulation this wait goes on, and IsBusy stays true.
  co_await WaitUntil([this] {
    HydrixSimulation* s = hydrixSimulation.Get();
    return s && s->Activated();
  });
  if (HydrixSimulation* s = hydrixSimulation.Get()) s->DirtyGround();
  // The modifier must not fire until the ground has been read. If the simulation disappears here,
  // the wait ends.
  co_await WaitWhile([this] {
    HydrixSimulation* s = hydrixSimulation.Get();
    return s && s->IsGroundDirty();
  });
  if (HYDRIX::HydrixModifier* m = fillLineHydrixModifier.Get()) {
    Transform& t = m->transform();
    Vector3 p = t.localPosition();
    // Only y changes, and it is a local position, so the height is relative to the modifier's
    // parent.
    p.y = height;
    t.SetLocalPosition(p);
    m->gameObject()->SetActive(true);
    m->Invoke(1.0f);
  }
  // Dropping the handle ends IsBusy.
  fillSequenceHandle = {};
}

void FluidManager::Save(int city, int level) { SaveState::Save(*HydrixSnapshotData(), city, level); }

bool FluidManager::Load(int city, int level) {
  HYDRIX::HydrixSnapshotData data;
  if (!SaveState::TryLoad(data, city, level)) return false;
  return Load(data);
}

bool FluidManager::Load(const HYDRIX::HydrixSnapshotData& data) {
  // A copy of the stored form: a later Save must not write the played water
  // into the caller's object (a hand-made city's entry).
  auto adopted = std::make_shared<HYDRIX::HydrixSnapshotData>(data.StoredCopy());
  HydrixSimulation* s = hydrixSimulation.Get();
  if (!s) return false;
  if (!adopted->Restore(s)) return false;
  // The held snapshot is replaced only after the restore succeeds, so a refusal keeps the earlier
  // one.
  snapshotData_ = std::move(adopted);
  return true;
}

void FluidManager::Delete(int city, int level) { SaveState::Delete<HYDRIX::HydrixSnapshotData>(city, level); }

void FluidManager::OnEnable() {
  if (City::WorldBehaviour* w = world.Get()) {
    w->OnWorldWasEdited.Add(this, &FluidManager::OnWorldWasEdited);
    // Remembers which world was subscribed to, so OnDisable leaves that one even if the world
    // field has changed since.
    listening_ = w;
  }
}

void FluidManager::OnDisable() {
  if (City::WorldBehaviour* w = listening_.Get()) w->OnWorldWasEdited.Remove(this, &FluidManager::OnWorldWasEdited);
  listening_ = nullptr;
}

void FluidManager::OnWorldWasEdited(bool terrainAffected) {
  if (terrainAffected) Refresh();
}

void FluidManager::DescribeType(Reflect::TypeBuilder<FluidManager>& t) {
  t.Base<Component>();
  t.Field("world", &FluidManager::world);
  t.Field("hydrixSimulation", &FluidManager::hydrixSimulation);
  t.Field("fillLineHydrixModifier", &FluidManager::fillLineHydrixModifier);
  t.Method("Refresh", &FluidManager::Refresh);
  t.Method("Clear", &FluidManager::Clear);
  t.Method("Fill", &FluidManager::Fill);
}
