#pragma once
// Screen points and element rectangles. Elements on screen canvases are
// seen straight on (a screen point is the world point with z free); elements
// on world canvases through the interface system's view projection.
#include "engine/math/Geometry.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

class GameObject;
class RectTransform;

namespace RectTransformUtility {
// Whether the object draws on a screen canvas (true without a canvas).
bool IsOverlay(const GameObject* g);
bool ScreenPointToRay(Vector2 screenPoint, bool overlay, Ray& out);
bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screenPoint, Vector3& world);
// The point in the rectangle's own space (relative to its pivot).
bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, Vector2& local);
bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint);
bool WorldToScreenPoint(const Vector3& world, bool overlay, Vector2& screen);
}  // namespace RectTransformUtility
