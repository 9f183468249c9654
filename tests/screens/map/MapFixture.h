#pragma once
// The story map's pieces built in code: two tile layers, a painter with a
// tile for every combination, and named placeholder sprites.
#include <memory>
#include <string>

#include "../news/NewsFixture.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Tilemap.h"
#include "screens/map/MapViewModel.h"

class MapTest : public NewsTest {
 protected:
  static std::shared_ptr<Sprite> Tile(const std::string& name) {
    auto s = std::make_shared<Sprite>();
    s->name = name;
    return s;
  }
  // A painter over fresh layers; `allTiles` false leaves the coast tiles out.
  MapViewModel* MakeView(bool allTiles = true) {
    GameObject* root = GameObject::Create("Map");
    root->SetActive(false);
    terrain = GameObject::CreateChild("Terrain", *root)->AddComponent<Tilemap>();
    overlay = GameObject::CreateChild("Overlay", *root)->AddComponent<Tilemap>();
    MapViewModel* view = root->AddComponent<MapViewModel>();
    view->terrainTilemap = terrain;
    view->overlayTilemap = overlay;
    for (int combination = 0; combination < 512; ++combination)
      if (allTiles || combination <= 1)
        view->mapTiles.entries.push_back({static_cast<MapNeighbors>(combination), Tile(std::to_string(combination))});
    for (MapCityType type : Reflect::EnumValues<MapCityType>())
      view->cityTiles.entries.push_back({type, Tile(Reflect::EnumName(type))});
    view->asphaltTile = Tile("Asphalt");
    view->pathTile = Tile("Path");
    root->SetActive(true);
    return view;
  }
  static std::string TileName(const Tilemap* layer, int x, int y) {
    auto tile = layer->GetTile(Vector3Int(x, y, 0));
    return tile ? tile->name : "";
  }

  Tilemap* terrain = nullptr;
  Tilemap* overlay = nullptr;
};
