// Read-back: slots of the shared buffer, batches answered a frame later
// (or at once without asynchronous read-back), point and area probes,
// triggers, submersion and the buoyancy weights.
#include <cmath>
#include <limits>
#include <ostream>

#include "WaterFixture.h"
#include "engine/io/Log.h"
#include "water/hydrix/HydrixFloat.h"
#include "water/hydrix/HydrixReader.h"
#include "water/hydrix/HydrixSampleArea.h"
#include "water/hydrix/HydrixTrigger.h"
#include "water/records/HydrixSample.h"

using namespace HYDRIX;

namespace {

// Remembers what it was handed.
class Recorder : public Component, public ISampleHandler {
 public:
  // One entry per call, so its size counts the answers and an entry's size the slots read for it.
  std::vector<std::vector<Color>> results;
  void HandleSamples(HydrixSimulation*, const std::vector<Color>& samples) override { results.push_back(samples); }
};

// Ground 1 everywhere, water 2 deep over x >= 5, red water.
void Pond(int x, int, Vector4& a, Vector4&, float& c, Vector4& d, Vector4&, Vector4&) {
  a = Vector4(1.0f, -1.0f, 0, 0);
  // The edge lies between columns 4 and 5, so a probe at x 4.5 gets (0 + 2) / 2 = 1.
  c = x >= 5 ? 2.0f : 0.0f;
  d = Vector4(1, 0, 0, 1);
}

}  // namespace

TEST_F(WaterTest, APointRequestTakesFiveConsecutiveSlots) {
  HydrixSimulation* s = MakeSimulation(11, 11, [](HydrixSimulation& sim) { sim.simulating = false; });
  auto* r = GameObject::Create("R")->AddComponent<Recorder>();
  // 51 requests of five slots fill slots 0 to 254, one short of a full row of 256, so the next two
  // allocations fall on either side of the row's end.
  for (int i = 0; i < 51; ++i) ASSERT_TRUE(HydrixReader::SampleFluid(s, Vector3(1, 0, 1), r));
  EXPECT_EQ(HydrixReader::UsedSlots(), 255);
  // Slot i is texel (i mod 256, i div 256).
  HydrixReader request;
  EXPECT_EQ(request.AllocatePixel(), Vector2Int(255, 0));
  EXPECT_EQ(request.AllocatePixel(), Vector2Int(0, 1));
  EXPECT_EQ(request.Pixels.size(), 2u);
  EXPECT_FALSE(HydrixReader::SampleFluid(nullptr, Vector3(), r));
  EXPECT_FALSE(HydrixReader::SampleFluid(s, Vector3(std::numeric_limits<float>::quiet_NaN(), 0, 0), r));
}

TEST_F(WaterTest, AProbeIsAnsweredAFrameOrMoreLaterAndReadsTheWater) {
  // Not simulating, because the step in Pond's water would otherwise flow and change the depths
  // read here.
  HydrixSimulation* s = MakeSimulation(11, 11, [](HydrixSimulation& sim) { sim.simulating = false; });
  Fill(*s, Pond);
  HydrixSample* probe = HydrixSample::Create(0, nullptr);
  probe->transform().SetPosition(Vector3(8, 2.5f, 3));
  Frame();
  EXPECT_FALSE(probe->Sampled());  // requested at this frame's render
  Frame();
  ASSERT_TRUE(probe->Sampled());
  EXPECT_FLOAT_EQ(probe->GroundHeight(), 1.0f);
  EXPECT_FLOAT_EQ(probe->FluidDepth(), 2.0f);
  EXPECT_FLOAT_EQ(probe->FluidHeight(), 3.0f);
  EXPECT_FLOAT_EQ(probe->WetHeight(), -1.0f);
  EXPECT_EQ(probe->FluidColor(), Color(1, 0, 0, 1));
  EXPECT_EQ(probe->Overlap(), 1.0f);
  EXPECT_NEAR(probe->FluidNormal().y, 1.0f, 1e-6f);
  // The surface is at 3 and the probe at 2.5; 0.75 is the linear share (3 - 2.5 + 1) / 2 for a
  // radius of 1.
  EXPECT_FLOAT_EQ(probe->Submersion(), 0.75f);
  // Between a dry and a wet column the depth is interpolated.
  probe->transform().SetPosition(Vector3(4.5f, 0, 3));
  // More frames than one read takes, since an answer still on its way was asked for at the old
  // position.
  Frames(3);
  EXPECT_FLOAT_EQ(probe->FluidDepth(), 1.0f);
}

