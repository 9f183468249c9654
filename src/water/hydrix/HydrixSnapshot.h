#pragma once
// Writes a simulation's water to a JSON file of its own in the persistent
// data folder, and reads it back; the game itself saves water through the
// save store instead.
#include <string>

#include "engine/core/Component.h"
#include "engine/io/Files.h"
#include "engine/reflect/TypeBuilder.h"
#include "water/hydrix/HydrixSnapshotData.h"

namespace HYDRIX {

class HydrixSimulation;

class HydrixSnapshot : public Component {
 public:
  Handle<HydrixSimulation> simulation;
  std::string title = "Hydrix{0}.json";
  HydrixSnapshotData snapshotData;

  HydrixSimulation* Simulation() const;
  void SetSimulation(HydrixSimulation* s);
  const std::string& Title() const { return title; }
  void SetTitle(std::string v) { title = std::move(v); }
  // The persistent folder joined with the title, {0} the simulation's object name.
  Files::Path FinalPath() const;
  void SaveToTemp();
  void LoadFromTemp();
  void SaveToFile();
  // A missing, empty, malformed or refused file logs (all but an absent or
  // empty one) and changes nothing.
  void LoadFromFile();

  static void DescribeType(Reflect::TypeBuilder<HydrixSnapshot>& t);
};

}  // namespace HYDRIX
