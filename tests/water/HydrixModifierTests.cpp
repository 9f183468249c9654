// Modifiers: when they stamp and with what weight, what each family does
// to the water, measured stamps and the reservoir, the speed weighting.
#include <cmath>
#include <vector>

#include "WaterFixture.h"
#include "engine/core/Transform.h"
#include "engine/data/Json.h"
#include "engine/data/SceneFile.h"
#include "engine/io/Log.h"
#include "engine/render/Texture2D.h"
#include "water/hydrix/HydrixContainer.h"
#include "water/hydrix/HydrixModifier.h"
#include "water/hydrix/HydrixModifierSpeed.h"
#include "water/hydrix/HydrixReader.h"

using namespace HYDRIX;

namespace {

// Flat ground at 0, dry, unless told otherwise.
void Dry(int, int, Vector4& a, Vector4& b, float& c, Vector4& d, Vector4& e, Vector4& f) {
  a = Vector4(0.0f, -1.0f, 0, 0);
  b = Vector4(0, 0, 0, 0);
  c = 0.0f;
  d = Vector4(0, 0, 0, 1);
  e = Vector4(0, 0, 0, 0);
  f = Vector4(0, 0, 0, 0);
}

// Bumpy ground from -3 to 3 with an island; some water and motion.
void Lively(int x, int z, Vector4& a, Vector4& b, float& c, Vector4& d, Vector4& e, Vector4& f) {
  const float g = 3.0f * std::sin(0.7f * static_cast<float>(x)) * std::cos(0.45f * static_cast<float>(z));
  a = Vector4(g, -1.0f, 0, 0);
  // Puts the surface at 0.5 wherever the ground is lower: ground at -2 gets 2.5 of water, ground
  // at 1 stays dry. Tests below choose their box tops around this 0.5.
  c = std::max(0.0f, 0.5f - g);
  // Scaled by the depth, so a dry column carries no motion.
  b = Vector4(0.01f * c, 0.02f * c, 0.0f, 0.005f * c);
  d = Vector4(0.2f, 0.4f, 0.6f, 1.0f);
  e = Vector4(0.0f, 0.5f, 0.0f, 0.1f);
  f = Vector4(0.2f, 0, 0, 0);
}

}  // namespace

// Gives each test one still, dry grid and one modifier that stamps when told. ApplyNow changes the
// water at once, so its result can be read on the next line; Invoke and the other apply types act
// during a Frame. The weights handed to onApplied collect in applied.
class ModifierTest : public WaterTest {
 protected:
  // An 11 x 11 grid over (0..10, 0..10), still, and a 4 x 4 box over its middle.
  void SetUp() override {
    WaterTest::SetUp();
    // Not simulating, so stamps are the sole change to the water and depths can be compared
    // exactly.
    sim = MakeSimulation(11, 11, [](HydrixSimulation& s) { s.simulating = false; });
    Fill(*sim, Dry);
    modifier = HydrixModifier::Create(0, nullptr, Vector3(5, 0, 5), Quaternion::identity(), Vector3::one());
    // Centred on (5, 5), the box covers columns 3 to 7 both ways, edges included: 25 columns. The
    // expected totals below build on that count.
    modifier->size = Vector3(4, 0, 4);
    modifier->mode = ModeType::AddFluid;
    modifier->apply = ApplyType::Manually;
    modifier->onApplied.AddListener([this](float w) { applied.push_back(w); });
  }
  float Depth(int x, int z) const { return sim->CurrentHydrixDataC()->texels().Load(x, z).x; }
  // Indexes the textures A to F as 0 to 5; 2 holds the depths and 5 the foam. It returns a
  // reference into the live texture, so a test that compares over time must copy it.
  const TexelBuffer& Texels(int i) const {
    const std::shared_ptr<RenderTexture>* t[6] = {&sim->CurrentHydrixDataA(), &sim->CurrentHydrixDataB(),
                                                  &sim->CurrentHydrixDataC(), &sim->CurrentHydrixDataD(),
                                                  &sim->CurrentHydrixDataE(), &sim->CurrentHydrixDataF()};
    return (*t[i])->texels();
  }

  HydrixSimulation* sim = nullptr;
  HydrixModifier* modifier = nullptr;
  std::vector<float> applied;
};

