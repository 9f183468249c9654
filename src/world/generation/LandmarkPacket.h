#pragma once
// A placed landmark as a hand-made or sandbox city keeps it: its tile key,
// type and direction, and for a landmark with data of its own (a fan's
// command list) that data as text.
#include <optional>
#include <string>

#include "foundation/records/Direction.h"
#include "foundation/rules/Enumerations.h"
#include "world/records/Packet.h"
#include "engine/reflect/ReflectExtern.h"

namespace City {

struct LandmarkPacket : Packet<LandmarkType> {
  Direction direction = Direction::North;
  std::optional<std::string> data;

  LandmarkPacket() : Packet(0, LandmarkType::None) {}
  LandmarkPacket(int key_, LandmarkType type_, Direction direction_, std::optional<std::string> data_)
      : Packet(key_, type_), direction(direction_), data(std::move(data_)) {}
  bool operator==(const LandmarkPacket&) const = default;

  static void DescribeType(Reflect::TypeBuilder<LandmarkPacket>& t) {
    t.FullName("LandmarkPacket");
    DescribePacket(t);
    t.Field("direction", &LandmarkPacket::direction);
    t.Property(
         "data", [](const LandmarkPacket& p) { return p.data.value_or(std::string()); },
         [](LandmarkPacket& p, const std::string& v) { p.data = v; })
        .present = [](const void* o) { return static_cast<const LandmarkPacket*>(o)->data.has_value(); };
  }
};

}  // namespace City

REFLECT_EXTERN(City::LandmarkPacket)
