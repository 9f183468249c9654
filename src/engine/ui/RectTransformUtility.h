#pragma once
// Screen points and element rectangles. Elements on screen canvases are
// seen straight on (a screen point is the world point with z free); elements
// on world canvases through their canvas's event camera.
#include "engine/math/Geometry.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

class GameObject;
class RectTransform;

namespace RectTransformUtility {
// Whether the object draws on a screen canvas (true without a canvas).
bool IsOverlay(const GameObject* g);
// The ray through a screen point for the element's canvas; false for a
// world canvas without a camera.
bool ScreenPointToRay(Vector2 screenPoint, const GameObject* element, Ray& out);
bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screenPoint, Vector3& world);
// The point in the rectangle's own space (relative to its pivot).
bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, Vector2& local);
bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint);
bool WorldToScreenPoint(const Vector3& world, const GameObject* element, Vector2& screen);
}  // namespace RectTransformUtility
