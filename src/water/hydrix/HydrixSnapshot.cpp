/*
 * Moves a simulation's water between the grid, the held record and a JSON file. Saving captures
 * the textures down to stored bytes and writes them as text; loading parses the text into a
 * separate record, checks it, merges it into the held one and restores from there. The temp pair
 * stops at the raw texture copies and touches no file. Without a simulation, the save and load
 * methods do nothing.
 */
#include "water/hydrix/HydrixSnapshot.h"

#include "engine/core/GameObject.h"
#include "engine/data/Json.h"
#include "engine/data/JsonCodec.h"
#include "engine/io/Log.h"
#include "engine/text/Format.h"
#include "water/hydrix/HydrixSimulation.h"

namespace HYDRIX {

HydrixSimulation* HydrixSnapshot::Simulation() const { return simulation.Get(); }
void HydrixSnapshot::SetSimulation(HydrixSimulation* s) { simulation = s; }

Files::Path HydrixSnapshot::FinalPath() const {
  const HydrixSimulation* s = simulation.Get();
  // With no simulation the name is empty, so the default title gives "Hydrix.json"; an object
  // named Lake gives "HydrixLake.json".
  return Files::PersistentDataPath() / Format(title, s ? s->gameObject()->name() : std::string());
}

void HydrixSnapshot::SaveToTemp() {
  if (HydrixSimulation* s = simulation.Get()) snapshotData.SimulationToRaw(s);
}

// Blits back the raw copies that SaveToTemp left; a slot without one leaves the simulation's
// texture as it is.
void HydrixSnapshot::LoadFromTemp() {
  if (HydrixSimulation* s = simulation.Get()) snapshotData.RawToSimulation(s);
}

void HydrixSnapshot::SaveToFile() {
  HydrixSimulation* s = simulation.Get();
  if (!s) return;
  snapshotData.Capture(s);
  const Json j = JsonCodec::Write(Reflect::TypeOf<HydrixSnapshotData>(), &snapshotData);
  Files::WriteAllText(FinalPath(), j.dump());
}

void HydrixSnapshot::LoadFromFile() {
  HydrixSimulation* s = simulation.Get();
  if (!s) return;
  const Files::Path path = FinalPath();
  const std::optional<std::string> text = Files::TryReadAllText(path);
  if (!text || text->empty()) return;
  // Read into a copy first: a file that fails half-way changes nothing.
  HydrixSnapshotData read;
  try {
    const Json j = Json::parse(*text);
    JsonReadContext ctx;
    ctx.file = path.string();
    JsonCodec::Read(Reflect::TypeOf<HydrixSnapshotData>(), &read, j, ctx, std::string());
  } catch (const std::exception& e) {
    Log::Error("Water snapshot file {0} cannot be read: {1}", path.string(), e.what());
    return;
  }
  // Checked before the merge below, so a refused file leaves the held record as it was.
  if (auto why = read.Check()) {
    // For "CurrentHydrixDataC: a negative depth" the colon is at 18, so the name is characters 0
    // to 17 and the reason starts at 20.
    const size_t colon = why->find(": ");
    Log::Error("Water snapshot refused: {0}: {1}", why->substr(0, colon), why->substr(colon + 2));
    return;
  }
  // Fields present in the file overwrite the held record's.
  for (int i = 0; i < HydrixSnapshotData::SLOTS; ++i)
    if (const TextureData* from = read.Find(i)) {
      TextureData& to = *snapshotData.GetData(i);
      to.SerializableData = from->SerializableData;
      to.SerializableFormat = from->SerializableFormat;
      to.SerializableSize = from->SerializableSize;
    }
  snapshotData.Restore(s);
}

void HydrixSnapshot::DescribeType(Reflect::TypeBuilder<HydrixSnapshot>& t) {
  t.Base<Component>();
  t.FullName("HYDRIX.HydrixSnapshot");
  // snapshotData is not registered, so this description covers the reference and the title but no
  // water.
  t.Field("simulation", &HydrixSnapshot::simulation);
  t.Field("title", &HydrixSnapshot::title);
  t.Method("SaveToTemp", &HydrixSnapshot::SaveToTemp);
  t.Method("LoadFromTemp", &HydrixSnapshot::LoadFromTemp);
  t.Method("SaveToFile", &HydrixSnapshot::SaveToFile);
  t.Method("LoadFromFile", &HydrixSnapshot::LoadFromFile);
}

}  // namespace HYDRIX