TEST_F(WaterTest, WithoutAsynchronousReadBackABatchIsAnsweredInItsFrame) {
  RenderSystem::Of().SetSupportsAsyncReadback(false);
  HydrixSimulation* s = MakeSimulation(11, 11);
  Fill(*s, Pond);
  HydrixSample* probe = HydrixSample::Create(0, nullptr);
  probe->transform().SetPosition(Vector3(8, 0, 3));
  Frame();
  EXPECT_TRUE(probe->Sampled());
  EXPECT_FLOAT_EQ(probe->FluidDepth(), 2.0f);
}

TEST_F(WaterTest, AProbeOverNoSimulationOrAtNoFinitePlaceIsCleared) {
  HydrixSample* probe = HydrixSample::Create(0, nullptr);
  Frames(2);
  EXPECT_FALSE(probe->Sampled());
  HydrixSimulation* s = MakeSimulation(11, 11);
  Fill(*s, Pond);
  // The probe was made before the simulation and stays at the origin; it finds the grid by itself
  // once there is one.
  Frames(2);
  EXPECT_TRUE(probe->Sampled());
  // An infinite position lowers Sampled but leaves the numbers, so a caller has to look at Sampled
  // before relying on GroundHeight.
  probe->transform().SetPosition(Vector3(std::numeric_limits<float>::infinity(), 0, 0));
  Frames(2);
  EXPECT_FALSE(probe->Sampled());
  EXPECT_FLOAT_EQ(probe->GroundHeight(), 1.0f);  // the last values stay
}

TEST_F(WaterTest, AHandlerDestroyedBeforeItsAnswerIsSkipped) {
  HydrixSimulation* s = MakeSimulation(11, 11);
  auto* kept = GameObject::Create("Kept")->AddComponent<Recorder>();
  auto* gone = GameObject::Create("Gone")->AddComponent<Recorder>();
  // The one to be destroyed asks first, so its five slots precede those of the other, which must
  // still be answered.
  ASSERT_TRUE(HydrixReader::SampleFluid(s, Vector3(1, 0, 1), gone));
  ASSERT_TRUE(HydrixReader::SampleFluid(s, Vector3(1, 0, 1), kept));
  kept->SetEnabled(false);
  Object::Destroy(gone->gameObject());
  Frames(3);
  EXPECT_EQ(kept->results.size(), 1u);  // disabled, still called
  EXPECT_EQ(kept->results[0].size(), 5u);
}

TEST_F(WaterTest, AFullBatchRefusesAnAreaWithAWarningAndAPointWaits) {
  HydrixSimulation* s = MakeSimulation(11, 11);
  auto* r = GameObject::Create("R")->AddComponent<Recorder>();
  const RectInt wide{0, 0, 10, 10};
  // Each request takes 10 slots, so 6553 of them use 65530 of the 65536 (256 by 256); a point
  // request of five then leaves one.
  for (int i = 0; i < 6553; ++i) ASSERT_NE(HydrixReader::SampleFluidAreaDepth(s, wide, r, nullptr), nullptr);
  EXPECT_EQ(HydrixReader::UsedSlots(), 65530);
  EXPECT_TRUE(HydrixReader::SampleFluid(s, Vector3(1, 0, 1), r));
  EXPECT_FALSE(HydrixReader::SampleFluid(s, Vector3(1, 0, 1), r));  // 1 slot left: waits
  EXPECT_FALSE(log->ContainsSubstring(LogLevel::Warning, "batch is full"));
  // Where the point request only returned false, an area that does not fit returns null and logs
  // how many slots it asked for and how many are free.
  EXPECT_EQ(HydrixReader::SampleFluidArea(s, wide, nullptr, HydrixChannel::Alpha, Matrix4x4(), Vector4(0, 1, 0, 0), r),
            nullptr);
  EXPECT_TRUE(log->Contains(LogLevel::Warning, "Water read-back batch is full: 10 slots asked, 1 free"));
  EXPECT_EQ(HydrixReader::SampleFluidAreaDepth(s, RectInt{0, 0, 0, 5}, r, nullptr), nullptr);
}