TEST_F(ModifierTest, AContinuousModifierStampsTheTimeSinceItsLastStampTimesItsStrength) {
  modifier->apply = ApplyType::Continuously;
  modifier->strength = 2.0f;
  Frame(0.016f);
  Frame(0.017f);
  ASSERT_EQ(applied.size(), 2u);
  // onApplied carries the time alone, without the strength of 2; the strength shows up in the
  // depth.
  EXPECT_FLOAT_EQ(applied[0], 0.016f);
  EXPECT_FLOAT_EQ(applied[1], 0.017f);
  // Columns inside the box got 2 x 0.033; those outside nothing.
  EXPECT_NEAR(Depth(5, 5), 0.066f, 1e-6f);
  // A corner column on the edge of the box, which counts as inside; column 2 is the first one
  // outside.
  EXPECT_NEAR(Depth(3, 7), 0.066f, 1e-6f);
  EXPECT_EQ(Depth(2, 5), 0.0f);
  EXPECT_EQ(Depth(5, 8), 0.0f);
}

TEST_F(ModifierTest, TwoInvokesBeforeARenderCallbackGiveOneStampWithTheSecondWeight) {
  modifier->Invoke(0.5f);
  // Replaces the waiting weight rather than adding to it, so the stamp is 0.25 and not 0.75. The
  // second frame shows that an invoke is used up by its stamp.
  modifier->Invoke(0.25f);
  Frame();
  Frame();
  ASSERT_EQ(applied.size(), 1u);
  EXPECT_EQ(applied[0], 0.25f);
  EXPECT_FLOAT_EQ(Depth(5, 5), 0.25f);
}

TEST_F(ModifierTest, InvokeOnAnotherApplyTypeLogsAndChangesNothing) {
  modifier->apply = ApplyType::Once;
  modifier->multiplier = 0.0f;
  modifier->Invoke(3.0f);
  EXPECT_EQ(modifier->multiplier, 0.0f);
  EXPECT_TRUE(log->Contains(LogLevel::Error, "Called Invoke on Modifier HydrixModifier but Apply type is Once"));
}

TEST_F(ModifierTest, AOnceModifierStampsOnceWithWeightOneAfterEachEnabling) {
  // Switched off before the type changes, since a Once modifier is armed by being enabled.
  modifier->SetEnabled(false);
  modifier->apply = ApplyType::Once;
  // A weight of 0 left here must not be used: each enabling stamps with 1.
  modifier->multiplier = 0.0f;
  modifier->SetEnabled(true);
  Frames(3);
  modifier->SetEnabled(false);
  Frame();
  modifier->SetEnabled(true);
  Frames(2);
  EXPECT_EQ(applied, (std::vector<float>{1.0f, 1.0f}));
  EXPECT_FLOAT_EQ(Depth(5, 5), 2.0f);
}

TEST_F(ModifierTest, StrengthZeroStampsNothingRaisesNothingAndDropsTheTime) {
  modifier->apply = ApplyType::Continuously;
  modifier->strength = 0.0f;
  // 0.06 seconds pass at strength 0. Had they been kept, the first real stamp would weigh 0.07
  // instead of 0.01.
  Frames(3, 0.02f);
  EXPECT_TRUE(applied.empty());
  EXPECT_EQ(Depth(5, 5), 0.0f);
  modifier->strength = 1.0f;
  Frame(0.01f);
  ASSERT_EQ(applied.size(), 1u);
  EXPECT_FLOAT_EQ(applied[0], 0.01f);
}

TEST_F(ModifierTest, NonFiniteWeightsStampNothing) {
  for (float bad : {std::nanf(""), INFINITY}) {
    // Each bad value is tried on both sides of the product, first as strength, then as weight,
    // with the other side valid.
    modifier->strength = bad;
    modifier->ApplyNow(1.0f);
    modifier->strength = 1.0f;
    modifier->ApplyNow(bad);
  }
  EXPECT_TRUE(applied.empty());
  EXPECT_EQ(Depth(5, 5), 0.0f);
}

TEST_F(ModifierTest, ABoxOverNoColumnOrAnUnknownModeStampsNothingButRaisesOnApplied) {
  modifier->transform().SetPosition(Vector3(500, 0, 500));
  modifier->ApplyNow(1.0f);
  modifier->transform().SetPosition(Vector3(5, 0, 5));
  modifier->mode = static_cast<ModeType>(99);
  modifier->ApplyNow(1.0f);
  // Both calls count as applied although no texel changed, unlike a zero strength or a non-finite
  // value, which raises nothing.
  EXPECT_EQ(applied.size(), 2u);
  EXPECT_EQ(TotalDepth(*sim), 0.0);
}

