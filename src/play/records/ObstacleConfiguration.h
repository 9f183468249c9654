#pragma once
// The level's number of defenses per disaster type, as the level sets it on
// the defense registry (`fire` counts the level's fire-fighting airplanes).
// The foundation's DisasterType is named by its number type only: this
// part lies below the foundation; its members are taken by number.
#include <stdexcept>
#include <string>

#include "engine/reflect/TypeBuilder.h"

enum class DisasterType : int;

struct ObstacleConfiguration {
  int earthquake = 0;
  int tornado = 0;
  int rain = 0;
  int lightning = 0;
  int meteor = 0;
  int tree = 0;
  int fire = 0;

  bool operator==(const ObstacleConfiguration&) const = default;

  // The count of the type; 0 for a type without defenses.
  int Get(DisasterType type) const {
    const int* slot = const_cast<ObstacleConfiguration*>(this)->Slot(type);
    return slot ? *slot : 0;
  }
  // Only the seven types with defenses may be set.
  void Set(DisasterType type, int count) {
    int* slot = Slot(type);
    if (!slot)
      throw std::out_of_range("ObstacleConfiguration has no count for disaster type " +
                              std::to_string(static_cast<int>(type)));
    *slot = count;
  }
  bool HasObstacles() const {
    return earthquake > 0 || tornado > 0 || rain > 0 || lightning > 0 || meteor > 0 || tree > 0 || fire > 0;
  }

  static void DescribeType(Reflect::TypeBuilder<ObstacleConfiguration>& t) {
    t.FullName("ObstacleConfiguration");
    t.Field("earthquake", &ObstacleConfiguration::earthquake);
    t.Field("tornado", &ObstacleConfiguration::tornado);
    t.Field("rain", &ObstacleConfiguration::rain);
    t.Field("lightning", &ObstacleConfiguration::lightning);
    t.Field("meteor", &ObstacleConfiguration::meteor);
    t.Field("tree", &ObstacleConfiguration::tree);
    t.Field("fire", &ObstacleConfiguration::fire);
  }

 private:
  // Earthquake 1, Lightning 2, Tornado 3, Meteor 4, Fire 5, Rain 6, Tree 9.
  int* Slot(DisasterType type) {
    switch (static_cast<int>(type)) {
      case 1: return &earthquake;
      case 2: return &lightning;
      case 3: return &tornado;
      case 4: return &meteor;
      case 5: return &fire;
      case 6: return &rain;
      case 9: return &tree;
      default: return nullptr;
    }
  }
};
