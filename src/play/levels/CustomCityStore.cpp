/*
 * Gathers the city standing in the scene into one definition, hands it to the dataset index to be
 * written, and fetches stored cities back. Both directions load the index through one helper that
 * turns a thrown fault into a log line and an empty result, so a bad index reaches the caller as
 * plain false.
 */
#include "play/levels/CustomCityStore.h"

#include "control/editor/EditorController.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "foundation/rules/NeighbourEnumerations.h"
#include "play/levels/CustomCityDataset.h"
#include "play/state/GameState.h"
#include "water/glue/FluidManager.h"
#include "water/hydrix/HydrixSnapshotData.h"
#include "world/buildings/BuildingManager.h"
#include "world/generation/CityGenerator.h"
#include "world/terrain/WorldBehaviour.h"

namespace {

std::optional<CustomCityDataset> CustomCityStoreIndex(const std::string& file) {
  try {
    return CustomCityDataset::Load(file);
  } catch (const std::exception& e) {
    Log::Error("{0}", e.what());
    return std::nullopt;
  }
}

}  // namespace

bool CustomCityStore::Save(int level, int city, SaveFlags flags) {
  std::optional<CustomCityDataset> index = CustomCityStoreIndex(datasetFile);
  GameState* state = gameState.Get();
  if (!index || !state) {
    if (!state) Log::Error("The hand-made city store has no game state: nothing was saved");
    return false;
  }
  CustomCityDefinition definition;
  // A part whose owner is absent keeps the definition's default and the save goes on; only a
  // missing index or game state stops it.
  if (City::WorldBehaviour* w = state->World()) definition.worldData = w->worldData;
  if (City::BuildingManager* b = state->Buildings()) definition.buildingInstances = b->GetBuildingInstances();
  if (City::CityGenerator* g = state->Generator()) definition.cityGenerationData = g->GetCityGenerationData();
  if (EditorController* e = editorController.Get()) definition.supplementaryData = e->GetSupplementaryData();
  // All bits of Fluid must be set, not just one of them. The definition gets its own StoredCopy of
  // the water, and without a snapshot the pointer is left as it was.
  if ((flags & SaveFlags::Fluid) == SaveFlags::Fluid)
    if (FluidManager* f = state->Fluids())
      if (auto water = f->HydrixSnapshotData())
        definition.hydrixSnapshot = std::make_shared<HYDRIX::HydrixSnapshotData>(water->StoredCopy());
  try {
    return index->Save(level, city, definition, flags, datasetFile);
  } catch (const std::exception& e) {
    Log::Error("{0}", e.what());
    return false;
  }
}

bool CustomCityStore::TryGet(int level, int city, CustomCityDefinition& definition) const {
  std::optional<CustomCityDataset> index = CustomCityStoreIndex(datasetFile);
  // Without an index the look-up is skipped, so definition is left untouched.
  return index && index->TryGet(level, city, definition);
}

void CustomCityStore::DescribeType(Reflect::TypeBuilder<CustomCityStore>& t) {
  t.Base<Component>();
  t.Field("gameState", &CustomCityStore::gameState);
  t.Field("editorController", &CustomCityStore::editorController);
  t.Field("datasetFile", &CustomCityStore::datasetFile);
}

REGISTER_TYPE(CustomCityStore)
