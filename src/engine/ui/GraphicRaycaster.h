#pragma once
// Finds the graphics of its canvas (and of nested canvases without a
// raycaster of their own) under a screen point: rays stop at graphics that
// are ray targets, facing the viewer, not clipped away by a mask, under
// canvas groups that block rays, and whose picture is solid there.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "engine/ui/EventData.h"
#include "engine/ui/UiDrawOrder.h"

namespace Reflect {
template <class T>
class TypeBuilder;
}

class GraphicRaycaster : public Component {
 public:
  bool ignoreReversedGraphics = true;

  // `order` is the draw order of every canvas (UiDrawOrder::Collect).
  void Raycast(Vector2 screenPoint, const std::vector<DrawnGraphic>& order, std::vector<RaycastResult>& out);
  // The raycaster that answers for an object: of its canvas or the nearest
  // canvas above with one.
  static GraphicRaycaster* For(const GameObject* g);

  static void DescribeType(Reflect::TypeBuilder<GraphicRaycaster>& t);
};
