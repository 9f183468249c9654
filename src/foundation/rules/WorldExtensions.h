#pragma once
// The rules and extensions that read a building or a water probe, through
// the world's and the water's records parts. They are inline: the foundation
// never links the world or the water simulation.
#include <cstddef>
#include <iterator>
#include <typeinfo>

#include "engine/core/GameObject.h"
#include "engine/math/VectorInt.h"
#include "engine/reflect/TypeInfo.h"
#include "foundation/events/EventAttributes.h"
#include "water/records/HydrixSample.h"
#include "world/records/MapTile.h"
#include "world/records/BuildingFootprint.h"

namespace Helpers {

// The footprint of the object's building in tiles; (1, 1) without one.
inline Vector2Int GetBuildingDimensions(const GameObject& gameObject) {
  const auto* building = gameObject.GetComponent<City::BuildingFootprint>();
  return building ? Vector2Int(building->width, building->length) : Vector2Int(1, 1);
}

// Whether the building's own class, not a base class, carries the marker.
inline bool IsNonStationary(const City::BuildingFootprint& building) {
  const Reflect::TypeInfo* type = Reflect::Registry::FindByType(typeid(building));
  if (!type) return false;
  for (const auto& attribute : type->attributes)
    if (attribute == NonStationaryAttribute::Name) return true;
  return false;
}

}  // namespace Helpers

namespace GameExtensions {

// The tiles under a building, y varying fastest, from the first tile of
// its record. Width and length are read as the walk goes on; each walk
// starts afresh.
class BuildingTiles {
 public:
  explicit BuildingTiles(const City::BuildingFootprint& building) : building_(&building) {}

  class iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = City::MapTile;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = City::MapTile;
    iterator() = default;
    explicit iterator(const City::BuildingFootprint* b)
        : building_(b), x0_(b->instanceData.x), y0_(b->instanceData.y), x_(x0_), y_(y0_) {
      Settle();
    }
    City::MapTile operator*() const { return {x_, y_}; }
    iterator& operator++() {
      ++y_;
      Settle();
      return *this;
    }
    iterator operator++(int) {
      iterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const iterator& o) const { return done() == o.done() && (done() || (x_ == o.x_ && y_ == o.y_)); }

   private:
    bool done() const { return building_ == nullptr; }
    // Moves to the next column while the column is used up; ends past the
    // last column.
    void Settle() {
      while (building_) {
        if (static_cast<long long>(x_) >= static_cast<long long>(x0_) + building_->width)
          building_ = nullptr;
        else if (static_cast<long long>(y_) < static_cast<long long>(y0_) + building_->length)
          return;
        else {
          ++x_;
          y_ = y0_;
        }
      }
    }
    const City::BuildingFootprint* building_ = nullptr;
    int x0_ = 0, y0_ = 0, x_ = 0, y_ = 0;
  };

  iterator begin() const { return iterator(building_); }
  iterator end() const { return {}; }

 private:
  const City::BuildingFootprint* building_;
};

inline BuildingTiles GetTiles(const City::BuildingFootprint& building) { return BuildingTiles(building); }

// The probe's position on the water surface under it (at least one frame old).
inline Vector3 GetSurfacePosition(const HYDRIX::HydrixSample& hydrixSample) {
  Vector3 p = hydrixSample.transform().position();
  p.y = hydrixSample.FluidHeight();
  return p;
}

}  // namespace GameExtensions
