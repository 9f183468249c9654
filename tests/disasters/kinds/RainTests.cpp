// Rain and flood: the environmental rain, merging at any distance, the
// flood's swell, hold and recession, and the local shower's square.
#include <gtest/gtest.h>

#include "KindsFixture.h"
#include "engine/core/Time.h"

namespace {

class RainTest : public KindsTest {
 protected:
  // Hands out the template's own component, so edits reach rains spawned afterwards and not one
  // already falling.
  Rain* RainTemplate() {
    Handle<GameObject> t;
    manager->disasterTemplates.TryGetValue(DisasterType::Rain, t);
    return t.Get()->GetComponent<Rain>();
  }
};

TEST_F(RainTest, TheOriginRainRainsEverywhereButFloodsNothing) {
  // An aim of exactly zero is a special value rather than a place: the rain moves to the world's
  // centre, gets no flood and no local effect, and uses the first effects manager instead of the
  // second.
  auto* rain = SpawnKind<Rain>(DisasterType::Rain, 1, Vector3::zero());
  Frame();
  EXPECT_EQ(manager->ActiveCount(DisasterType::Flood), 0);
  EXPECT_EQ(rain->LocalEffect(), nullptr);
  EXPECT_EQ(rain->transform().position(), world->Center());
  GameObject* wide = rain->effectsManagers[0].Get()->gameObject();
  EXPECT_TRUE(wide->activeSelf());
  EXPECT_FALSE(rain->effectsManagers[1].Get()->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(wide->GetComponentInChildren<ParticleSystem>(true)->emission.rateOverTime.scalar, 5.0f);
  EXPECT_TRUE(manager->SuppressFire());
}

TEST_F(RainTest, RainsMergeAtAnyDistanceAtTheActingAim) {
  auto* first = SpawnKind<Rain>(DisasterType::Rain, 3, {4, 0, 4});
  Frame();
  // Held by handle because the merge may destroy this flood, and a handle then reads as null where
  // a raw pointer would dangle.
  const Handle<Flood> oldFlood(first->flood.Get());
  ASSERT_NE(oldFlood.Get(), nullptr);
  SpawnKind<Rain>(DisasterType::Rain, 2, {28, 0, 28});
  Frame();
  Frame();
  const std::vector<Rain*> rains = Live<Rain>(DisasterType::Rain);
  ASSERT_EQ(rains.size(), 1u);
  // Categories add up, 3 + 2 = 5, and the later rain's aim at 28 wins. The flood must follow on
  // both counts, with one live flood left.
  EXPECT_EQ(rains[0]->category, 5);
  EXPECT_FLOAT_EQ(rains[0]->position.x, 28.0f);
  EXPECT_FLOAT_EQ(rains[0]->position.z, 28.0f);
  ASSERT_NE(rains[0]->flood.Get(), nullptr);
  EXPECT_EQ(rains[0]->flood.Get()->category, 5);
  EXPECT_FLOAT_EQ(rains[0]->flood.Get()->position.x, 28.0f);
  // The old flood recedes (here it had barely begun, so it is gone already).
  EXPECT_TRUE(!oldFlood.Get() || oldFlood.Get()->lifetime <= 0.0f);
  EXPECT_EQ(Live<Flood>(DisasterType::Flood).size(), 1u);
  EXPECT_TRUE(strikes->spent.empty());
}

TEST_F(RainTest, AFloodSwellsHoldsAndRecedes) {
  auto* rain = SpawnKind<Rain>(DisasterType::Rain, 1, {10, 0, 10});
  Frame();
  Flood* flood = rain->flood.Get();
  ASSERT_NE(flood, nullptr);
  const Handle<Flood> alive(flood);
  const float start = Time::time();
  // A value of -1 means the moment has not come yet, so a phase that is missed fails its check
  // below. A fall counts only once the flood has been full.
  float full = -1, falling = -1, ended = -1, peak = 0;
  while (Time::time() - start < 16.0f && ended < 0) {
    // Strength is read before and after the frame to catch the first drop. The flood can vanish
    // during the frame, so it is reached through the handle both times.
    const float before = alive.Get() ? alive.Get()->CurrentStrength() : 0.0f;
    Frame(1.0f / 60.0f);
    if (!alive.Get() || !alive.Get()->IsLive()) {
      ended = Time::time() - start;
      break;
    }
    const float now = alive.Get()->CurrentStrength();
    peak = std::max(peak, now);
    if (full < 0 && now >= alive.Get()->waterStrength) full = Time::time() - start;
    if (full >= 0 && falling < 0 && now < before) falling = Time::time() - start;
  }
  // Strength 10 reached in 3.33 seconds is a rise of 3 a second. The flood holds until 10 seconds
  // and sinks at the same rate, so it ends at 10 + 3.33 = 13.33.
  EXPECT_NEAR(full, 3.33f, 0.1f);
  EXPECT_NEAR(falling, 10.0f, 0.1f);
  EXPECT_NEAR(ended, 13.33f, 0.15f);
  EXPECT_FLOAT_EQ(peak, 10.0f);
}

TEST_F(RainTest, AShortRainNeverFillsItsFlood) {
  // At 3 a second, two seconds of rain bring the flood to about 6 of its 10. It needs as long
  // again to sink, which the 240 frames, four seconds, just cover.
  RainTemplate()->durationRange = Range(2.0f, 2.0f);
  auto* rain = SpawnKind<Rain>(DisasterType::Rain, 1, {10, 0, 10});
  Frame();
  const Handle<Flood> flood(rain->flood.Get());
  float peak = 0;
  for (int i = 0; i < 240 && flood.Get(); ++i) {
    Frame(1.0f / 60.0f);
    if (flood.Get()) peak = std::max(peak, flood.Get()->CurrentStrength());
  }
  EXPECT_LT(peak, 10.0f);
  EXPECT_EQ(manager->ActiveCount(DisasterType::Flood), 0);
}

TEST_F(RainTest, TheFloodRadiusRoundsHalfToEvenAndTheShowerStaysInItsSquare) {
  auto* rain = SpawnKind<Rain>(DisasterType::Rain, 1, {-5, 0, 40});
  Frame();
  EXPECT_FLOAT_EQ(rain->Radius(), 2.5f);  // a flood's radius is not bounded below
  ASSERT_NE(rain->flood.Get(), nullptr);
  Frame();
  // 2.5 becomes 2, the even neighbour, where ordinary rounding would give 3.
  EXPECT_EQ(rain->flood.Get()->waterRadius, 2);
  // The half width has shrunk to nothing at scale 20, and 30 shows that it stops at zero instead
  // of turning negative.
  for (const auto& [scale, half] : {std::pair{10.0f, 15.0f}, {20.0f, 0.0f}, {30.0f, 0.0f}})
    EXPECT_FLOAT_EQ(Rain::LocalHalfWidth(scale), half) << scale;
  ASSERT_NE(rain->LocalEffect(), nullptr);
  const Vector3 c = world->Center();
  const Vector3 at = rain->LocalEffect()->transform().position();
  // The aim's x of -5 lies beyond the square's edge and is pulled back to it. Its z of 40 is kept
  // unless the upper edge comes first.
  EXPECT_FLOAT_EQ(at.x, c.x - 15.0f);
  EXPECT_FLOAT_EQ(at.z, std::min(40.0f, c.z + 15.0f));
}

}  // namespace
