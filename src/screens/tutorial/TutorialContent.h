#pragma once
// One step of a guided tutorial: where the anchor stands, the pose it takes,
// and what the step selects for the player (a disaster on the cursor or a
// tool of the sandbox editor). The speech bubble stands on the other side
// from the anchor.
#include "engine/reflect/EnumInfo.h"
#include "foundation/rules/Enumerations.h"
#include "foundation/rules/NeighbourEnumerations.h"
#include "screens/news/NewsAnchorAnimator.h"

namespace Reflect {
template <class T>
class TypeBuilder;
}  // namespace Reflect

struct TutorialContent {
  // Four standing places from left to right, then the two off-screen ones.
  REFLECT_NESTED_ENUM(Location, int, L = 0, CL = 1, CR = 2, R = 3, ExitLeft = 4, ExitRight = 5)
  REFLECT_NESTED_ENUM(Side, int, Right = 0, Left = 1)
  REFLECT_NESTED_ENUM(Highlight, int, None = 0, Disaster = 1, Tool = 2)

  Location location = Location::CL;
  NewsAnchorPose pose = NewsAnchorPose::Neutral;
  Highlight highlight = Highlight::None;
  DisasterType disasterType = DisasterType::None;
  EditorTool tool = EditorTool::None;

  Side Dialog() const {
    return location == Location::CR || location == Location::R || location == Location::ExitRight ? Side::Left
                                                                                                  : Side::Right;
  }
  NewsAnchorPose Anchor() const { return pose; }
  // The off-screen place nearer to a place: the right one for CR and R.
  static Location GetExit(Location location) {
    return location == Location::CR || location == Location::R ? Location::ExitRight : Location::ExitLeft;
  }

  bool operator==(const TutorialContent&) const = default;
  static void DescribeType(Reflect::TypeBuilder<TutorialContent>& t);
};