TEST_F(ModifierTest, AddFoamMaxStampsAtItsStrengthWhateverTheWeight) {
  modifier->mode = ModeType::AddFoamMax;
  modifier->strength = 0.4f;
  // Multiplied by the weight, this would store 0.02 instead of 0.4.
  modifier->ApplyNow(0.05f);
  EXPECT_EQ(Texels(5).Load(5, 5).x, TexelBuffer::QuantizeUNorm8(0.4f));
  modifier->mode = ModeType::AddFoam;
  modifier->ApplyNow(0.5f);  // + 0.2
  // The texture keeps 8 bits per channel, so the 0.2 (0.4 x 0.5) is added to the already rounded
  // 0.4 and the sum is rounded again.
  EXPECT_EQ(Texels(5).Load(5, 5).x, TexelBuffer::QuantizeUNorm8(TexelBuffer::QuantizeUNorm8(0.4f) + 0.2f));
}

// Every family leaves the texels outside its rectangle bit-identical, and
// only add and remove stamps change a depth.
TEST_F(ModifierTest, EveryModeChangesOnlyItsTexturesInsideItsRectangle) {
  const ModeType modes[] = {ModeType::AddFluid,         ModeType::AddFluidClip,         ModeType::AddFluidClipInv,
                            ModeType::AddFluidBelow,    ModeType::RemoveFluid,          ModeType::RemoveFluidClip,
                            ModeType::RemoveFluidAbove, ModeType::RemoveFluidAboveClip, ModeType::AddForce,
                            ModeType::AddForceUniform,  ModeType::DampenForce,          ModeType::AddFoam,
                            ModeType::AddFoamMax,       ModeType::RemoveFoam,           ModeType::ChangeColor,
                            ModeType::ChangeESMV,       ModeType::RangeAddForce,        ModeType::RangeAddForceUniform,
                            ModeType::RangeDampenForce, ModeType::RangeAddFoam,         ModeType::RangeAddFoamMax,
                            ModeType::RangeRemoveFoam,  ModeType::RangeChangeColor,     ModeType::RangeChangeESMV};
  modifier->color = Color(1, 0, 0, 1);
  modifier->esmv = Vector4(1, 1, 1, 1);
  modifier->heightMin = -5.0f;
  modifier->heightMax = 5.0f;
  // A mask from 0 on the box's left to 1 on its right, for the clipped inverse.
  auto ramp = std::make_shared<Texture2D>(2, 1, TextureFormat::RGBA32, false);
  ramp->SetPixel(0, 0, Color(1, 1, 1, 0));
  ramp->SetPixel(1, 0, Color(1, 1, 1, 1));
  ramp->Apply();
  for (ModeType mode : modes) {
    // Refilled per mode, so no mode works on what the one before left.
    Fill(*sim, Lively);
    const Reference::State before = Snapshot(*sim);
    modifier->mode = mode;
    modifier->shape = mode == ModeType::AddFluidClipInv ? ramp : nullptr;
    // Lowering towards the box top needs a top below the surface.
    const bool above = mode == ModeType::RemoveFluidAbove || mode == ModeType::RemoveFluidAboveClip;
    // The surface stands at 0.5, so a top at 0.3 leaves 0.2 to lower. With the usual 5 no water
    // would stand above the box and the mode would change nothing.
    modifier->heightMax = above ? 0.3f : 5.0f;
    modifier->strength = 0.7f;
    modifier->ApplyNow(1.0f);
    const Reference::State after = Snapshot(*sim);
    const TexelBuffer* was[6] = {&before.a, &before.b, &before.c, &before.d, &before.e, &before.f};
    const TexelBuffer* now[6] = {&after.a, &after.b, &after.c, &after.d, &after.e, &after.f};
    bool changedInside = false;
    for (int t = 0; t < 6; ++t)
      for (int z = 0; z < 11; ++z)
        for (int x = 0; x < 11; ++x) {
          const Vector4 p = was[t]->Load(x, z), q = now[t]->Load(x, z);
          // Compared as bytes, which also catches a change from 0 to -0 that == would miss.
          const bool same = std::memcmp(&p, &q, sizeof p) == 0;
          const bool inside = x >= 3 && x <= 7 && z >= 3 && z <= 7;
          // Two rules in one: outside the box nothing may change in any texture, and inside it the
          // depths may change only for modes that add or remove fluid.
          if (!inside || (t == 2 && !HydrixModifier::AddsFluid(mode) && !HydrixModifier::RemovesFluid(mode))) {
            ASSERT_TRUE(same) << Reflect::EnumName(mode) << " texture " << t << " at " << x << ", " << z;
          }
          // Without this, a mode that does nothing would pass.
          changedInside = changedInside || !same;
          if (t == 2) {
            ASSERT_GE(q.x, 0.0f) << Reflect::EnumName(mode);
          }
        }
    EXPECT_TRUE(changedInside) << Reflect::EnumName(mode);
  }
}

