// One seed and one input give the same quakes, bolts and floods.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "KindsFixture.h"

namespace {

class ReplayTest : public KindsTest {
 protected:
  std::string RunOnce() {
    // The seed is set before anything can draw a random number, so both runs start from the same
    // state.
    Random::InitState(1234);
    std::ostringstream trace;
    // Positions are logged as whole hundredths, so 3.14159 becomes 314.
    const auto round = [](float v) { return std::lround(v * 100.0f); };
    // The listener refers to locals of this call, so nothing may be spawned between its return and
    // the manager's teardown.
    manager->OnDisasterSpawned.Add([&](Disaster* d) {
      trace << Reflect::EnumName(d->DisasterType()) << d->category << "@" << round(d->position.x) << ","
            << round(d->position.z) << ";";
    });
    manager->RequestFire(City::MapTile(12, 12), 5.0f);
    manager->SpawnDisaster(DisasterType::Earthquake, 3, {12, 0, 12}, Vector3::up(), false);
    manager->SpawnDisaster(DisasterType::Lightning, 3, {20, 0, 20}, Vector3::up(), false);
    manager->SpawnDisaster(DisasterType::Lightning, 2, {23, 0, 20}, Vector3::up(), false);
    for (int second = 0; second < 6; ++second) {
      Run(1.0f);
      trace << "|" << manager->BurningCount();
      for (City::Fireball* f : FindObjectsOfType<City::Fireball>(false))
        trace << " f" << round(f->transform().position().x) << "," << round(f->transform().position().z);
    }
    manager->SpawnDisaster(DisasterType::Rain, 2, {8, 0, 8}, Vector3::up(), false);
    Run(3.0f);
    for (Flood* f : FindObjectsOfType<Flood>(false)) trace << " flood" << round(f->CurrentStrength());
    return trace.str();
  }
};

TEST_F(ReplayTest, TwoSeededRunsLogAlike) {
  const std::string first = RunOnce();
  // The fixture is rebuilt by hand to give the second run a fresh world. The framework's own SetUp
  // and TearDown still pair up around these two.
  TearDown();
  SetUp();
  const std::string second = RunOnce();
  EXPECT_EQ(first, second);
  // Two empty logs would also be equal, so these make sure that the bolt and the rain's flood were
  // logged.
  EXPECT_NE(first.find("Lightning3"), std::string::npos);
  EXPECT_NE(first.find("Flood2"), std::string::npos);
}

}  // namespace
