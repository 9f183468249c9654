#pragma once
// The play scene's one door to its water: fills it to the map's water line,
// clears it, has the simulation read the ground again, and saves, loads and
// deletes it per city and level. The level start, the sandbox editor, the
// save code and the dam call it; it holds no water of its own, only the
// snapshot it last captured or adopted.
#include <memory>

#include "engine/core/Component.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/routine/Routine.h"

namespace City {
class WorldBehaviour;
}
namespace HYDRIX {
class HydrixModifier;
class HydrixSimulation;
class HydrixSnapshotData;
}  // namespace HYDRIX

class FluidManager : public Component {
 public:
  Handle<City::WorldBehaviour> world;
  Handle<HYDRIX::HydrixSimulation> hydrixSimulation;
  // Authored with apply type Manually: placed at the water line, fired once.
  Handle<HYDRIX::HydrixModifier> fillLineHydrixModifier;
  RoutineHandle fillSequenceHandle;

  FluidManager();
  ~FluidManager() override;

  bool IsBusy() const { return fillSequenceHandle.IsRunning(); }
  bool AwaitingFluidClear() const;
  bool AwaitingRefresh() const;
  // Captures the water into the held snapshot and hands out that object.
  std::shared_ptr<HYDRIX::HydrixSnapshotData> HydrixSnapshotData();

  void Refresh();
  void Clear();
  void Fill();
  void Save(int city, int level);
  // False, with the water untouched, when nothing usable is stored.
  bool Load(int city, int level);
  // Adopts a copy of data; a refused snapshot changes nothing (false).
  bool Load(const HYDRIX::HydrixSnapshotData& data);
  static void Delete(int city, int level);

  static void DescribeType(Reflect::TypeBuilder<FluidManager>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Routine FluidFillSequence(float height);
  void OnWorldWasEdited(bool terrainAffected);

  std::shared_ptr<HYDRIX::HydrixSnapshotData> snapshotData_;
  Handle<City::WorldBehaviour> listening_;
};
