// The 2D tile layer: tiles by cell, odd rows half a cell east, the cells in
// use and their extent, and the way back from a point to its cell.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Tilemap.h"
#include "support/EngineFixture.h"

namespace {

// Exercises a tile layer made afresh by Make in each test. Tiles are written by cell and read
// back, cells are turned into world corners and back again, and the extent is checked as the used
// area grows.
class TilemapTest : public EngineTest {
 protected:
  Tilemap* Make() { return GameObject::Create("Layer")->AddComponent<Tilemap>(); }
};

TEST_F(TilemapTest, TilesAreSetReadAndClearedByCell) {
  Tilemap* layer = Make();
  auto tile = std::make_shared<Sprite>();
  layer->SetTile({2, 3, 0}, tile);
  EXPECT_EQ(layer->GetTile({2, 3, 0}), tile);
  // The swapped coordinates would find the tile if x and y were mixed up.
  EXPECT_EQ(layer->GetTile({3, 2, 0}), nullptr);
  layer->SetTile({2, 3, 0}, nullptr);
  EXPECT_FALSE(layer->HasTile({2, 3, 0}));
  layer->SetTile({-1, 0, 0}, tile);
  layer->ClearAllTiles();
  EXPECT_EQ(layer->tileCount(), 0);
  EXPECT_EQ(layer->size(), Vector3Int(0, 0, 1));
}

TEST_F(TilemapTest, OddRowsSitHalfACellEastAndPointsFindTheirCell) {
  Tilemap* layer = Make();
  layer->cellSize = {2.0f, 0.5f};
  layer->transform().SetPosition({10.0f, 20.0f, 0.0f});
  struct Case {
    Vector3Int cell;
    Vector3 corner;
  };
  // Cell (3, 1) starts at 10 + 3 * 2 + 1 = 17, the 1 being half a cell. Row -1 counts as odd too:
  // 10 - 2 + 1 = 9.
  for (Case c : {Case{{0, 0, 0}, {10, 20, 0}}, Case{{3, 1, 0}, {17, 20.5f, 0}}, Case{{3, 2, 0}, {16, 21, 0}},
                 Case{{-1, -1, 0}, {9, 19.5f, 0}}}) {
    SCOPED_TRACE(testing::Message() << c.cell.x << "," << c.cell.y);
    EXPECT_EQ(layer->CellToWorld(c.cell), c.corner);
    EXPECT_EQ(layer->WorldToCell(c.corner + Vector3(0.1f, 0.1f, 0.0f)), c.cell);
  }
}

TEST_F(TilemapTest, TheBoundsCoverTheCellsInUse) {
  Tilemap* layer = Make();
  auto tile = std::make_shared<Sprite>();
  for (int x = 0; x < 64; ++x)
    for (int y = 0; y < 40; ++y) layer->SetTile({x, y, 0}, tile);
  EXPECT_EQ(layer->size(), Vector3Int(64, 40, 1));
  EXPECT_EQ(layer->localBounds().min(), Vector3(0, 0, 0));
  EXPECT_EQ(layer->localBounds().max(), Vector3(64, 40, 0));
  layer->SetTile({-2, 45, 0}, tile);
  // Columns -2 to 63 make 66, rows 0 to 45 make 46.
  EXPECT_EQ(layer->cellBounds(), (RectInt{-2, 0, 66, 46}));
  Frame();  // draws without a camera
}

}  // namespace
