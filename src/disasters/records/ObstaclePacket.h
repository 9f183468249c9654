#pragma once
// A preset defense of a hand-made or sandbox city: its tile and its kind.
#include "foundation/rules/Enumerations.h"
#include "world/records/Packet.h"
#include "engine/reflect/ReflectExtern.h"

struct ObstaclePacket : City::Packet<DisasterType> {
  ObstaclePacket() = default;
  ObstaclePacket(int key_, DisasterType type_) : Packet(key_, type_) {}
  bool operator==(const ObstaclePacket&) const = default;

  static void DescribeType(Reflect::TypeBuilder<ObstaclePacket>& t) {
    t.FullName("ObstaclePacket");
    DescribePacket(t);
  }
};

REFLECT_EXTERN(ObstaclePacket)
