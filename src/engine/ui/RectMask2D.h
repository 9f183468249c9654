#pragma once
// Clips what is drawn below it (and what pointer rays can hit there) to its
// rectangle. A Mask does the same with its graphic's rectangle, and hides
// that graphic unless showMaskGraphic is set; both clip to rectangles.
#include "engine/core/Component.h"

class GameObject;
class RectTransform;
namespace Reflect {
template <class T>
class TypeBuilder;
}

class RectMask2D final : public Component {
 public:
  static void DescribeType(Reflect::TypeBuilder<RectMask2D>& t);
};

class Mask final : public Component {
 public:
  bool showMaskGraphic = true;
  static void DescribeType(Reflect::TypeBuilder<Mask>& t);
};
