#pragma once
// The hand-made city store of the authoring scene: saves the city standing
// in the scene (the game state's world, buildings, layout and water, the
// editor's supplementary data) into the hand-made city dataset, and reads
// one back. The index file is read afresh at every call, so that what
// another tool wrote in between is kept.
#include <string>

#include "engine/core/Component.h"
#include "play/records/CustomCityStore.h"

class EditorController;
class GameState;

class CustomCityStore : public Component, public ICustomCityStore {
 public:
  Handle<GameState> gameState;
  Handle<EditorController> editorController;
  std::string datasetFile = "datasets/CustomCities.json";

  bool Save(int level, int city, ::SaveFlags flags) override;
  bool TryGet(int level, int city, CustomCityDefinition& definition) const override;

  static void DescribeType(Reflect::TypeBuilder<CustomCityStore>& t);
};
