/*
 * Attaches overlay components to a camera, runs a frame and inspects the immediate meshes that the
 * null render backend recorded. The fixture supplies a flat world and the camera; a test sets the
 * overlay's fields, calls Frame and then reads Drawn, which looks only at the last frame. Counts
 * of vertices and colours stand in for looking at pixels.
 */
#include <gtest/gtest.h>

#include <map>

#include "WorldFixture.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/RenderSystem.h"
#include "world/terrain/GridOverlay.h"
#include "world/terrain/TileOverlay.h"

class OverlayTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    MakeFlat(33, 0, -1);
    camera = GameObject::Create("Overlay Camera");
    camera->transform().SetPosition({32, 40, -10});
    camera->AddComponent<Camera>();
  }
  // The immediate meshes the overlays drew in the last frame.
  std::vector<std::shared_ptr<const Mesh>> Drawn() {
    // Casting to a reference makes a different backend throw std::bad_cast here instead of giving
    // an empty list that could pass for "nothing drawn".
    auto& backend = dynamic_cast<NullRenderBackend&>(RenderSystem::Of().backend());
    std::vector<std::shared_ptr<const Mesh>> meshes;
    for (const auto& d : backend.lastFrame().draws)
      if (d.object == "GL" && d.immediateMesh) meshes.push_back(d.immediateMesh);
    return meshes;
  }
  GameObject* camera = nullptr;
};

TEST_F(OverlayTest, ACircleOfTilesFadesAtItsRimAndSkipsItsCorners) {
  auto* overlay = camera->AddComponent<City::TileOverlay>();
  overlay->world = world;
  overlay->isVisible = true;
  overlay->overlayType = City::TileOverlay::OverlayType::Circle;
  overlay->xCoord = 10;
  overlay->yCoord = 12;
  overlay->tiles.assign(5, std::vector<int>(5, 1));
  overlay->tiles[0][2] = 0;  // a refused tile on the rim
  Frame();
  auto meshes = Drawn();
  ASSERT_EQ(meshes.size(), 1u);
  const std::vector<Color>& colours = meshes[0]->colors();
  // Of the 25 tiles in the 5 x 5 square, 25 - 4 corners = 21 are drawn, with four vertices to a
  // quad.
  ASSERT_EQ(colours.size(), 21u * 4u);  // 13 full, 8 faded, the 4 corners skipped
  std::map<float, int> byAlpha;
  int red = 0;
  // Steps from quad to quad, so the colour of the first vertex speaks for its whole tile.
  for (size_t i = 0; i < colours.size(); i += 4) {
    ++byAlpha[colours[i].a];
    red += colours[i].r == 1.0f;
  }
  EXPECT_EQ(byAlpha[0.5f], 13);
  EXPECT_EQ(byAlpha[0.25f], 8);
  EXPECT_EQ(red, 1);
  // Quads hug the ground around the tile centre, never under the world's middle height.
  const Vector3 first = meshes[0]->vertices()[0];
  EXPECT_NEAR(first.y, world->Center().y, 1e-4f);

  overlay->isVisible = false;
  Frame();
  EXPECT_TRUE(Drawn().empty());  // the list is still opened and closed, empty
}

TEST_F(OverlayTest, GridOutlinesCountTheirSegments) {
  auto* overlay = camera->AddComponent<City::GridOverlay>();
  overlay->world = world;
  overlay->isVisible = true;
  overlay->start = Vector3(3.2f, 0, 2);
  overlay->stop = Vector3(0, 0, -0.4f);
  overlay->segments = 12;
  struct Case {
    City::GridOverlay::OverlayType type;
    size_t segments;
  };
  for (Case c : {Case{City::GridOverlay::OverlayType::Square, 10}, Case{City::GridOverlay::OverlayType::Cross, 5},
                 Case{City::GridOverlay::OverlayType::Circle, 12}}) {
    overlay->overlayType = c.type;
    Frame();
    auto meshes = Drawn();
    ASSERT_EQ(meshes.size(), 1u);
    // A segment is a pair of vertices, so the square's 10 segments make 20.
    EXPECT_EQ(meshes[0]->vertices().size(), 2 * c.segments) << static_cast<int>(c.type);
    EXPECT_NEAR(meshes[0]->vertices()[0].y, world->GetHeight(0.0f, 0.0f) + 0.2f, 1e-4f);
  }
  // The type is still Circle from the last round of the loop; with zero segments there is no mesh
  // at all.
  overlay->segments = 0;
  Frame();
  EXPECT_TRUE(Drawn().empty());
}
