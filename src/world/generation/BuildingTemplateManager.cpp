/*
 * Places landmarks on the tile map and keeps a list of them with their types. TrySpawn checks the
 * footprint, instantiates the template, clears the tiles, sets the building up, joins it to the
 * roads and records it in instances_. That list feeds TryGenerateLandmarkPacket for saving, and
 * Respawn runs the loaded packets back through TrySpawn. An UnregisterOnDestroy component added to
 * the new object takes the entry out again when the landmark is destroyed. The world and building
 * manager must be set, or nothing is placed.
 */
#include "world/generation/BuildingTemplateManager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Templates.h"
#include "foundation/rules/Helpers.h"
#include "foundation/rules/WorldExtensions.h"
#include "world/buildings/BuildingManager.h"
#include "world/buildings/LandmarkPacketData.h"
#include "world/buildings/SimpleBuildingBehaviour.h"
#include "world/buildings/SmallBuildingParts.h"
#include "world/roads/RoadManager.h"
#include "world/terrain/WorldBehaviour.h"

namespace City {

const GameObject* BuildingTemplateManager::GetTemplate(LandmarkType type) const {
  // The first entry of a type wins; a later duplicate is never reached.
  for (const Template& t : templates)
    if (t.type == type) return t.object.Get();
  return nullptr;
}

bool BuildingTemplateManager::IsValidLocation(LandmarkType type, MapTile tile, Vector2Int d) const {
  const WorldBehaviour* w = world.Get();
  const BuildingManager* m = buildingManager.Get();
  if (!w || !m) return false;
  // The tile is the low corner and d the footprint as already turned. Only a non-stationary
  // landmark may be placed on uneven ground.
  return w->IsAreaValid(tile, d.x, d.y, 1) && (IsNonStationary(type) || w->IsAreaFlat(tile, d.x, d.y)) &&
         m->IsAreaEmpty(tile, d) && m->IsAreaFreeOfObstructions(tile, d, 10.0f);
}

bool BuildingTemplateManager::IsNonStationary(LandmarkType type) const {
  const GameObject* t = GetTemplate(type);
  const auto* b = t ? t->GetComponent<SimpleBuildingBehaviour>() : nullptr;
  return b && Helpers::IsNonStationary(*b);
}

bool BuildingTemplateManager::TrySpawn(LandmarkType type, MapTile tile, GameObject*& object, Direction direction) {
  object = nullptr;
  const GameObject* original = GetTemplate(type);
  WorldBehaviour* w = world.Get();
  BuildingManager* m = buildingManager.Get();
  if (!original || !w || !m) return false;
  Vector2Int size = Helpers::GetBuildingDimensions(*original);
  // A turned landmark swaps its sides, 3 x 2 becoming 2 x 3, before the check, the position and
  // the record use them.
  if (Helpers::IsTurned(direction)) std::swap(size.x, size.y);
  if (!IsValidLocation(type, tile, size)) return false;

  const Quaternion r = Helpers::GetRotation(direction);
  const Vector3 p = m->GetBuildingPositionFromTile(tile, size.x, size.y);
  // The template's own local position serves as an offset from the footprint's position and turns
  // with the building.
  const Vector3 v = r * original->transform().localPosition();
  float y = p.y + v.y;
  if (type == LandmarkType::CargoShip) {
    // The ship floats: at the water line, lifted over any ground above it.
    int highest = 0;
    // With highest starting at 0, ground below the water line cannot lower the ship. For a highest
    // tile of 2, heightPerTile 0.5 and tileWidth 10, step is 5 and the ship sits at least 10 above
    // the water line.
    for (int x = tile.x; x < tile.x + size.x; ++x)
      for (int j = tile.y; j < tile.y + size.y; ++j) highest = std::max(highest, w->GetTileHeightOverWaterLine(x, j));
    const float step = w->worldData.heightPerTile * static_cast<float>(w->worldData.tileWidth);
    y = std::max(y, w->WaterLine() + static_cast<float>(highest) * step);
  }
  GameObject* parent = m->instanceParent.Get();
  GameObject* made = Instantiate(*original, Vector3(p.x + v.x, y, p.z + v.z), r * original->transform().localRotation(),
                                 parent ? &parent->transform() : nullptr);
  if (!made) return false;
  made->SetActive(false);

  // An object without this component is still placed and returned, but it clears no tiles and is
  // not listed, so it is not saved.
  if (auto* b = made->GetComponent<SimpleBuildingBehaviour>()) {
    BuildingInstance record(direction, 0);
    record.x = tile.x;
    record.y = tile.y;
    record.constructionState = BuildingConstructionState::Complete;
    b->instanceData = record;
    b->width = size.x;
    b->length = size.y;
    b->isSceneBuilding = true;
    // The end corner is inclusive, hence the - 1: x 10 with width 3 clears tiles 10 to 12.
    w->BulldozeAreaImmediate(tile.x, tile.y, tile.x + size.x - 1, tile.y + size.y - 1, false);
    b->Setup(m);
    if (type != LandmarkType::EmptyLot && !Helpers::IsNonStationary(*b))
      if (RoadManager* roads = roadManager.Get()) {
        roads->AddBuilding(*b, false);
        roads->GenerateRoad(*b, true);
      }
    made->AddComponent<UnregisterOnDestroy>()->Initialize(this, b);
    instances_->emplace_back(b, type);
  }
  object = made;
  return true;
}

void BuildingTemplateManager::Respawn() {
  if (!packetsToLoad) return;
  // The packets are taken out before any spawning, so a second call finds none, even if this one
  // stops for want of a world.
  const std::vector<LandmarkPacket> packets = std::move(*packetsToLoad);
  packetsToLoad.reset();
  const WorldBehaviour* w = world.Get();
  if (!w) return;
  const int t = w->tileMapSize();
  for (const LandmarkPacket& packet : packets) {
    if (packet.type == LandmarkType::EmptyLot) continue;
    if (!GetTemplate(packet.type)) {
      Log::Error("landmarkPacket: no template for landmark type {0}; skipped", Reflect::EnumName(packet.type));
      continue;
    }
    if (packet.key < 0 || packet.key >= t * t) {
      Log::Error("landmarkPacket: key {0} is off the map of {1} x {1} tiles; skipped", packet.key, t);
      continue;
    }
    GameObject* object = nullptr;
    if (!TrySpawn(packet.type, w->GetTileFromKey(packet.key), object, packet.direction)) continue;
    // The data goes in while the object is still inactive, so it is there before activation.
    if (packet.data)
      if (auto* holder = object->GetComponent<ILandmarkPacketData>()) holder->SetPacketData(*packet.data);
    object->SetActive(true);
  }
}

bool BuildingTemplateManager::TryGenerateLandmarkPacket(std::vector<LandmarkPacket>& packets) const {
  packets.clear();
  // Landmarks already gone are passed over; empty lots are written although Respawn skips them.
  for (const auto& [handle, type] : *instances_) {
    const SimpleBuildingBehaviour* b = handle.Get();
    if (!b) continue;
    std::optional<std::string> data;
    if (const auto* holder = b->gameObject()->GetComponent<ILandmarkPacketData>()) data = holder->GetPacketData();
    packets.emplace_back(b->PositionKey(), type, b->instanceData.direction, std::move(data));
  }
  return !packets.empty();
}

void BuildingTemplateManager::Unregister(SimpleBuildingBehaviour& building) {
  // Entries whose building is already gone are swept out in the same pass.
  std::erase_if(*instances_, [&](const auto& e) { return e.first.Get() == &building || !e.first.Get(); });
}

LandmarkType BuildingTemplateManager::GetLandmarkType(const SimpleBuildingBehaviour& building) const {
  for (const auto& [handle, type] : *instances_)
    if (handle.Get() == &building) return type;
  return LandmarkType::None;
}

void BuildingTemplateManager::Template::DescribeType(Reflect::TypeBuilder<Template>& t) {
  t.FullName("City.BuildingTemplateManager.Template");
  t.Field("type", &Template::type);
  // The template is stored by its object's name; an empty name stands for none in both directions.
  t.Property(
      "object", [](const Template& e) { return e.object.Get() ? e.object->name() : std::string(); },
      [](Template& e, const std::string& n) { e.object = n.empty() ? nullptr : Templates::Get(n); });
}

void BuildingTemplateManager::DescribeType(Reflect::TypeBuilder<BuildingTemplateManager>& t) {
  t.Base<Component>();
  t.FullName("City.BuildingTemplateManager");
  t.Field("templates", &BuildingTemplateManager::templates);
  t.Field("world", &BuildingTemplateManager::world);
  t.Field("buildingManager", &BuildingTemplateManager::buildingManager);
  t.Field("roadManager", &BuildingTemplateManager::roadManager);
}

}  // namespace City

REGISTER_TYPE(City::BuildingTemplateManager)