TEST_F(ModifierTest, RemovingMoreThanThereIsEmptiesTheColumnsAndNoMore) {
  Fill(*sim, Lively);
  modifier->mode = ModeType::RemoveFluid;
  // The deepest column holds at most 3.5, so this would take every column far below 0 if the
  // removal were not limited.
  modifier->strength = 1000.0f;
  modifier->ApplyNow(1.0f);
  for (int z = 3; z <= 7; ++z)
    for (int x = 3; x <= 7; ++x) EXPECT_EQ(Depth(x, z), 0.0f);
}

TEST_F(ModifierTest, TheFillToTheWaterLineLevelsEveryLowColumnAtTheBoxTopAndStaysStill) {
  sim->simulating = true;
  Fill(*sim, [](int x, int z, Vector4& a, Vector4& b, float& c, Vector4& d, Vector4& e, Vector4& f) {
    Lively(x, z, a, b, c, d, e, f);
    // The lake must start without motion; what Lively sets would move it during the steps.
    b = Vector4(0, 0, 0, 0);
    c = 0.0f;
  });
  // A box over the whole grid whose top is at height 0.8.
  modifier->size = Vector3(12, 0, 12);
  modifier->heightMin = -10.0f;
  modifier->heightMax = 0.8f;
  modifier->mode = ModeType::AddFluidBelow;
  modifier->strength = 1000.0f;
  modifier->ApplyNow(1.0f);
  for (int z = 0; z < 11; ++z)
    for (int x = 0; x < 11; ++x) {
      const float g = Texels(0).Load(x, z).x;
      // Ground at -1 has to receive 1.8 to reach 0.8; ground at or above 0.8 receives nothing.
      if (g < 0.8f)
        EXPECT_NEAR(g + Depth(x, z), 0.8f, 1e-6f) << x << ", " << z;
      else
        EXPECT_EQ(Depth(x, z), 0.0f) << x << ", " << z;
    }
  const TexelBuffer lake = Texels(2);
  Steps(50);
  // A level surface with no motion gives no flow, so 50 steps may not alter one bit of depth.
  EXPECT_TRUE(Same(lake, Texels(2)));
}

TEST_F(ModifierTest, AStampGivesTheSameBitsWithAnyThreadSplit) {
  auto run = [&](int threads, int rows) {
    RenderSystem::Of().kernelSchedule() = KernelSchedule{threads, rows};
    Fill(*sim, Lively);
    modifier->size = Vector3(10, 0, 10);
    for (ModeType mode : {ModeType::AddFluid, ModeType::AddForceUniform, ModeType::ChangeColor}) {
      modifier->mode = mode;
      modifier->ApplyNow(0.3f);
    }
    return Snapshot(*sim);
  };
  // One thread takes all 11 rows as a single piece, then five threads take them row by row.
  const Reference::State one = run(1, 11);
  const Reference::State many = run(5, 1);
  EXPECT_TRUE(Same(one.b, many.b));
  EXPECT_TRUE(Same(one.c, many.c));
  EXPECT_TRUE(Same(one.d, many.d));
}

TEST_F(ModifierTest, AMeasuredStampReportsWhatItChangedAndTheReservoirPaysForIt) {
  auto* container = GameObject::Create("Tank")->AddComponent<HydrixContainer>();
  container->volume = 30.0f;
  auto* link = modifier->gameObject()->AddComponent<HydrixModifierContainer>();
  link->container = container;
  modifier->monitorFluidDepth = true;
  float depthDelta = 0.0f, volumeDelta = 0.0f;
  HydrixSimulation* reported = nullptr;
  modifier->onFluidDepthDelta.withSimulation.Add([&](HydrixSimulation* s, float d) {
    reported = s;
    depthDelta += d;
  });
  modifier->onFluidVolumeDelta.AddListener([&](float v) { volumeDelta += v; });
  modifier->strength = 0.5f;
  modifier->ApplyNow(1.0f);
  const double added = TotalDepth(*sim);
  // The measured change arrives within a few frames of the stamp, while the depth itself can be
  // read at once.
  Frames(3);
  EXPECT_EQ(reported, sim);
  EXPECT_NEAR(depthDelta, added, 1e-5);
  EXPECT_NEAR(depthDelta, 25 * 0.5, 1e-5);
  EXPECT_FLOAT_EQ(volumeDelta, depthDelta * sim->VolumePerColumn());
  // With one unit of volume per unit of depth, the tank goes from 30 to 17.5.
  EXPECT_NEAR(container->volume, 30.0f - 12.5f, 1e-4f);
  // An emptied reservoir switches the add-fluid modifier off.
  modifier->ApplyNow(2.0f);
  Frames(4);
  EXPECT_LE(container->volume, 0.0f);
  EXPECT_FALSE(modifier->enabled());
}

