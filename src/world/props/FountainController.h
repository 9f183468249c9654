#pragma once
// A row of fountains, placed as props from the component's position to
// that position plus `lineOffset`, then switched in patterns drawn at
// random: up to 101 patterns, after which the fountains stay off. Disabling
// the controller lets the current pattern finish and starts no other.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/EnumInfo.h"
#include "engine/routine/Routine.h"

namespace Reflect {
template <class T>
class TypeBuilder;
}  // namespace Reflect

namespace City {

class PropManager;
class Sprinkler;

class FountainController : public Component {
 public:
  REFLECT_NESTED_ENUM(Pattern, int, LeftToRight = 0, RightToLeft = 1, LeftToRightWall = 2, RightToLeftWall = 3,
                      CenterToSides = 4, SidesToCenter = 5)
  static constexpr int kMaxPatterns = 101;

  Handle<PropManager> propManager;
  int count = 2;
  Vector3 lineOffset;
  float delay = 0.5f;
  std::vector<Handle<Sprinkler>> instances;

  // Throws std::out_of_range for a value outside the enumeration.
  Routine StartPattern(Pattern pattern);
  // The positions of the row; a row of one stands at the component.
  std::vector<Vector3> RowPositions() const;
  // Adds a fountain prop at each position of the row.
  void PlaceRow();

  static void DescribeType(Reflect::TypeBuilder<FountainController>& t);

 protected:
  void Start() override;

 private:
  Routine FountainSequence();
  Routine Sweep(int first, int last, int step);
  Routine Wall(int first, int last, int step);
  Routine Spread(bool fromCenter);
  void Set(int index, bool on);
};

}  // namespace City
