/*
 * Puts one of the authored facade textures on a building's renderer, going by an index kept in the
 * building's record. Paint writes the index back when it has to draw one, so a later call with the
 * same record picks the same entry while the list stays unchanged.
 */
#include "world/buildings/BuildingPainter.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/io/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace City {

void BuildingPainter::Paint(Renderer& buildingRenderer, BuildingInstance& buildingInstance) {
  if (textures.empty()) {
    // The flag limits this error to one per painter, however many buildings ask for paint.
    if (!reported_) Log::Error("{0}: BuildingPainter.textures is empty: no facade is painted", name());
    reported_ = true;
    return;
  }
  const int count = static_cast<int>(textures.size());
  // Negative and too large indices are both redrawn: with 4 textures, 0 to 3 are kept, while -1 or
  // 4 is replaced.
  if (buildingInstance.textureIndex < 0 || buildingInstance.textureIndex >= count)
    buildingInstance.textureIndex = Random::Range(0, count);
  if (auto m = buildingRenderer.material())
    m->SetMainTexture(textures[static_cast<size_t>(buildingInstance.textureIndex)].shared());
}

void BuildingPainter::OnValidate() {
  if (textures.empty()) Log::Error("{0}: BuildingPainter.textures is empty: no facade can be painted", name());
  for (size_t i = 0; i < textures.size(); ++i)
    if (!textures[i]) Log::Error("{0}: BuildingPainter.textures[{1}] names no picture", name(), i);
}

void BuildingPainter::DescribeType(Reflect::TypeBuilder<BuildingPainter>& t) {
  t.Base<Component>();
  t.FullName("City.BuildingPainter");
  t.Field("textures", &BuildingPainter::textures);
}

}  // namespace City

REGISTER_TYPE(City::BuildingPainter)
