/*
 * Checks how closed triangle meshes are cut by planes, first on bare mesh pieces through
 * MeshSplitting::Split and then on scene objects through MeshShatter. The tests that break an
 * object build a block with the fixture's Breakable, seed Random so that the cuts repeat, and
 * receive the pieces through the OnPostSplit event. A handler has to be added before Shatter is
 * called, because the pieces are delivered during that call. The checks then cover shared mass and
 * volume, the smallest pieces allowed, and whether a heap of pieces falls asleep.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/core/Random.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/MeshShatter.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/scene/SceneManager.h"

namespace {

// Hears of a split through the component interface rather than the event, so that a test can
// compare the two. Each call overwrites the list, and its pointers do not own the pieces.
struct SplitListener : Component, IPostSplitListener {
  std::vector<GameObject*> heard;
  void PostSplit(const std::vector<GameObject*>& pieces) override { heard = pieces; }
};

// The cube has sides of 1 and is centred on the origin, so a volume reads directly as a fraction
// of the whole.
MeshPiece CubePiece() { return MeshPiece::FromMesh(*Primitives::GetMesh(PrimitiveType::Cube)); }

}  // namespace

TEST(MeshSplitting, AnAxisPlaneHalvesACubeIntoTwoClosedHalves) {
  MeshPiece front, back;
  // The plane is a point and a normal, and front is the side the normal points to. The cube spans
  // x from -0.5 to 0.5, so a cut at 0.1 leaves 0.5 - 0.1 = 0.4 in front and 0.6 behind.
  MeshSplitting::Split(CubePiece(), Vector3(0.1f, 0, 0), Vector3::right(), front, back);
  EXPECT_NEAR(CubePiece().Volume(), 1.0f, 1e-5f);
  EXPECT_NEAR(front.Volume(), 0.4f, 1e-4f);
  EXPECT_NEAR(back.Volume(), 0.6f, 1e-4f);
  for (const Vector3& p : front.positions) EXPECT_GE(p.x, 0.1f - 1e-5f);
  for (const Vector3& p : back.positions) EXPECT_LE(p.x, 0.1f + 1e-5f);
}

TEST(MeshSplitting, ObliquePlanesKeepTheVolumeAndClosePieces) {
  // A local generator with a fixed seed gives the same three planes on each run and leaves the
  // shared Random state alone.
  RandomGenerator random(7);
  std::vector<MeshPiece> pieces{CubePiece()};
  for (int cut = 0; cut < 3; ++cut) {
    const Vector3 n = random.OnUnitSphere();
    std::vector<MeshPiece> next;
    // Each plane passes through the same point inside the cube and cuts every piece so far. A
    // plane may miss a piece, which leaves one side empty, so empty sides are dropped rather than
    // cut again.
    for (const MeshPiece& p : pieces) {
      MeshPiece f, b;
      MeshSplitting::Split(p, Vector3(0.05f, -0.1f, 0.2f), n, f, b);
      for (MeshPiece* q : {&f, &b})
        if (!q->empty()) next.push_back(*q);
    }
    pieces = next;
  }
  float total = 0.0f;
  for (const MeshPiece& p : pieces) {
    EXPECT_GT(p.Volume(), 0.0f) << "every piece is closed and faces out";
    total += p.Volume();
  }
  // Cutting only shares the volume out, so the sum must stay that of the whole cube. The tolerance
  // is wider than for a single cut because rounding adds up over three rounds.
  EXPECT_NEAR(total, 1.0f, 1e-3f);
  EXPECT_GE(pieces.size(), 4u);
}

TEST(MeshSplitting, APlaneThatMissesLeavesOnePiece) {
  MeshPiece front, back;
  // The cube ends at x = 0.5 and so lies wholly behind a plane at x = 3; it must come out whole in
  // back.
  MeshSplitting::Split(CubePiece(), Vector3(3, 0, 0), Vector3::right(), front, back);
  EXPECT_TRUE(front.empty());
  EXPECT_NEAR(back.Volume(), 1.0f, 1e-5f);
}

class ShatterTest : public PhysicsTest {
 protected:
  // The unit cube scaled to 2 x 4 x 2 and centred at y = 2 spans y from 0 to 4, so it stands
  // exactly on a floor at height 0. The mesh itself keeps its unit size; only the transform
  // carries the scale.
  GameObject* Breakable(int cuts, int limit) {
    GameObject* g = Primitives::Create(PrimitiveType::Cube, "Block");
    g->transform().SetPosition({0, 2, 0});
    g->transform().SetLocalScale({2, 4, 2});
    g->AddComponent<BoxCollider>();
    g->AddComponent<Rigidbody>()->SetMass(8.0f);
    auto* s = g->AddComponent<MeshShatter>();
    s->cuts = cuts;
    s->generationLimit = limit;
    return g;
  }
};

TEST_F(ShatterTest, PiecesReplaceTheObjectShareItsMassAndHearOfTheSplit) {
  Random::InitState(3);
  GameObject* block = Breakable(3, 2);
  auto* listener = block->AddComponent<SplitListener>();
  auto* shatter = block->GetComponent<MeshShatter>();
  // The listener interface is called only on request, while the event is raised without this flag,
  // as the other tests rely on.
  shatter->sendPostSplitMessage = true;
  std::vector<GameObject*> raised;
  shatter->OnPostSplit.Add([&](const std::vector<GameObject*>& p) { raised = p; });
  // A handle can tell that its object has been destroyed, which a plain pointer cannot.
  Handle<GameObject> original(block);

  ASSERT_TRUE(shatter->Shatter({0.2f, 2.5f, 0.1f}));
  ASSERT_GE(raised.size(), 4u);
  // The listener sits on the block itself, so its list has to be read before the next frame, after
  // which the block is gone.
  EXPECT_EQ(listener->heard, raised);
  float mass = 0.0f, volume = 0.0f;
  for (GameObject* piece : raised) {
    // Pieces are one generation past the block, and with a limit of 2 that already makes them the
    // last.
    EXPECT_EQ(piece->GetComponent<MeshShatter>()->generation, 2);
    EXPECT_TRUE(piece->GetComponent<MeshShatter>()->IsLastGeneration());
    auto* collider = piece->GetComponent<MeshCollider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_TRUE(collider->convex());
    // The block's box collider is still present on each piece but switched off, as the convex mesh
    // collider now gives the shape.
    EXPECT_FALSE(piece->GetComponent<BoxCollider>()->enabled());
    mass += piece->GetComponent<Rigidbody>()->mass();
    // Measured on the unscaled mesh, so the volumes add up to 1 and not to the block's 2 * 4 * 2 =
    // 16 in the world.
    volume += MeshPiece::FromMesh(*piece->GetComponent<MeshFilter>()->sharedMesh()).Volume();
  }
  EXPECT_NEAR(mass, 8.0f, 1e-3f);
  EXPECT_NEAR(volume, 1.0f, 1e-3f) << "pieces keep the object's local space";
  Frame();
  EXPECT_FALSE(original.IsAlive());

  // The last generation does not break again.
  EXPECT_FALSE(raised[0]->GetComponent<MeshShatter>()->Shatter(raised[0]->transform().position()));
  Steps(20);
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
}

TEST_F(ShatterTest, OneCutGivesTwoPiecesAndTheSameSeedBreaksAlike) {
  auto run = [&] {
    // Seeded inside the lambda because the two Shatter calls below advance the shared state;
    // without this the second run would start from different numbers.
    Random::InitState(11);
    GameObject* block = Breakable(1, 3);
    std::vector<GameObject*> pieces;
    block->GetComponent<MeshShatter>()->OnPostSplit.Add([&](const std::vector<GameObject*>& p) { pieces = p; });
    block->GetComponent<MeshShatter>()->Shatter({0, 2, 0});
    std::vector<Vector3> first;
    // One vertex of each piece serves as its fingerprint, copied out before pieces[0] is itself
    // broken below.
    for (GameObject* p : pieces) first.push_back(p->GetComponent<MeshFilter>()->sharedMesh()->vertices().front());
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this lambda returns a
    // vector.
    EXPECT_EQ(pieces.size(), 2u);
    // Generation 2 of 3 may break once more.
    EXPECT_TRUE(pieces[0]->GetComponent<MeshShatter>()->Shatter(pieces[0]->transform().position()));
    return first;
  };
  const auto a = run();
  const auto b = run();
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]);
}

TEST_F(ShatterTest, WithoutAMeshNothingBreaks) {
  GameObject* g = Box({0, 0, 0});
  auto* s = g->AddComponent<MeshShatter>();
  EXPECT_FALSE(s->Shatter({0, 0, 0}));
  // A frame passes first, so that a destruction still pending would have taken effect by the time
  // the component is looked for.
  Frame();
  EXPECT_NE(FindFirstObjectOfType<MeshShatter>(), nullptr);
}

TEST_F(ShatterTest, AuthoredPrimitiveAndColour) {
  GameObject* g = GameObject::Create("Authored");
  auto* f = g->AddComponent<MeshFilter>();
  f->SetPrimitive(PrimitiveType::Cube);
  EXPECT_EQ(f->primitive(), PrimitiveType::Cube);
  auto* r = g->AddComponent<MeshRenderer>();
  r->SetColor(Color(0.5f, 0.25f, 1, 1));
  EXPECT_EQ(r->color(), Color(0.5f, 0.25f, 1, 1));
  EXPECT_EQ(Reflect::Registry::FindByName("MeshFilter") != nullptr, true);
}

TEST_F(ShatterTest, AMeshColliderWithoutAMeshOnABodyTakesNoPartAndCrashesNothing) {
  GameObject* g = Box({0, 3, 0}, Vector3::one(), true, "Body");
  GameObject* child = GameObject::CreateChild("Empty", *g);
  child->AddComponent<MeshCollider>()->SetConvex(true);
  Floor();
  Steps(30);
  // The body must still fall: an empty collider on a child may neither hold it up nor take it out
  // of the simulation.
  EXPECT_LT(g->transform().position().y, 3.0f);
  // The collider gets its shape while the body is already moving, so the body has to take up a new
  // child shape in mid-run.
  child->GetComponent<MeshCollider>()->SetPrimitive(PrimitiveType::Cube);
  Steps(30);
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
}

// Planes through a point near a corner meet the corner's edges right at
// it; no piece may be left as a bare point (a hull of only the collision
// margin, which rolls about forever).
TEST_F(ShatterTest, NoPieceIsABarePoint) {
  Random::InitState(1);
  GameObject* block = Breakable(4, 2);
  std::vector<GameObject*> pieces;
  block->GetComponent<MeshShatter>()->OnPostSplit.Add([&](const std::vector<GameObject*>& p) { pieces = p; });
  // The block's nearest corner is (1, 4, 1). In the mesh's own space the point is (0.45, 0.45,
  // 0.45), only 0.05 from three faces, which is where tiny leftovers arise.
  ASSERT_TRUE(block->GetComponent<MeshShatter>()->Shatter({0.9f, 3.8f, 0.9f}));
  ASSERT_GE(pieces.size(), 4u);
  float mass = 0.0f;
  for (GameObject* piece : pieces) {
    auto mesh = piece->GetComponent<MeshFilter>()->sharedMesh();
    const Vector3 size = mesh->bounds().size();
    // Only the longest side is tested, so a thin or narrow piece passes and just one that is tiny
    // in all three directions fails.
    EXPECT_GT(std::max(size.x, std::max(size.y, size.z)), 1e-3f) << piece->name();
    mass += piece->GetComponent<Rigidbody>()->mass();
  }
  EXPECT_NEAR(mass, 8.0f, 1e-3f) << "the dropped points take no mass with them";
}

// Planes through one point that meet at a small angle leave a flake between
// them, thinner than a collision margin and a ten-thousandth of the mass of
// its neighbours: it spins between them and keeps their heap awake. Such a
// flake is no piece.
TEST_F(ShatterTest, NoPieceIsAFlake) {
  Random::InitState(7);  // two of its three planes meet at a small angle
  GameObject* block = Breakable(3, 2);
  std::vector<GameObject*> pieces;
  block->GetComponent<MeshShatter>()->OnPostSplit.Add([&](const std::vector<GameObject*>& p) { pieces = p; });
  ASSERT_TRUE(block->GetComponent<MeshShatter>()->Shatter({0, 2, 0}));
  ASSERT_GE(pieces.size(), 4u);
  float mass = 0.0f;
  for (GameObject* piece : pieces) {
    const MeshPiece mesh = MeshPiece::FromMesh(*piece->GetComponent<MeshFilter>()->sharedMesh());
    double area = 0.0;
    for (const auto& s : mesh.subMeshes)
      for (size_t t = 0; t + 2 < s.size(); t += 3) {
        // Scaled by hand to the block's world size; position and rotation are left out since they
        // do not change an area.
        auto world = [&](uint32_t i) { return Vector3::Scale(mesh.positions[i], {2, 4, 2}); };
        area += 0.5 * Vector3::Cross(world(s[t + 1]) - world(s[t]), world(s[t + 2]) - world(s[t])).magnitude();
      }
    // A flat slab of face area A and thickness t has volume A * t and surface of about 2 * A, so t
    // is 2 * volume / surface. The factor 16 is the scale 2 * 4 * 2 applied to the mesh volume.
    // The unbroken block would give 2 * 16 / 40 = 0.8.
    const double thickness = 2.0 * mesh.Volume() * 16.0 / area;
    EXPECT_GT(thickness, 0.02) << piece->name() << ": a two-hundredth of the block's height";
    mass += piece->GetComponent<Rigidbody>()->mass();
  }
  EXPECT_NEAR(mass, 8.0f, 1e-3f) << "a dropped flake takes no mass with it";
}

// The pieces of a block broken where it stands come to rest and sleep, on a
// box floor and on a flat height field (where each piece's face rests across
// the field's triangles).
class ShatterHeapTest : public ShatterTest, public ::testing::WithParamInterface<std::tuple<int, bool>> {};

TEST_P(ShatterHeapTest, ABrokenBlocksHeapSettlesAndSleeps) {
  const auto [seed, heightField] = GetParam();
  Random::InitState(seed);
  // The field has 33 vertices over 64 units, so cells are 2 wide and, from -32, a vertex lies at
  // the origin under the middle of the block.
  if (heightField)
    Terrain(33, {64, 10, 64}, [](int, int) { return 0.0f; }, {-32, 0, -32});
  else
    Floor();
  GameObject* block = Breakable(3, 2);
  std::vector<GameObject*> pieces;
  block->GetComponent<MeshShatter>()->OnPostSplit.Add([&](const std::vector<GameObject*>& p) { pieces = p; });
  // The block settles first, so the break starts from rest and at the place where the block really
  // stands.
  Steps(50);
  ASSERT_TRUE(block->GetComponent<MeshShatter>()->Shatter(block->transform().position()));
  Steps(1000);
  for (GameObject* piece : pieces) EXPECT_TRUE(piece->GetComponent<Rigidbody>()->IsSleeping()) << piece->name();
}

// Range leaves out its end, so seeds 1 to 5 run on both grounds, ten tests in all.
INSTANTIATE_TEST_SUITE_P(Seeds, ShatterHeapTest, ::testing::Combine(::testing::Range(1, 6), ::testing::Bool()));
