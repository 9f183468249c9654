#pragma once
// Small enumerations shared across the interface toolkit.
#include "engine/reflect/EnumInfo.h"

// Nine places in a box, for text alignment and a layout group's children.
REFLECT_ENUM(TextAnchor, int, UpperLeft = 0, UpperCenter = 1, UpperRight = 2, MiddleLeft = 3, MiddleCenter = 4,
             MiddleRight = 5, LowerLeft = 6, LowerCenter = 7, LowerRight = 8)

// 0.0, 0.5 or 1.0 across (x, from the left) and down (y, from the top).
inline float TextAnchorX(TextAnchor a) { return static_cast<float>(static_cast<int>(a) % 3) * 0.5f; }
inline float TextAnchorYFromTop(TextAnchor a) { return static_cast<float>(static_cast<int>(a) / 3) * 0.5f; }

REFLECT_ENUM(RectAxis, int, Horizontal = 0, Vertical = 1)
REFLECT_ENUM(RectEdge, int, Left = 0, Right = 1, Top = 2, Bottom = 3)

// A navigation step from a gamepad, the arrow keys or a stick.
REFLECT_ENUM(MoveDirection, int, Left = 0, Up = 1, Right = 2, Down = 3, None = 4)