TEST_F(ModifierTest, AReservoirRaisesItsEventsOnlyOnRealChanges) {
  auto* c = GameObject::Create("Tank")->AddComponent<HydrixContainer>();
  std::vector<float> volumes, shares;
  c->onVolume.AddListener([&](float v) { volumes.push_back(v); });
  c->onVolume01.AddListener([&](float v) { shares.push_back(v); });
  c->SetVolume(0.0f);  // no change
  c->AddVolume(25.0f);
  c->SetVolume(25.0f);
  // Moves the volume to 40 without an event, so the removal below starts from 40: 40 - 100 would
  // be -60, and the clamp holds it at 0.
  c->SetVolumeQuietly(40.0f);
  c->SetClamp(true);
  c->RemoveVolume(100.0f);  // clamped to 0
  EXPECT_EQ(volumes, (std::vector<float>{25.0f, 0.0f}));
  EXPECT_EQ(shares, (std::vector<float>{0.25f, 0.0f}));
  // A tank without capacity reports a share of 0 instead of dividing by zero.
  c->capacity = 0.0f;
  EXPECT_EQ(c->Volume01(), 0.0f);
}

TEST_F(ModifierTest, TheReservoirLinkEnablesRemoveModesWhileBelowCapacity) {
  auto* c = GameObject::Create("Tank")->AddComponent<HydrixContainer>();
  c->volume = 100.0f;
  auto* link = modifier->gameObject()->AddComponent<HydrixModifierContainer>();
  modifier->mode = ModeType::RemoveFluid;
  // The link sets the modifier's state during a frame, so each change to the tank needs a Frame
  // before the check.
  Frame();
  EXPECT_FALSE(modifier->enabled());  // no reservoir
  link->container = c;
  Frame();
  EXPECT_FALSE(modifier->enabled());  // full
  c->SetVolume(99.0f);
  Frame();
  EXPECT_TRUE(modifier->enabled());
  modifier->mode = ModeType::AddForce;  // other modes are left alone
  modifier->SetEnabled(false);
  Frame();
  EXPECT_FALSE(modifier->enabled());
}

TEST_F(ModifierTest, TheCompanionsBringTheirModifier) {
  auto* a = GameObject::Create("A");
  a->AddComponent<HydrixModifierContainer>();
  EXPECT_NE(a->GetComponent<HydrixModifier>(), nullptr);
  auto* b = GameObject::Create("B");
  b->AddComponent<HydrixModifierSpeed>();
  EXPECT_EQ(b->GetComponents<HydrixModifier>().size(), 1u);
}

TEST_F(ModifierTest, SpeedWeightsTheStrengthAndTurnsAUniformForceAlongTheMotion) {
  auto* speed = modifier->gameObject()->AddComponent<HydrixModifierSpeed>();
  speed->rotation = RotationType::WorldDelta;
  modifier->mode = ModeType::AddForceUniform;
  Frame(0.02f);  // at rest
  EXPECT_EQ(modifier->strength, 0.0f);
  // 0.1 units in 0.02 seconds is a speed of 5, which gives half strength. Motion along +X gives an
  // angle of 90, so angles are measured from +Z.
  modifier->transform().SetPosition(modifier->transform().position() + Vector3(0.1f, 0, 0));
  Frame(0.02f);
  EXPECT_NEAR(speed->Speed(), 5.0f, 1e-4f);
  EXPECT_NEAR(modifier->strength, 0.5f, 1e-5f);
  EXPECT_NEAR(modifier->angle, 90.0f, 1e-4f);
  // 1 unit in 0.02 seconds is a speed of 50, past the speed of full strength.
  modifier->transform().SetPosition(modifier->transform().position() + Vector3(0, 0, 1.0f));
  Frame(0.02f);
  EXPECT_EQ(modifier->strength, 1.0f);                           // clamped at speedMax
  EXPECT_NEAR(std::fmod(modifier->angle, 360.0f), 0.0f, 1e-4f);  // along +Z
}

