/*
 * Runs volcanoes through lead time, eruption and end, and checks their smoke, shakes, sound, lava
 * and effect on the ground. The fixture prepares the authored template with recording shakes
 * before anything is spawned, so each volcano carries its own recorders. Tests change timing or
 * lava fields between the spawn and the first frame, because that frame works out lead time and
 * duration. Lava and the resource check are also tried on objects built by hand.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "DisasterFixture.h"
#include "RecordingShake.h"
#include "disasters/kinds/Lava.h"
#include "disasters/kinds/Volcano.h"
#include "disasters/kinds/VolcanoResources.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/particles/ParticleSystem.h"
#include "foundation/rules/Constants.h"
#include "toolkit/effects/ParticleSystemManager.h"
#include "water/records/HydrixSample.h"

class VolcanoTest : public DisasterTest {
 protected:
  void SetUp() override {
    DisasterTest::SetUp();
    GameObject& authored = Templates::Require("Volcano");
    // The shakes answer what they are asked, without a camera rig.
    auto* volcano = authored.GetComponent<Volcano>();
    // Pairs each shake field with the child that bears it and puts the recorder there. A child
    // that is not found leaves its field as it was.
    for (auto [field, child] :
         {std::pair{&volcano->rumbleShakeManager, "Rumble"}, {&volcano->eruptionShakeManager, "Eruption"}})
      if (Transform* t = authored.transform().Find(child)) *field = t->gameObject()->AddComponent<RecordingShake>();
    manager->disasterTemplates.entries.push_back({DisasterType::Volcano, &authored});
    manager->disasterTemplates.Build("test");
    manager->fireballTemplate = &Templates::Require("Fireball");
  }
  Volcano* SpawnVolcano(int category, bool lava) {
    auto* v = dynamic_cast<Volcano*>(manager->SpawnDisaster(
        DisasterType::Volcano, category, world->GetWorldPositionFromTile(16, 16), Vector3::up(), false));
    // Clearing the template keeps blobs out of tests that look only at timing and effects.
    if (v && !lava) v->lavaTemplate = nullptr;
    return v;
  }
};

TEST(VolcanoSmoke, HalfTheRadiusPlusCategoryRoundedToEven) {
  // Half of 7 is 3.5, so categories 1 to 5 give 4.5, 5.5, 6.5, 7.5 and 8.5. Halves go to the even
  // neighbour: 4, 6, 6, 8, 8.
  const int expected[] = {4, 6, 6, 8, 8};
  for (int c = 1; c <= 5; ++c) EXPECT_EQ(Volcano::SmokeScale(7.0f, c), expected[c - 1]) << c;
}

TEST_F(VolcanoTest, LeadTimeThenTenStepsASecondForTheDuration) {
  struct Case {
    int category;
    float lead, duration;
  };
  for (const Case c : {Case{1, 1.0f, 2.5f}, Case{5, 2.0f, 10.0f}}) {
    Volcano* v = SpawnVolcano(c.category, false);
    ASSERT_NE(v, nullptr);
    // The volcano may be destroyed when its time is up, so the check at the end goes through the
    // handle.
    Handle<Volcano> h = v;
    Frame(0.02f);
    EXPECT_FLOAT_EQ(v->leadTime, c.lead);
    EXPECT_FLOAT_EQ(v->duration, c.duration);
    // Stops just short of the lead time, where not one step may have been made.
    Run(c.lead - 0.1f, 0.02f);
    EXPECT_EQ(v->EruptionSteps(), 0);
    Run(c.duration, 0.02f);
    // Ten a second gives 25 steps over 2.5 seconds and 100 over 10. The margin of 2 covers the run
    // ending slightly before the eruption does.
    EXPECT_NEAR(v->EruptionSteps(), static_cast<int>(c.duration * 10.0f), 2) << c.category;
    Run(0.3f, 0.02f);
    EXPECT_EQ(h.Get() == nullptr || !h->IsLive(), true);
    EXPECT_EQ(manager->ActiveCount(DisasterType::Volcano), 0);
  }
}

TEST_F(VolcanoTest, LeadSmokeShakesAndSoundByCategory) {
  struct Case {
    int category, k;
    float pitch;  // the authored two-second roar, half of it over the eruption
  };
  for (const Case c : {Case{1, 4, 0.4f}, Case{5, 8, 0.1f}}) {
    Volcano* v = SpawnVolcano(c.category, false);
    ASSERT_NE(v, nullptr);
    Frame(0.02f);
    auto* smoke = v->preEruptionSmokeParticleSystemManager->GetComponent<ParticleSystem>();
    ASSERT_NE(smoke, nullptr);
    EXPECT_FLOAT_EQ(smoke->main.startSize.scalar, 0.5f * static_cast<float>(c.k)) << c.category;
    EXPECT_EQ(smoke->shape.scale, Vector3(static_cast<float>(c.k), static_cast<float>(c.k), 1.0f)) << c.category;
    ASSERT_NE(v->eruptionAudioSource.Get(), nullptr);
    // Half of the two-second roar is one second: spread over 2.5 seconds that is a pitch of 0.4,
    // over 10 seconds 0.1.
    EXPECT_NEAR(v->eruptionAudioSource->pitch(), c.pitch, 1e-5f) << c.category;
    auto* rumble = dynamic_cast<RecordingShake*>(v->rumbleShakeManager.Get());
    auto* eruption = dynamic_cast<RecordingShake*>(v->eruptionShakeManager.Get());
    ASSERT_TRUE(rumble && eruption);
    EXPECT_EQ(rumble->activations, 1);
    EXPECT_EQ(rumble->category, c.category);
    // The rumble gets the whole range of lead times, 1 to 2 seconds, whichever category is
    // spawned.
    EXPECT_FLOAT_EQ(rumble->minDuration, 1.0f);
    EXPECT_FLOAT_EQ(rumble->maxDuration, 2.0f);
    EXPECT_EQ(eruption->activations, 0) << "not before the eruption";
    Run(v->leadTime + 0.1f, 0.02f);
    EXPECT_EQ(eruption->activations, 1);
    EXPECT_EQ(eruption->category, c.category);
    // The shortest and longest eruptions, 2.5 and 10 seconds, each with 1.33 added.
    EXPECT_FLOAT_EQ(eruption->minDuration, 2.5f + 1.33f);
    EXPECT_FLOAT_EQ(eruption->maxDuration, 10.0f + 1.33f);
    // Ends this volcano early, so that the next category is measured on its own.
    v->Dismiss(true);
    Frame(0.02f);
  }
}

TEST_F(VolcanoTest, EachStepThrowsFourBlobsOneUnitOutAndRaisesTheGround) {
  Volcano* v = SpawnVolcano(1, true);
  ASSERT_NE(v, nullptr);
  // With no lead time the eruption starts within the first two frames. It must be set before the
  // first of them.
  v->leadTimeRange = Range(0.0f, 0.0f);
  // Drops ground changes queued earlier, so they are not mistaken for the volcano's.
  world->terraformQueue.clear();
  Frame(0.02f);
  Frame(0.02f);
  ASSERT_GE(v->EruptionSteps(), 1);
  ASSERT_NE(v->lavaTemplate.Get(), nullptr);
  const std::vector<Lava*> blobs = FindObjectsOfType<Lava>();
  EXPECT_EQ(blobs.size(), 4u * static_cast<size_t>(v->EruptionSteps()));
  // Gives the queued raising time to reach the height map.
  Run(0.3f, 0.02f);
  int raised = 0;
  for (int h : world->worldData.heightMap) raised += h > 1 ? 1 : 0;
  EXPECT_GE(raised, 1) << "the step points rose";
}

TEST_F(VolcanoTest, TheLavaRingLiesOneUnitUpAndOutAtFourEvenAngles) {
  Volcano* v = SpawnVolcano(1, true);
  ASSERT_NE(v, nullptr);
  v->leadTimeRange = Range(0.0f, 0.0f);
  // Longer than the test runs, so a second ring cannot blur the geometry.
  v->iterationTime = 100.0f;  // the eruption's first step only
  // A blob that stays where it is thrown.
  GameObject& still = Templates::CreateEmpty("TestStillLava");
  still.AddComponent<Lava>();
  v->lavaTemplate = &still;
  Frame(0.02f);
  Frame(0.02f);
  ASSERT_EQ(v->EruptionSteps(), 1);
  std::vector<Vector3> at;
  for (Lava* blob : FindObjectsOfType<Lava>()) at.push_back(blob->transform().position());
  ASSERT_EQ(at.size(), 4u);
  // The mean of four evenly spaced points is the centre of their ring, which the volcano does not
  // have to reveal.
  const Vector3 centre = (at[0] + at[1] + at[2] + at[3]) * 0.25f;
  EXPECT_LT(Vector3(centre.x - v->transform().position().x, 0, centre.z - v->transform().position().z).magnitude(),
            7.0f + 1e-3f);
  for (size_t i = 0; i < at.size(); ++i) {
    EXPECT_NEAR(at[i].y, world->GetHeight(centre) + 1.0f, 1e-3f) << i;
    const Vector3 out = at[i] - centre;
    EXPECT_NEAR(out.magnitude(), 1.0f, 1e-3f) << i;
    // Each neighbour a quarter turn on, the opposite one half a turn.
    for (size_t j = 0; j < at.size(); ++j) {
      const float dot = Vector3::Dot(out, at[j] - centre);
      // The arms have length 1, so the dot product is 0 for a quarter turn, -1 for the opposite
      // blob and 1 for a blob with itself.
      EXPECT_TRUE(std::abs(dot) < 1e-3f || std::abs(std::abs(dot) - 1.0f) < 1e-3f) << i << ", " << j;
    }
  }
}

TEST_F(VolcanoTest, LavaInWaterSteamsFizzlesRaisesAndStopsColliding) {
  GameObject* g = GameObject::Create("Blob");
  g->transform().SetPosition(world->GetWorldPositionFromTile(10, 10));
  g->AddComponent<SphereCollider>();
  auto* probe = g->AddComponent<HYDRIX::HydrixSample>();
  auto* lava = g->AddComponent<Lava>();
  lava->world = world;
  lava->mainCollider = g;
  lava->hydrixSample = probe;
  Frame(0.02f);
  // On dry ground the blob works the terrain and lives on, so what follows is due to the water
  // alone.
  EXPECT_FALSE(lava->dismissed);
  EXPECT_GE(lava->Bulldozes(), 1);
  // The depth is written straight into the probe, so no real water is needed.
  probe->fluidDepth = 1.0f;
  Run(0.3f, 0.02f);
  EXPECT_TRUE(lava->dismissed);
  // Exactly one of each, though the blob stays in water for many frames: the dismissal must not
  // repeat.
  EXPECT_EQ(recorder->Count(EffectType::Fizzle), 1u);
  EXPECT_EQ(recorder->Count(EffectType::Smoke), 1u);
  EXPECT_EQ(g->layer(), static_cast<int>(Constants::Layers::DestroyedNoCollide));
}

TEST_F(VolcanoTest, AllEffectWeightsZeroIsNamedOnLoad) {
  GameObject* g = GameObject::Create("Resources");
  auto* r = g->AddComponent<VolcanoResources>();
  // A single default entry, which leaves no weight above zero to choose by.
  r->effectWeights.emplace_back();
  r->Validate();
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "VolcanoResources.effectWeights"));
}
