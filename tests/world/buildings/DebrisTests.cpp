// The debris of a collapse comes to rest and sleeps, so that the physics of
// a level falls back once its buildings have come down.
#include <gtest/gtest.h>

#include <vector>

#include "BuildingFixture.h"
#include "engine/core/Random.h"
#include "engine/physics/MeshShatter.h"
#include "engine/physics/Rigidbody.h"
#include "toolkit/behaviours/ChangeLayerOnDelay.h"

namespace {

class DebrisTest : public BuildingTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    BuildingTest::SetUp();
    // The pieces keep colliding (in play they stop after a while and sink
    // away, which would hide any that never settle).
    BoxTemplate("Box1").AddComponent<ChangeLayerOnDelay>()->delay = 1e6f;
  }

  // Knocks the building down off its centre, as a hit would.
  void Collapse(City::SimpleBuildingBehaviour& b) { b.Destroy(b.transform().position() + Vector3(0.1f, 0.5f, 0.05f)); }

  // The game time until every piece sleeps, or a negative one when some are
  // still awake after `limit` seconds.
  float SecondsUntilAsleep(float limit) {
    const float dt = 1.0f / 60.0f;
    for (int frame = 0; frame * dt <= limit; ++frame) {
      bool any = false, awake = false;
      for (MeshShatter* s : FindObjectsOfType<MeshShatter>()) {
        if (s->generation < 2) continue;
        any = true;
        if (!s->GetComponent<Rigidbody>()->IsSleeping()) awake = true;
      }
      if (any && !awake) return static_cast<float>(frame) * dt;
      Frame(dt);
    }
    return -1.0f;
  }
};

TEST_P(DebrisTest, AShatteredBuildingOnFlatGroundSleepsWithinTenSeconds) {
  Random::InitState(GetParam());
  City::SimpleBuildingBehaviour* b = Build(10, 10, 0, 3);
  Run(0.5f);
  Collapse(*b);
  const float asleep = SecondsUntilAsleep(10.0f);
  EXPECT_GE(asleep, 0.0f) << "pieces still moving after 10 s";
}

// A block of three by three neighbours of two to four floors, all knocked
// down together: their pieces fall on each other and rest in heaps.
TEST_P(DebrisTest, ACollapsedQuarterSleepsWithinTwentySeconds) {
  Random::InitState(GetParam());
  std::vector<City::SimpleBuildingBehaviour*> quarter;
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) quarter.push_back(Build(12 + x, 12 + y, 0, 2 + (x + y + GetParam()) % 3));
  Run(0.5f);
  for (City::SimpleBuildingBehaviour* b : quarter) Collapse(*b);
  const float asleep = SecondsUntilAsleep(20.0f);
  EXPECT_GE(asleep, 0.0f) << "pieces still moving after 20 s";
}

INSTANTIATE_TEST_SUITE_P(Seeds, DebrisTest, ::testing::Range(1, 6));

}  // namespace
