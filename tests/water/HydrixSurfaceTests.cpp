// The surface and underwater meshes: their shapes, when they are rebuilt,
// and where the underwater box goes.
#include <gtest/gtest.h>

#include "WaterFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "water/hydrix/HydrixSurface.h"
#include "water/hydrix/HydrixUnderwater.h"

using namespace HYDRIX;

TEST(HydrixMeshes, SurfaceAndUnderwaterShapes) {
  struct Case {
    bool edge;
    int vertices, triangles;
  };
  // With 3 x 3 points the sheet has 9 vertices and 2 * 2 * 2 = 8 triangles. The edge adds four
  // sides of 2 x 3 vertices, 24 more, and 4 * 2 * 2 = 16 triangles.
  for (Case c : {Case{true, 33, 24}, Case{false, 9, 8}}) {
    Mesh mesh;
    HydrixSurface::BuildMesh(mesh, 3, 3, Vector3(1, 1, 1), Vector3(0, 0, 0), c.edge);
    EXPECT_EQ(mesh.vertexCount(), c.vertices);
    EXPECT_EQ(mesh.triangles().size(), static_cast<size_t>(3 * c.triangles));
    EXPECT_EQ(mesh.indexFormat(), IndexFormat::UInt32);
    // 1000 more in height so that the lifted surface is not culled.
    EXPECT_FLOAT_EQ(mesh.bounds().size().y, c.edge ? 1001.0f : 1000.0f);
  }
  Mesh box;
  HydrixUnderwater::BuildMesh(box, 1, Vector3(1, 1, 1));
  // Two faces of 3 x 3 points and four sides of 2 x 3 make 18 + 24 vertices, and 2 * 8 + 4 * 4 =
  // 32 triangles.
  EXPECT_EQ(box.vertexCount(), 42);
  EXPECT_EQ(box.triangles().size(), 3u * 32u);
}

TEST(HydrixMeshes, TheUnderwaterBoxSnapsToTheGridInsideIt) {
  struct Case {
    Vector3 observer, corner;
  };
  // On each axis the observer is rounded to the nearest point, less the radius of 1, and kept
  // within 0 to 98 so that the box ends at point 100 at the latest: 50.3 gives 49, 50.7 gives 50,
  // 500 gives 98 and -5 gives 0.
  for (Case c : {Case{Vector3(-5, 3, 50.3f), Vector3(0, 0, 49)}, Case{Vector3(50.7f, 0, 500), Vector3(50, 0, 98)},
                 Case{Vector3(30.2f, 0, 30.6f), Vector3(29, 0, 30)}}) {
    const Vector3 at = HydrixUnderwater::Place(c.observer, 1, Vector3(1, 1, 1), Vector2Int(101, 101), Vector3());
    EXPECT_EQ(at, c.corner) << c.observer.x << ", " << c.observer.z;
  }
}

TEST_F(WaterTest, TheSurfaceRebuildsOnASpacingChangeButNotOnAMove) {
  HydrixSimulation* s = MakeSimulation(9, 9);
  HydrixSurface* surface = HydrixSurface::Create(0, nullptr);
  surface->simulation = s;
  Frame(0.02f);
  // Holding a reference keeps this mesh alive, so a later mesh cannot reuse its address and the
  // comparisons with first stay meaningful.
  std::shared_ptr<Mesh> first = surface->generatedMesh;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->vertexCount(), 81 + 4 * 18);
  EXPECT_EQ(surface->CachedMeshFilter()->sharedMesh(), first);
  s->transform().SetPosition(Vector3(5, 2, 5));
  Frame(0.02f);
  EXPECT_EQ(surface->generatedMesh, first);
  // The same grid at another spacing (the spacing is fixed when a
  // simulation starts).
  HydrixSimulation* wide = MakeSimulation(Vector3(16, 0, 16), 2.0f);
  // 16 / 2 + 1 is again 9 points per side, so the vertex count stays the same and the rebuild
  // shows only in the new mesh object and in pointSize.
  surface->simulation = wide;
  Frame(0.02f);
  ASSERT_NE(surface->generatedMesh, first);
  EXPECT_FLOAT_EQ(surface->pointSize.x, 2.0f);
  EXPECT_EQ(surface->generatedMesh->vertexCount(), first->vertexCount());
  surface->SetEnabled(false);
  EXPECT_EQ(surface->generatedMesh, nullptr);
}

TEST_F(WaterTest, TheUnderwaterBoxRebuildsOnANewRadiusOnly) {
  HydrixSimulation* s = MakeSimulation(101, 101);
  HydrixUnderwater* box = HydrixUnderwater::Create(0, nullptr);
  box->simulation = s;
  GameObject* eye = GameObject::Create("Eye");
  eye->transform().SetPosition(Vector3(-5, 7, 50.3f));
  box->observer = eye;
  Frame(0.02f);
  EXPECT_EQ(box->transform().position(), Vector3(0, 0, 49));
  std::shared_ptr<Mesh> first = box->generatedMesh;
  ASSERT_NE(first, nullptr);
  const int before = first->vertexCount();
  // The box already has radius 1, so nothing is marked for a rebuild. Radius 2 has 5 points per
  // side, which gives 50 + 40 = 90 vertices.
  box->SetTileRadius(1);
  EXPECT_FALSE(box->dirty);
  eye->transform().SetPosition(Vector3(20, 7, 20));
  Frame(0.02f);
  EXPECT_EQ(first->vertexCount(), before);
  box->SetTileRadius(2);
  EXPECT_TRUE(box->dirty);
  Frame(0.02f);
  EXPECT_FALSE(box->dirty);
  EXPECT_EQ(box->generatedMesh->vertexCount(), 2 * 25 + 4 * 10);
}

// Above the water around it the box shows nothing and is not drawn; under
// the surface of any column the lookup can blend, it is.
TEST_F(WaterTest, TheUnderwaterBoxIsDrawnOnlyWhileTheObserverIsUnderTheSurface) {
  HydrixSimulation* s = MakeSimulation(11, 11);
  // The surface stands at 2 + 1 = 3, and at 2 + 3 = 5 in column 6. Fill hands over the present
  // values, so the parameters left unnamed keep theirs.
  FillColumns(*s, [](int x, int, Vector4& a, Vector4&, float& c, Vector4&, Vector4&, Vector4&) {
    a.x = 2.0f;                // the ground
    c = x == 6 ? 3.0f : 1.0f;  // a deeper channel along column 6
  });
  HydrixUnderwater* box = HydrixUnderwater::Create(0, nullptr);
  box->simulation = s;
  GameObject* eye = GameObject::Create("Eye");
  box->observer = eye;
  struct Case {
    Vector3 at;
    bool drawn;
  };
  // An eye at 3.5 is above the level of 3 at x = 2, but at x = 5.5 it is next to column 6 with its
  // surface at 5. At x = -40, outside the grid, 2.5 still counts as under water, in line with the
  // 3 of the edge columns.
  for (Case c : {Case{{2, 7, 2}, false}, Case{{2, 2.5f, 2}, true}, Case{{2, 3.5f, 2}, false},
                 Case{{5.5f, 3.5f, 2}, true}, Case{{-40, 2.5f, 2}, true}}) {
    eye->transform().SetPosition(c.at);
    Frame(0.02f);
    EXPECT_EQ(!box->GetComponent<MeshRenderer>()->forceRenderingOff, c.drawn) << c.at.x << ", " << c.at.y;
  }
}
