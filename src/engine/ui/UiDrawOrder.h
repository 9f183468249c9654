#pragma once
// The order in which graphics are drawn, which is also the order in which
// they cover each other for pointer rays: world canvases first, then screen
// canvases by sorting order (ties in the order they were enabled); within a
// canvas, an object before its children and children in sibling order. A
// nested canvas that overrides sorting is drawn as a canvas of its own.
#include <vector>

#include "engine/math/Geometry.h"

class Canvas;
class Graphic;

struct DrawnGraphic {
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;  // the canvas it is drawn with
  int depth = 0;             // position in the whole order
  bool overlay = true;       // on a screen canvas
  int sortingOrder = 0;
  bool hidden = false;       // a mask's own graphic that is not shown
};

namespace UiDrawOrder {
std::vector<DrawnGraphic> Collect(const std::vector<Canvas*>& canvases);
// The clip rectangle in screen pixels from the masks above (and on) the
// graphic's object; false when nothing clips it.
bool ClipRect(const Graphic& graphic, bool overlay, Rect& out);
// Screen point of a world point of a canvas drawn as overlay or in the world.
bool ToScreen(const Vector3& world, bool overlay, Vector2& out);
}  // namespace UiDrawOrder
