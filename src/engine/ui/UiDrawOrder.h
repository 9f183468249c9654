#pragma once
// The order in which graphics are drawn, which is also the order in which
// they cover each other for pointer rays: world canvases first, then screen
// canvases by sorting order (ties in the order they were enabled); within a
// canvas, an object before its children and children in sibling order. A
// nested canvas that overrides sorting is drawn as a canvas of its own.
//
// A canvas draws in its own plane: screen canvases in screen pixels, world
// canvases in the units of the canvas object's transform.
#include <vector>

#include "engine/math/Geometry.h"
#include "engine/math/Matrix4x4.h"

class Canvas;
class Graphic;

struct DrawnGraphic {
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;  // the canvas it is drawn with
  int depth = 0;             // position in the whole order
  bool overlay = true;       // on a screen canvas
  int sortingOrder = 0;
  bool hidden = false;  // a mask's own graphic that is not shown
};

namespace UiDrawOrder {
std::vector<DrawnGraphic> Collect(const std::vector<Canvas*>& canvases);
// World space to the plane the canvas draws in.
Matrix4x4 WorldToCanvasPlane(const Canvas& canvas, bool overlay);
// The clip rectangle in the canvas plane from the masks above (and on) the
// graphic's object; false when nothing clips it.
bool ClipRect(const Graphic& graphic, const Matrix4x4& worldToPlane, Rect& out);
}  // namespace UiDrawOrder
