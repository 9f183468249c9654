#pragma once
// The common base of the packets a hand-made or sandbox city carries: a
// tile key (x + y * tileMapSize) with a type from an enumeration. Derived
// packets write these two fields first.
#include "engine/reflect/TypeBuilder.h"

namespace City {

template <class T>
struct Packet {
  int key = 0;
  T type{};

  Packet() = default;
  Packet(int key_, T type_) : key(key_), type(type_) {}
  bool operator==(const Packet&) const = default;

  // The base fields, for a derived packet's description.
  template <class D>
  static void DescribePacket(Reflect::TypeBuilder<D>& t) {
    t.Field("key", &D::key);
    t.Field("type", &D::type);
  }
};

}  // namespace City
