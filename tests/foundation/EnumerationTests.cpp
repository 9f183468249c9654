/*
 * Pins the numbers, names and ordering of the enumerations, so that renumbering or renaming a
 * checked member fails here. It covers flag sets and their totals, sequences with gaps, lookup by
 * name, member order, and observables that hold an enumeration value.
 */
#include <gtest/gtest.h>

#include <vector>

#include "foundation/rules/EnumOrder.h"
#include "foundation/rules/Enumerations.h"
#include "foundation/rules/NeighbourEnumerations.h"

namespace {
// Has a negative member and two names for the number 1, the two cases that make member order
// interesting.
REFLECT_ENUM(Signed, int, Minus = -1, Zero = 0, One = 1, AlsoOne = 1)
}

// Five flags that add up to 31, which is 1 + 2 + 4 + 8 + 16, must each hold a bit of their own. An
// overlap would give a smaller total.
TEST(Enumerations, FlagSetsCombineToTheirDocumentedTotals) {
  EXPECT_EQ(static_cast<int>(DamageType::Ground | DamageType::Water | DamageType::Fire | DamageType::Wind |
                             DamageType::Meteor),
            31);
  AvailableDisasters d = AvailableDisasters::Default;
  for (AvailableDisasters core :
       {AvailableDisasters::Earthquake, AvailableDisasters::Lightning, AvailableDisasters::Tornado,
        AvailableDisasters::Meteor, AvailableDisasters::Rain, AvailableDisasters::Tree})
    EXPECT_EQ(d & core, core);
  // Wind is a flag of its own but is left out of the default set.
  EXPECT_EQ(d & AvailableDisasters::Wind, AvailableDisasters::None);
  EXPECT_EQ(static_cast<int>(SaveFlags::Terrain | SaveFlags::Buildings | SaveFlags::CityGenerationData |
                             SaveFlags::Fluid | SaveFlags::SupplementaryData),
            31);
  EXPECT_EQ(static_cast<int>(InputType::Touch | InputType::Mouse | InputType::Gamepad), 7);
}

TEST(Enumerations, NumbersAndNamesRoundTripWhereTheyAreNotSequential) {
  // 21 lies in the gap between 20 and 30. The cast itself is legal, so only the reflection lookup
  // can tell that no member has this number.
  EXPECT_FALSE(Reflect::EnumIsDefined(static_cast<ExplainableFeature>(21)));
  std::vector<int> numbers;
  for (ExplainableFeature f : Reflect::EnumValues<ExplainableFeature>()) numbers.push_back(static_cast<int>(f));
  EXPECT_EQ(numbers, (std::vector<int>{0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,  14,  15,  20,  30,
                                       31, 32, 40, 41, 42, 43, 50, 60, 61, 62, 63, 64, 80, 100, 101, 102, 103, 104}));
  EXPECT_EQ(Reflect::EnumName(ExplainableFeature::IntroPhase4), "IntroPhase4");
  EXPECT_EQ(Reflect::EnumName(UpgradeType::Score), "Score");
  EXPECT_EQ(static_cast<int>(UpgradeType::Volcano), 9);
  EXPECT_EQ(static_cast<int>(LandmarkType::OilPump), 27);
  EXPECT_EQ(Reflect::EnumValues<LandmarkType>().size(), 28u);
  EXPECT_EQ(Reflect::EnumValues<DisasterType>().size(), 15u);
  EXPECT_EQ(Reflect::EnumParse<GameMode>("DailyChallengeMode"), GameMode::DailyChallengeMode);
  EXPECT_EQ(static_cast<int>(GameMode::Invalid), -1);
  EXPECT_EQ(static_cast<int>(Result::Fail), -1);
  EXPECT_EQ(static_cast<int>(TornadoType::Waterspout), -1);
  EXPECT_EQ(static_cast<int>(Comparison::GreaterThanOrEqualTo), 5);
}

// Read as unsigned, -1 becomes the largest number, so Minus and Fail come last instead of first.
// AlsoOne stays in the list beside One although both equal 1.
TEST(Enumerations, MemberOrderSortsNumbersAsUnsignedAndKeepsAliases) {
  EXPECT_EQ(EnumMembersInOrder<Signed>(),
            (std::vector<Signed>{Signed::Zero, Signed::One, Signed::AlsoOne, Signed::Minus}));
  EXPECT_EQ(EnumMembersInOrder<Result>(), (std::vector<Result>{Result::Wait, Result::Pass, Result::Fail}));
  EXPECT_EQ(EnumMembersInOrder<ControlMode>(),
            (std::vector<ControlMode>{ControlMode::Gameplay, ControlMode::Sandbox, ControlMode::Menu}));
}

TEST(Enumerations, EnumerationObservablesCompareByNumber) {
  ObservableResult r(Result::Wait);
  std::vector<Result> heard;
  r.OnValueChanged.Add([&](Result v) { heard.push_back(v); });
  // Sets the value already held, so no listener is told. Only the change to Pass reaches the list.
  r.SetValue(Result::Wait);
  r.SetValue(Result::Pass);
  ObservableButtonState b(ButtonState::Enabled);
  b.SetValue(ButtonState::Enabled | ButtonState::Selected);
  EXPECT_EQ(heard, (std::vector<Result>{Result::Pass}));
  EXPECT_EQ(b.Value(), ButtonState::Enabled | ButtonState::Selected);
}
