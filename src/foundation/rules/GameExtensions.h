#pragma once
// Extensions on the game's own types: availability of a disaster in a flag
// set, drawing into a texture in memory, and small scene helpers. Those that
// read a building or a water probe are in foundation/rules/WorldExtensions.h.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/math/VectorInt.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/Texture2D.h"
#include "foundation/rules/Enumerations.h"
#include "foundation/util/PixelTarget.h"

namespace GameExtensions {

// False for every type without a flag of its own (None, Fire, Flood and the
// setpiece disasters).
bool IsAvailable(AvailableDisasters availableDisasters, DisasterType disaster);

// A horizontal or vertical line `width` pixels thick, as a filled box. A
// diagonal line logs an error and fills its bounding box.
void DrawLine(PixelTarget& texture, int x0, int y0, int x1, int y1, int width, const Color& color);
// Every pixel with x0 <= x <= x1 and y0 <= y <= y1, clipped to the texture.
void FillRect(PixelTarget& texture, int x0, int y0, int x1, int y1, const Color& color);
// Every pixel closer than r to (x0, y0), clipped to the texture.
void FillCircle(PixelTarget& texture, int x0, int y0, int r, const Color& color);
// The same on an engine texture (in memory; Apply uploads).
void DrawLine(Texture2D& texture, int x0, int y0, int x1, int y1, int width, const Color& color);
void FillRect(Texture2D& texture, int x0, int y0, int x1, int y1, const Color& color);
void FillCircle(Texture2D& texture, int x0, int y0, int r, const Color& color);
// pi r^2 (4/3 r + h) with the collider's radius r and height h.
float GetVolume(const CapsuleCollider& collider);

inline void SwapValues(Vector2Int& vector) { std::swap(vector.x, vector.y); }
// In array order.
void SetActive(const std::vector<GameObject*>& gameObjects, bool value);

}  // namespace GameExtensions
