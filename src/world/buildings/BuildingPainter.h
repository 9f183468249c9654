#pragma once
// Chooses a building's facade texture and remembers it in the building's
// record, so that a saved city shows the same facades when it is loaded.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/AssetRef.h"
#include "world/records/BuildingInstance.h"

class Renderer;
class Texture;

namespace City {

class BuildingPainter : public Component {
 public:
  std::vector<AssetRef<Texture>> textures;  // must not be empty

  // The record's texture when it names one; otherwise one drawn at random
  // and stored in the record. Without textures it paints nothing and says so.
  void Paint(Renderer& buildingRenderer, BuildingInstance& buildingInstance);

  static void DescribeType(Reflect::TypeBuilder<BuildingPainter>& t);

 protected:
  void OnValidate() override;

 private:
  bool reported_ = false;
};

}  // namespace City
