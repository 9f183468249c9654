#pragma once
// Scatters clouds around itself when it starts: one from a random template
// at every `heightIncrement` from `startingHeight` below `targetHeight`, at a
// random radius and bearing, turned across the bearing and scaled with the
// radius. With the defaults 9 clouds, at 100 to 900.
#include <vector>

#include "engine/core/Component.h"
#include "foundation/util/Range.h"

namespace Reflect {
template <class T>
class TypeBuilder;
}  // namespace Reflect

namespace City {

class CloudPlacer : public Component {
 public:
  std::vector<Handle<GameObject>> cloudTemplates;
  float startingHeight = 100.0f;
  float heightIncrement = 100.0f;
  float targetHeight = 1000.0f;
  Range radiusRange;
  Range scaleRange;

  // Replaces the children by a new set of clouds.
  void PlaceClouds();

  static void DescribeType(Reflect::TypeBuilder<CloudPlacer>& t);

 protected:
  void Start() override;
};

}  // namespace City
