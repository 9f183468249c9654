/*
 * Checks the rule constants, lookup tables and pixel helpers against fixed expected values. The
 * table checks loop over small local case lists and print the inputs of a failing case. The
 * drawing checks hand an in-memory PixelTarget to GameExtensions, then compare the recorded writes
 * as a set of points or, where order counts, as a sequence. Layer names and cached masks are
 * shared by the whole process, so the order of calls in the layer test matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/LayerMask.h"
#include "engine/io/Log.h"
#include "foundation/rules/Constants.h"
#include "foundation/rules/GameExtensions.h"
#include "foundation/rules/Helpers.h"

namespace {

class FakeTexture : public PixelTarget {
 public:
  FakeTexture(int w, int h) : w_(w), h_(h) {}
  int width() const override { return w_; }
  int height() const override { return h_; }
  // ASSERT_TRUE returns from this function only: an out-of-range write fails the test and is not
  // recorded, but the drawing call carries on.
  void SetPixel(int x, int y, const Color&) override {
    ASSERT_TRUE(x >= 0 && x < w_ && y >= 0 && y < h_) << x << "," << y;
    written.push_back({x, y});
  }
  // Drops order and repeats, so a pixel written twice looks the same as one written once. Checks
  // of order or number of writes must read written instead.
  std::set<std::pair<int, int>> Set() const { return {written.begin(), written.end()}; }
  std::vector<std::pair<int, int>> written;

 private:
  int w_, h_;
};

// Both ends are inclusive: Box(8, 12, 5, 20) holds 5 * 16 = 80 points. An end below its start
// gives an empty set.
std::set<std::pair<int, int>> Box(int x0, int x1, int y0, int y1) {
  std::set<std::pair<int, int>> out;
  for (int x = x0; x <= x1; ++x)
    for (int y = y0; y <= y1; ++y) out.insert({x, y});
  return out;
}

}  // namespace

TEST(Constants, ValuesTheRestOfTheGameReliesOn) {
  EXPECT_EQ(Constants::Pi, std::numbers::pi_v<float>);
  EXPECT_EQ(Constants::RootOneHalf, static_cast<float>(std::sqrt(0.5)));
  EXPECT_EQ(static_cast<int>(Constants::AllInputTypes), 7);
  EXPECT_EQ(static_cast<int>(Constants::DefaultSaveFlags), 7);
  EXPECT_EQ(Constants::CategoryRange, Range(1, 5));
  EXPECT_EQ(Constants::DisasterTypes[0], DisasterType::Tornado);
  EXPECT_EQ(Constants::DisasterTypes[4], DisasterType::Lightning);
}

TEST(Constants, LayerMasksByName) {
  EXPECT_EQ(LayerMask::NameToLayer("Building"), 10);
  EXPECT_EQ(LayerMask::NameToLayer("SecondaryFX"), 25);
  EXPECT_EQ(Constants::LayerMasks::Get(Constants::Layers::Terrain), LayerMask(1 << 8));
  EXPECT_EQ(Constants::LayerMasks::Get(Constants::Layers::IgnoreRaycast), LayerMask(1 << 2))
      << "the engine's own name for layer 2 stays";
  // An unnamed layer gives 0 and is cached as such.
  LayerMask::SetLayerName(static_cast<int>(Constants::Layers::VehiclesAir), "");
  // The name must be blanked before the first lookup of this layer, since that lookup fixes the
  // cached mask. Registering the names again does not refresh it, so later lookups in this process
  // get 0 too.
  EXPECT_EQ(Constants::LayerMasks::Get(Constants::Layers::VehiclesAir), LayerMask(0));
  Constants::RegisterLayerNames();
  EXPECT_EQ(Constants::LayerMasks::Get(Constants::Layers::VehiclesAir), LayerMask(0));
}

TEST(Helpers, RuleTables) {
  EXPECT_EQ(Helpers::GetDamageType(DisasterType::Volcano), DamageType::None);
  EXPECT_EQ(Helpers::GetDamageType(DisasterType::Flood), DamageType::Water);
  // A mask of two damage types matches no single type and gets the same fallback as None.
  EXPECT_EQ(Helpers::GetDisasterType(DamageType::Ground | DamageType::Water), DisasterType::Tree);
  EXPECT_EQ(Helpers::GetDisasterType(DamageType::None), DisasterType::Tree);
  EXPECT_EQ(Helpers::GetDisasterType(DamageType::Fire), DisasterType::Lightning);
  for (DisasterType d : {DisasterType::Volcano, DisasterType::Hurricane, DisasterType::Kaiju, DisasterType::Skybeam,
                         DisasterType::Bomb}) {
    EXPECT_TRUE(Helpers::IsSetpiece(d));
    EXPECT_TRUE(Helpers::IsSetpiece(Helpers::GetUpgradeType(d)));
    // Compares member names, so the two enums may number their members differently.
    EXPECT_EQ(Reflect::EnumName(Helpers::GetUpgradeType(d)), Reflect::EnumName(d));
  }
  EXPECT_EQ(Helpers::GetUpgradeType(DisasterType::Wind), UpgradeType::None);
  EXPECT_FALSE(Helpers::IsSetpiece(UpgradeType::Score));
  EXPECT_FALSE(Helpers::IsCore(DisasterType::Tree));

  struct Trees {
    InputType input;
    bool hand;
    int expected;
  };
  for (Trees c :
       {Trees{InputType::Mouse, true, 4}, Trees{InputType::Mouse, false, 5}, Trees{InputType::Gamepad, true, 3},
        Trees{InputType::Gamepad, false, 4}, Trees{InputType::Touch, true, 5}, Trees{InputType::Touch, false, 5},
        Trees{InputType::Mouse | InputType::Gamepad, true, 5}})
    EXPECT_EQ(Helpers::TreesPerStrike(c.input, c.hand), c.expected) << static_cast<int>(c.input) << c.hand;

  struct City {
    int level, city;
    SpecialCity expected;
  };
  for (City c :
       {City{5, 11, SpecialCity::NewYork}, City{5, 12, SpecialCity::None}, City{4, 12, SpecialCity::Washington},
        City{1, 12, SpecialCity::Seattle}, City{1, 11, SpecialCity::None}}) {
    // Starts as a real city so that a miss which leaves the output untouched is caught; the cases
    // expecting None need it overwritten.
    SpecialCity got = SpecialCity::Seattle;
    EXPECT_EQ(Helpers::IsSpecialCity(c.level, c.city, got), c.expected != SpecialCity::None);
    EXPECT_EQ(got, c.expected) << c.level << "/" << c.city;
  }
  EXPECT_FALSE(Helpers::IsTurned(static_cast<Direction>(-1)));
  EXPECT_TRUE(Helpers::IsTurned(Direction::West));
  EXPECT_TRUE(Helpers::IsEven(-4));
}

TEST(GameExtensions, Availability) {
  EXPECT_FALSE(GameExtensions::IsAvailable(AvailableDisasters::Default, DisasterType::Wind));
  EXPECT_TRUE(GameExtensions::IsAvailable(AvailableDisasters::Default, DisasterType::Tree));
  // The cast of -1 sets every bit, so a false result here cannot come from a flag missing in the
  // mask.
  for (DisasterType d : {DisasterType::None, DisasterType::Fire, DisasterType::Flood, DisasterType::Kaiju})
    EXPECT_FALSE(GameExtensions::IsAvailable(static_cast<AvailableDisasters>(-1), d));
}

TEST(GameExtensions, PixelWritesStayInsideTheTexture) {
  LogCapture log;
  FakeTexture t(32, 32);
  GameExtensions::DrawLine(t, 10, 5, 10, 20, 4, Color());
  // Half of width 4 goes to each side of x = 10, giving columns 8 to 12, five in all.
  EXPECT_EQ(t.Set(), Box(8, 12, 5, 20));
  t.written.clear();
  // The end points run backwards here, and half of width 1 rounds down to 0, leaving one column.
  GameExtensions::DrawLine(t, 10, 20, 10, 5, 1, Color());
  EXPECT_EQ(t.Set(), Box(10, 10, 5, 20));
  EXPECT_TRUE(log.entries().empty());

  t.written.clear();
  GameExtensions::DrawLine(t, 1, 1, 3, 2, 2, Color());
  // The box between the two end points is still filled, without the width: half of 2 would have
  // widened it to 0..4.
  EXPECT_EQ(t.Set(), Box(1, 3, 1, 2));
  ASSERT_EQ(log.entries().size(), 1u);
  EXPECT_EQ(log.entries()[0].message, "Diagonal/non-cardinal lines not supported");

  t.written.clear();
  GameExtensions::FillRect(t, 30, -3, 40, 1, Color());
  // Both ends are inclusive and clipped: x 30..40 becomes 30..31 and y -3..1 becomes 0..1.
  EXPECT_EQ(t.Set(), Box(30, 31, 0, 1));
  EXPECT_EQ(t.written.front(), std::make_pair(30, 0)) << "x in the outer loop";
  EXPECT_EQ(t.written[1], std::make_pair(30, 1));
  t.written.clear();
  // Reversed x ends write nothing; they are not swapped as in DrawLine.
  GameExtensions::FillRect(t, 5, 5, 4, 9, Color());
  EXPECT_TRUE(t.written.empty());

  t.written.clear();
  GameExtensions::FillCircle(t, 0, 0, 2, Color());
  // Points at exactly the radius are left out: (1, 1) lies about 1.41 away and is drawn, (2, 0)
  // lies 2 away and is not.
  EXPECT_EQ(t.Set(), (std::set<std::pair<int, int>>{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));
  t.written.clear();
  GameExtensions::FillCircle(t, 16, 16, 1, Color());
  EXPECT_EQ(t.written.size(), 1u);
  t.written.clear();
  // Adding half the width to this x would not fit in an int. The column lies far right of the 32
  // pixels, so no write is expected.
  GameExtensions::DrawLine(t, std::numeric_limits<int>::max(), 0, std::numeric_limits<int>::max(), 5, 9, Color());
  EXPECT_TRUE(t.written.empty());
}
