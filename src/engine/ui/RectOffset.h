/*
 * Holds four edge widths and sums them per axis: left 3 and right 5 make 8 horizontally.
 */
#pragma once
// Padding inside a rectangle, in whole units.
namespace Reflect {
template <class T>
class TypeBuilder;
}

struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;

  int horizontal() const { return left + right; }
  int vertical() const { return top + bottom; }
  bool operator==(const RectOffset&) const = default;
  static void DescribeType(Reflect::TypeBuilder<RectOffset>& t);
};