TEST_F(WaterTest, AnAreaProbeSumsItsBoxAndFindsTheDeepestColumn) {
  HydrixSimulation* s = MakeSimulation(11, 11, [](HydrixSimulation& sim) { sim.simulating = false; });
  Fill(*s, [](int x, int z, Vector4& a, Vector4&, float& c, Vector4&, Vector4&, Vector4&) {
    // The surface is at 0.5 + 3 = 3.5 over the deepest column and at 1.5 elsewhere; nothing
    // simulates, so the peak does not level out.
    a.x = 0.5f;
    c = (x == 7 && z == 6) ? 3.0f : 1.0f;
  });
  HydrixSampleArea* area = HydrixSampleArea::Create(0, nullptr);
  area->size = Vector3(4.4f, 0, 4.4f);
  area->check = HydrixSampleArea::CheckType::Manually;
  area->transform().SetPosition(Vector3(6, 0, 5));
  int results = 0;
  area->OnSampled().Add([&](HydrixSampleArea*) { ++results; });
  // Even with Manually the first read happens by itself; later ones need Refresh.
  Frames(3);
  ASSERT_TRUE(area->Sampled());
  EXPECT_EQ(results, 1);
  // Box x 3.8..8.2, z 2.8..7.2: columns 4..8 and rows 3..7 (25, one of 3).
  EXPECT_FLOAT_EQ(area->TotalFluidDepth(), 27.0f);
  // 24 columns of depth 1 and one of 3 give 27, and with columns 1 apart each way the volume is
  // the same number.
  EXPECT_FLOAT_EQ(area->TotalFluidVolume(), 27.0f);
  EXPECT_FLOAT_EQ(area->DeepestFluidDepth(), 3.0f);
  EXPECT_EQ(area->deepestColumn, Vector2Int(7, 6));
  EXPECT_NEAR(area->deepestFluidPosition.y, 3.5f, 1e-5f);
  EXPECT_NEAR(area->deepestGroundPosition.x, 7.0f, 1e-5f);
  // Manually: no further read until Refresh; two Refreshes give one read.
  Frames(3);
  EXPECT_EQ(results, 1);
  area->Refresh();
  area->Refresh();
  Frames(4);
  EXPECT_EQ(results, 2);
}

TEST_F(WaterTest, AnAreaOutsideTheGridStaysPrimed) {
  MakeSimulation(11, 11);
  HydrixSampleArea* area = HydrixSampleArea::Create(0, nullptr);
  area->transform().SetPosition(Vector3(50, 0, 50));
  Frames(3);
  // The box misses the grid, which spans 0 to 10, so no read is made and the first one stays due.
  EXPECT_FALSE(area->Sampled());
  EXPECT_TRUE(area->Primed());
}

TEST_F(WaterTest, TriggersFlipOncePerChange) {
  HydrixSimulation* s = MakeSimulation(11, 11, [](HydrixSimulation& sim) { sim.simulating = false; });
  Fill(*s, Pond);
  HydrixSample* probe = HydrixSample::Create(0, nullptr);
  probe->transform().SetPosition(Vector3(8, 0, 3));
  auto* trigger = probe->gameObject()->AddComponent<HydrixTrigger>();
  trigger->ResetSample();
  trigger->depth = 1.5f;
  int met = 0, unmet = 0;
  trigger->onMet.AddListener([&] { ++met; });
  trigger->onUnmet.AddListener([&] { ++unmet; });
  // Longer than one read takes; the count of 1 shows that the event follows the change and not
  // each read.
  Frames(4);
  EXPECT_EQ(met, 1);
  probe->transform().SetPosition(Vector3(1, 0, 3));
  Frames(4);
  EXPECT_EQ(unmet, 1);
  EXPECT_FALSE(trigger->met);
}

struct SubmersionCase {
  float y, radius, expected;
};
void PrintTo(const SubmersionCase& c, std::ostream* os) { *os << "y " << c.y << " radius " << c.radius; }

class Submersion : public ::testing::TestWithParam<SubmersionCase> {};
TEST_P(Submersion, AtHeight) {
  const SubmersionCase& c = GetParam();
  EXPECT_FLOAT_EQ(HydrixSample::Submersion(0.0f, c.radius, c.y), c.expected);
}
// A sphere of radius 1 at height 1.5 ends 0.5 above the surface and counts 0, one centred on the
// surface counts half, and one at -1.5 is wholly under and counts 1. Radius 0 gives 0 even at -3,
// a case in which a share of the diameter would divide by zero.
INSTANTIATE_TEST_SUITE_P(Table, Submersion,
                         ::testing::Values(SubmersionCase{1.5f, 1, 0}, SubmersionCase{0, 1, 0.5f},
                                           SubmersionCase{-1.5f, 1, 1}, SubmersionCase{-3, 0, 0}));

TEST_F(WaterTest, FloatWeightsFollowTheStrengths) {
  auto* a = GameObject::Create("A")->AddComponent<HydrixSample>();
  auto* b = GameObject::Create("B")->AddComponent<HydrixSample>();
  auto* c = GameObject::Create("C")->AddComponent<HydrixSample>();
  a->strength = 1;
  b->strength = 3;
  c->strength = 0;
  // Each weight is the strength over the sum of 4, in the order of the list: 1 / 4, 3 / 4 and 0.
  const std::vector<float> w = HydrixFloat::Weights({a, b, c});
  EXPECT_FLOAT_EQ(w[0], 0.25f);
  EXPECT_FLOAT_EQ(w[1], 0.75f);
  EXPECT_FLOAT_EQ(w[2], 0.0f);
}
