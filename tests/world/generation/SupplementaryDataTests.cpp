/*
 * Sends supplementary city records through XML, through a copy and through the save state, and
 * expects them back unchanged. All three start from the same filled sample and rely on the
 * record's own equality or on single fields. Lists and data that were absent must come back
 * absent, not empty.
 */
#include <gtest/gtest.h>

#include "engine/data/XmlRecord.h"
#include "foundation/persistence/SaveState.h"
#include "support/EngineFixture.h"
#include "world/generation/SupplementaryData.h"

using City::LandmarkPacket;
using City::SupplementaryData;
using SupplementaryRecords = EngineTest;

namespace {

// One landmark has no data and the other has some, so a round trip covers both cases. Two
// condition flags are combined to show that a set of flags survives too.
SupplementaryData Sample() {
  SupplementaryData d;
  d.defenseLevel = 3;
  d.growCity = true;
  d.obstaclePacket = std::vector<ObstaclePacket>{ObstaclePacket(40, DisasterType::Lightning)};
  d.landmarkPacket =
      std::vector<LandmarkPacket>{LandmarkPacket(70, LandmarkType::CargoShip, Direction::East, std::nullopt),
                                  LandmarkPacket(99, LandmarkType::Fan, Direction::South, std::string("<commands/>"))};
  d.environmentalConditions = EnvironmentalConditions::Rain | EnvironmentalConditions::Wind;
  return d;
}

TEST_F(SupplementaryRecords, XmlKeepsEveryFieldWithThePacketBaseFirst) {
  const SupplementaryData d = Sample();
  const std::string xml = XmlRecord::Write(Reflect::TypeOf<SupplementaryData>(), &d);
  EXPECT_NE(xml.find("CargoShip"), std::string::npos) << "enumerations by name:\n" << xml;
  EXPECT_NE(xml.find("Lightning"), std::string::npos);
  // Key 70 belongs to the cargo ship alone, so the three positions lie in one record and show its
  // element order: key, type, direction.
  const size_t key = xml.find("<key>70</key>");
  const size_t type = xml.find("CargoShip");
  const size_t direction = xml.find("East");
  ASSERT_NE(key, std::string::npos) << xml;
  EXPECT_LT(key, type);
  EXPECT_LT(type, direction);
  SupplementaryData back;
  ASSERT_TRUE(XmlRecord::Read(Reflect::TypeOf<SupplementaryData>(), &back, xml));
  EXPECT_EQ(back, d);
  EXPECT_FALSE((*back.landmarkPacket)[0].data.has_value()) << "no data stays none";

  // Absent lists stay absent.
  const SupplementaryData empty;
  SupplementaryData emptyBack;
  ASSERT_TRUE(XmlRecord::Read(Reflect::TypeOf<SupplementaryData>(), &emptyBack,
                              XmlRecord::Write(Reflect::TypeOf<SupplementaryData>(), &empty)));
  EXPECT_FALSE(emptyBack.obstaclePacket.has_value());
  EXPECT_FALSE(emptyBack.landmarkPacket.has_value());
}

TEST_F(SupplementaryRecords, ACopySharesNoPacket) {
  const SupplementaryData source = Sample();
  SupplementaryData copy(source);
  (*copy.landmarkPacket)[0].key = 5;
  (*copy.obstaclePacket)[0].type = DisasterType::Meteor;
  // The copy was changed through both optional lists, so a shared list would show here as 5 or
  // Meteor.
  EXPECT_EQ((*source.landmarkPacket)[0].key, 70);
  EXPECT_EQ((*source.obstaclePacket)[0].type, DisasterType::Lightning);
}

TEST_F(SupplementaryRecords, TheSandboxCityKeepsItsRecordUnderMinusTwo) {
  SaveState::Save(Sample(), SupplementaryData::SandboxIndex);
  EXPECT_EQ(SaveState::GetKey(-2, SaveState::Description<SupplementaryData>(), 0), "-2_SupplementaryData");
  // Saved under the constant but read under the plain number, which pins the constant to -2.
  // Changing it, or the key's form, would leave stored records out of reach.
  std::optional<SupplementaryData> back = SaveState::Load<SupplementaryData>(-2);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, Sample());
}

}  // namespace
