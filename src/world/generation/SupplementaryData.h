#pragma once
// What a hand-made or sandbox city carries beside its terrain, buildings,
// layout and water: its defense level, its growth switch, its preset
// defenses, its landmarks and its environmental conditions. The sandbox
// city's is saved under index -2 ("-2_SupplementaryData"). The packet
// lists are values: a copy shares no packet with its source.
#include <optional>
#include <vector>

#include "disasters/records/ObstaclePacket.h"
#include "play/records/EnvironmentalConditions.h"
#include "world/generation/LandmarkPacket.h"
#include "engine/reflect/ReflectExtern.h"

namespace City {

struct SupplementaryData {
  static constexpr int SandboxIndex = -2;

  int defenseLevel = 0;
  bool growCity = false;
  std::optional<std::vector<ObstaclePacket>> obstaclePacket;
  std::optional<std::vector<LandmarkPacket>> landmarkPacket;
  EnvironmentalConditions environmentalConditions = EnvironmentalConditions::None;

  bool operator==(const SupplementaryData&) const = default;

  static void DescribeType(Reflect::TypeBuilder<SupplementaryData>& t) {
    t.FullName("SupplementaryData");
    t.Field("defenseLevel", &SupplementaryData::defenseLevel);
    t.Field("growCity", &SupplementaryData::growCity);
    t.Property(
         "obstaclePacket",
         [](const SupplementaryData& d) { return d.obstaclePacket.value_or(std::vector<ObstaclePacket>()); },
         [](SupplementaryData& d, const std::vector<ObstaclePacket>& v) { d.obstaclePacket = v; })
        .present = [](const void* o) { return static_cast<const SupplementaryData*>(o)->obstaclePacket.has_value(); };
    t.Property(
         "landmarkPacket",
         [](const SupplementaryData& d) { return d.landmarkPacket.value_or(std::vector<LandmarkPacket>()); },
         [](SupplementaryData& d, const std::vector<LandmarkPacket>& v) { d.landmarkPacket = v; })
        .present = [](const void* o) { return static_cast<const SupplementaryData*>(o)->landmarkPacket.has_value(); };
    t.Field("environmentalConditions", &SupplementaryData::environmentalConditions);
  }
};

}  // namespace City

REFLECT_EXTERN(City::SupplementaryData)