TEST_F(ModifierTest, TheMeasuredDeltaIsTheChangeOfTheTotalDepth) {
  modifier->monitorFluidDepth = true;
  double reported = 0.0;
  modifier->onFluidDepthDelta.AddListener([&](float d) { reported += d; });
  for (ModeType mode :
       {ModeType::AddFluid, ModeType::RemoveFluid, ModeType::AddFluidBelow, ModeType::RemoveFluidAbove}) {
    Fill(*sim, Lively);
    modifier->mode = mode;
    modifier->strength = 0.3f;
    // Lively water stands at 0.5: a top above it to fill to, below it to lower to.
    modifier->heightMax = mode == ModeType::AddFluidBelow ? 0.7f : 0.4f;
    reported = 0.0;
    const double before = TotalDepth(*sim);
    modifier->ApplyNow(1.0f);
    const double after = TotalDepth(*sim);
    Frames(3);
    // A stamp that changed nothing could report 0 and match without proving anything.
    EXPECT_NE(after, before) << Reflect::EnumName(mode);
    // The tolerance grows with the total, since rounding in float sums grows with their size.
    EXPECT_NEAR(reported, after - before, 1e-5 * std::max(1.0, std::fabs(after))) << Reflect::EnumName(mode);
  }
}

TEST_F(ModifierTest, AModifierStraddlingTwoSimulationsStampsAndMeasuresEachInListOrder) {
  HydrixSimulation* east = MakeSimulation(11, 11, [](HydrixSimulation& s) { s.simulating = false; });
  // Begins at x = 10, where the first grid ends. A box centred there covers columns 8 to 10 of the
  // first and 0 to 2 of the second, so each has its own share to report.
  east->transform().SetPosition(Vector3(10, 0, 0));
  Frame(0.0f);
  Fill(*east, Dry);
  modifier->transform().SetPosition(Vector3(10, 0, 5));
  modifier->monitorFluidDepth = true;
  std::vector<std::pair<HydrixSimulation*, float>> deltas;
  modifier->onFluidDepthDelta.withSimulation.Add([&](HydrixSimulation* s, float d) { deltas.emplace_back(s, d); });
  modifier->ApplyNow(1.0f);
  Frames(3);
  ASSERT_EQ(deltas.size(), 2u);
  EXPECT_EQ(deltas[0].first, sim);
  EXPECT_EQ(deltas[1].first, east);
  EXPECT_FLOAT_EQ(deltas[0].second, static_cast<float>(TotalDepth(*sim)));
  EXPECT_FLOAT_EQ(deltas[1].second, static_cast<float>(TotalDepth(*east)));
  EXPECT_GT(TotalDepth(*sim), 0.0);
  EXPECT_GT(TotalDepth(*east), 0.0);
}

TEST_F(ModifierTest, AnAuthoredModifierReadsItsFieldsAndItsCompanionBringsNoSecondOne) {
  GameObject* root = GameObject::Create("Authored");
  // The container comes first in the list and brings a modifier with it; the modifier entry that
  // follows has to fill that one in rather than add another.
  SceneFile::BuildObject(Json::parse(R"({"name": "Tank", "components": [
      {"type": "HYDRIX.HydrixModifierContainer"},
      {"type": "HYDRIX.HydrixModifier", "fields": {"size": [2, 0, 3], "mode": "AddFluidBelow",
        "apply": "Once", "heightMax": 4, "channels": {"r": false, "g": true, "b": true, "a": false},
        "monitorFluidDepth": true, "strength": 7}}]})"),
                         *root, "tank.json");
  ASSERT_EQ(root->GetComponents<HydrixModifier>().size(), 1u);
  const HydrixModifier* m = root->GetComponent<HydrixModifier>();
  EXPECT_EQ(m->size, Vector3(2, 0, 3));
  EXPECT_EQ(m->mode, ModeType::AddFluidBelow);
  EXPECT_EQ(m->apply, ApplyType::Once);
  EXPECT_EQ(m->heightMax, 4.0f);
  EXPECT_FALSE(m->channels.r);
  EXPECT_TRUE(m->CheckMonitorFluidDepth());
  EXPECT_EQ(m->Strength(), 7.0f);
  // Lower libraries reach it through its record base.
  EXPECT_EQ(root->GetComponent<HydrixModifierRecord>()->strength, 7.0f);
}
