// The simulation grid: sizing, matrices and pixel rectangles, the step loop
// (update modes, foam steps, OnUpdated), ground casts in chunks, resets.
#include <cmath>
#include <limits>
#include <ostream>

#include "WaterFixture.h"
#include "engine/physics/BoxCollider.h"
#include "water/hydrix/HydrixReplace.h"

using namespace HYDRIX;

struct SizingCase {
  Vector3 size;
  float separation, resolution;
  bool activates;
  int countX;
  float spacing;
};
void PrintTo(const SizingCase& c, std::ostream* os) {
  *os << "size " << c.size.x << " separation " << c.separation << " resolution " << c.resolution;
}

class Sizing : public WaterTest, public ::testing::WithParamInterface<SizingCase> {};

TEST_P(Sizing, CountsAndSpacing) {
  const SizingCase& c = GetParam();
  HydrixSimulation* s =
      MakeSimulation(c.size, c.separation, [&](HydrixSimulation& sim) { sim.resolution = c.resolution; });
  EXPECT_EQ(s->Activated(), c.activates);
  if (!c.activates) return;
  EXPECT_EQ(s->ColumnCount().x, c.countX);
  EXPECT_FLOAT_EQ(s->ColumnSeparation().x, c.spacing);
  EXPECT_EQ(s->CurrentHydrixDataC()->width(), c.countX);
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// Columns stand on both edges, so 1 over 1 gives two. Resolution 4 halves the spacing: 100 / 0.5 =
// 200 spaces and 201 columns. A size of 0.4 is too small for even one space. A size, separation or
// resolution that is not finite, or a separation of 0, leaves the simulation inactive.
INSTANTIATE_TEST_SUITE_P(
    Table, Sizing,
    ::testing::Values(SizingCase{{1, 0, 1}, 1, 1, true, 2, 1.0f}, SizingCase{{0.4f, 0, 0.4f}, 1, 1, false, 0, 0},
                      SizingCase{{100, 0, 100}, 1, 4, true, 201, 0.5f}, SizingCase{{kNaN, 0, 10}, 1, 1, false, 0, 0},
                      SizingCase{{10, 0, 10}, kInf, 1, false, 0, 0}, SizingCase{{10, 0, 10}, 0.0f, 1, false, 0, 0},
                      SizingCase{{10, 0, 10}, 1, kNaN, false, 0, 0}));

TEST_F(WaterTest, TexturesFollowThePrecisions) {
  HydrixSimulation* s = MakeSimulation(Vector3(8, 0, 8), 1.0f, [](HydrixSimulation& sim) {
    sim.precisionA = FloatPrecision::Half;
    sim.precisionC = static_cast<FloatPrecision>(7);
    sim.precisionD = Precision01::Full;
    sim.customData = CustomDataType::One;
  });
  EXPECT_EQ(s->CurrentHydrixDataA()->format(), RenderTextureFormat::RGHalf);
  EXPECT_EQ(s->CurrentHydrixDataB()->format(), RenderTextureFormat::ARGBFloat);
  EXPECT_EQ(s->CurrentHydrixDataC()->format(), RenderTextureFormat::R8);
  EXPECT_EQ(s->CurrentHydrixDataD()->format(), RenderTextureFormat::ARGBFloat);
  EXPECT_EQ(s->CurrentHydrixDataE()->format(), RenderTextureFormat::ARGB32);
  EXPECT_EQ(s->CurrentHydrixDataF()->format(), RenderTextureFormat::RG16);
}

TEST_F(WaterTest, PixelRectangleOfABox) {
  HydrixSimulation* s = MakeSimulation(101, 101);
  Bounds box;
  box.SetMinMax(Vector3(10.2f, 0, 3), Vector3(12.7f, 0, 3));
  // 10.2 to 12.7 touches columns 10 to 13, which are 4; a box without extent in z still covers its
  // one row.
  EXPECT_EQ(s->CalculatePixelRect(box), (RectInt{10, 3, 4, 1}));
  // A box past the grid is clipped to it.
  box.SetMinMax(Vector3(-5, 0, 98), Vector3(2, 0, 120));
  // x from -5 to 2 is cut to columns 0 to 2, z from 98 to 120 to rows 98 to 100.
  EXPECT_EQ(s->CalculatePixelRect(box), (RectInt{0, 98, 3, 3}));
}

TEST_F(WaterTest, OverlapHoldsOnTheBorderAndNotBeyond) {
  HydrixSimulation* s = MakeSimulation(11, 11);
  // 11 columns span 0 to 10 and the border belongs to the grid; the height y plays no part.
  EXPECT_TRUE(s->GetOverlapXZ(Vector3(10, 5, 10)));
  EXPECT_TRUE(s->GetOverlapXZ(Vector3(0, -5, 0)));
  EXPECT_FALSE(s->GetOverlapXZ(Vector3(10.01f, 0, 5)));
  EXPECT_EQ(s->GetOverlapXZ(Vector3(-0.01f, 0, 5), 3.0f), 0.0f);
}

TEST_F(WaterTest, APointBetweenTwoSimulationsIsServedByTheEarlierOne) {
  HydrixSimulation* a = MakeSimulation(11, 11);
  HydrixSimulation* b = MakeSimulation(11, 11);
  b->transform().SetPosition(Vector3(20, 0, 0));
  Frame(0.0f);
  // The grids span 0 to 10 and 20 to 30. 15 is 5 from each and the tie goes to the earlier; 16 is
  // 4 from b and 6 from a. In the last call b is handed in and comes back although the point lies
  // inside a.
  EXPECT_EQ(HydrixSimulation::FindSimulation(Vector3(15, 0, 5), nullptr), a);
  EXPECT_EQ(HydrixSimulation::FindSimulation(Vector3(16, 0, 5), nullptr), b);
  EXPECT_EQ(HydrixSimulation::FindSimulation(Vector3(0, 0, 5), b), b);
}

TEST_F(WaterTest, FoamIsClearedInWholeStepsOf1Over255) {
  float counter = 0.0f;
  const float expected[] = {2, 3, 2, 3, 2, 3};
  for (float n : expected) {
    // 2.55 is added each time: 2 are taken and 0.55 kept, then 3.10 gives 3 and keeps 0.10, and so
    // on, so that no fraction is lost.
    counter += 0.5f * 255.0f * 0.02f;
    EXPECT_FLOAT_EQ(HydrixSimulation::SnapPixel255(counter, 1.0f), n / 255.0f);
  }
  // Less than one whole step clears nothing and stays in the counter.
  counter = 0.5f;
  EXPECT_EQ(HydrixSimulation::SnapPixel255(counter, 1.0f), 0.0f);
  EXPECT_EQ(counter, 0.5f);
}

TEST_F(WaterTest, EveryOtherFrameSplitsAStepOverTwoPhysicsSteps) {
  HydrixSimulation* s = MakeSimulation(9, 9, [](HydrixSimulation& sim) { sim.wetness = true; });
  HydrixManager::EnsureThisComponentExists()->SetUpdateMode(UpdateType::EveryOtherFrame);
  Fill(*s, [](int, int, Vector4& a, Vector4&, float& c, Vector4&, Vector4&, Vector4& f) {
    a.y = 0.5f;  // wet height
    // Water of even depth on even ground does not flow, so the foam falls by clearing alone.
    c = 1.0f;
    f.x = 1.0f;
  });
  int updates = 0;
  s->OnUpdated.Add([&] { ++updates; });
  float foam = 1.0f;
  for (int i = 0; i < 18; ++i) {
    // Holds on to the texture that is current before the step, to see that another one takes its
    // place.
    const auto a = s->CurrentHydrixDataA();
    Steps(1);
    EXPECT_EQ(updates, i + 1);
    // Up after the first half of a step and down after the second, which is when the foam is
    // cleared.
    EXPECT_EQ(s->PartiallyUpdated(), i % 2 == 0);
    // The wetness pass runs every physics step.
    EXPECT_NE(s->CurrentHydrixDataA(), a);
    if (i % 2 == 1) {
      // Two physics steps clear at once: at a clear rate of 0.5 that is 2 x 2.55 = 5.1, of which 5
      // are taken. Nine remainders of 0.1 add up to 0.9, so no extra step falls due within the
      // loop.
      foam -= 5.0f / 255.0f;
      EXPECT_NEAR(s->CurrentHydrixDataF()->texels().Load(4, 4).x, foam, 0.5f / 255.0f) << "transport " << i / 2;
    }
  }
}

TEST_F(WaterTest, ASimulationNotSimulatingRunsNoPassButAnnouncesEachStep) {
  HydrixSimulation* s = MakeSimulation(9, 9, [](HydrixSimulation& sim) { sim.simulating = false; });
  int updates = 0;
  s->OnUpdated.Add([&] { ++updates; });
  // A pass makes another texture current, so the same pointers afterwards mean that none ran.
  const auto b = s->CurrentHydrixDataB(), c = s->CurrentHydrixDataC();
  Steps(3);
  EXPECT_EQ(updates, 3);
  EXPECT_EQ(s->CurrentHydrixDataB(), b);
  EXPECT_EQ(s->CurrentHydrixDataC(), c);
}

TEST_F(WaterTest, OnlyTheFirstManagerSteps) {
  HydrixSimulation* s = MakeSimulation(9, 9);
  HydrixManager* first = HydrixManager::EnsureThisComponentExists();
  auto* second = GameObject::Create("Second")->AddComponent<HydrixManager>();
  // A mode of its own makes the takeover visible: one step in this mode leaves the half-step flag
  // up.
  second->SetUpdateMode(UpdateType::EveryOtherFrame);
  Steps(2);
  EXPECT_FALSE(s->PartiallyUpdated());
  first->SetEnabled(false);
  Steps(1);
  EXPECT_TRUE(s->PartiallyUpdated());  // the second, in its half step
}

TEST_F(WaterTest, GroundChunksAreCastOncePerRenderInFirstDirtiedOrder) {
  HydrixSimulation* s = MakeSimulation(65, 65, [](HydrixSimulation& sim) {
    sim.heightLayers = LayerMask(1);
    sim.tableDepth = 2.0f;
  });
  GameObject* box = GameObject::Create("Ground");
  box->AddComponent<BoxCollider>()->SetSize(Vector3(200, 2, 200));
  box->transform().SetPosition(Vector3(32, 4, 32));
  // A chunk already in the list keeps its place: (1, 1) stays first, the call for the whole ground
  // appends the other eight, and the third call adds nothing.
  s->DirtyGround(Vector2Int(1, 1));
  s->DirtyGround();
  s->DirtyGround(Vector2Int(1, 1));
  // Chunks are 32 wide: 65 columns give 0 to 31, 32 to 63 and 64 alone, hence 3 by 3.
  ASSERT_EQ(s->DirtyChunks().size(), 9u);
  EXPECT_EQ(s->DirtyChunks()[0], Vector2Int(1, 1));
  EXPECT_EQ(s->DirtyChunks()[1], Vector2Int(0, 0));
  EXPECT_EQ(s->DirtyChunks()[8], Vector2Int(2, 2));
  Frame(0.0f);
  const TexelBuffer& a = s->CurrentHydrixDataA()->texels();
  // The box is 2 high around 4, so its top is at 5; the wet height is minus tableDepth.
  EXPECT_FLOAT_EQ(a.Load(40, 40).x, 5.0f);
  EXPECT_FLOAT_EQ(a.Load(40, 40).y, -2.0f);
  EXPECT_FLOAT_EQ(a.Load(10, 10).x, 0.0f);  // not cast yet
  EXPECT_FLOAT_EQ(a.Load(10, 10).y, -2.0f) << "dry, not wet, before its cast";
  Frame(0.0f);
  EXPECT_FLOAT_EQ(s->CurrentHydrixDataA()->texels().Load(10, 10).x, 5.0f);
  // With the two frames above these make nine, one per chunk.
  Frames(7, 0.0f);
  EXPECT_FALSE(s->IsGroundDirty());
  // The last, clipped chunk holds one column per axis.
  EXPECT_FLOAT_EQ(s->CurrentHydrixDataA()->texels().Load(64, 64).x, 5.0f);
  // Nothing hit: the lowest ground.
  box->SetActive(false);
  s->DirtyGround(Vector2Int(0, 0));
  Frame(0.0f);
  EXPECT_FLOAT_EQ(s->CurrentHydrixDataA()->texels().Load(3, 3).x, -100.0f);
}

TEST_F(WaterTest, AResetEmptiesTheWaterAndKeepsTheGround) {
  HydrixSimulation* s = MakeSimulation(9, 9);
  Fill(*s, [](int, int, Vector4& a, Vector4& b, float& c, Vector4& d, Vector4& e, Vector4& f) {
    a = Vector4(3, 1, 0, 0);
    b = Vector4(0.1f, 0.1f, 0.1f, 0.1f);
    c = 2.0f;
    d = Vector4(1, 0, 0, 0.5f);
    e = Vector4(1, 1, 1, 1);
    f = Vector4(1, 0, 0, 0);
  });
  // Only asks for the reset; the textures are emptied in the next frame.
  s->Reset();
  EXPECT_TRUE(s->AwaitingFluidReset());
  Frame(0.0f);
  EXPECT_FALSE(s->AwaitingFluidReset());
  EXPECT_EQ(s->CurrentHydrixDataC()->texels().Load(4, 4).x, 0.0f);
  EXPECT_EQ(s->CurrentHydrixDataB()->texels().Load(4, 4), Vector4(0, 0, 0, 0));
  // The colour goes back to opaque black, so alpha is 1 and not 0.
  EXPECT_EQ(s->CurrentHydrixDataD()->texels().Load(4, 4), Vector4(0, 0, 0, 1));
  EXPECT_EQ(s->CurrentHydrixDataE()->texels().Load(4, 4), Vector4(0, 0, 0, 0));
  EXPECT_EQ(s->CurrentHydrixDataF()->texels().Load(4, 4).x, 0.0f);
  // The ground texture stores two channels, so z and w load as 0 and 1 whatever was filled in.
  EXPECT_EQ(s->CurrentHydrixDataA()->texels().Load(4, 4), Vector4(3, 1, 0, 1));
}

TEST_F(WaterTest, CropCopiesARectangle) {
  HydrixSimulation* s = MakeSimulation(9, 9);
  // The depth spells out its column: 32 is (2, 3), the rectangle's corner, and 45 is (5, 4), its
  // last column and row.
  Fill(*s, [](int x, int z, Vector4&, Vector4&, float& c, Vector4&, Vector4&, Vector4&) { c = x + 10.0f * z; });
  auto crop = HydrixCrop::CropToTemporary(s->CurrentHydrixDataC(), RectInt{2, 3, 4, 2});
  ASSERT_EQ(crop->width(), 4);
  EXPECT_EQ(crop->texels().Load(0, 0).x, 32.0f);
  EXPECT_EQ(crop->texels().Load(3, 1).x, 45.0f);
  RenderTexture::ReleaseTemporary(crop);
}
