#pragma once
// The one coordinate convention of the game; every sign in camera, stick and
// cross-product maths assumes it.
//
//  - World axes: Y up, X right, Z forward; left-handed (a positive turn about
//    Y takes +Z towards +X, seen from above it is clockwise).
//  - Angles are degrees at every interface; radians only inside maths code.
//  - Euler angles apply Z first, then X, then Y (Quaternion::Euler).
//  - Rotations are stored as quaternions.
//  - Screen and viewport coordinates have their origin at the bottom left;
//    viewport coordinates run 0..1 across the screen.
//  - Texture texel (0, 0) is the bottom-left texel.
#include "engine/math/Vector3.h"

namespace Coordinates {
inline constexpr Vector3 Up = Vector3::up();
inline constexpr Vector3 Right = Vector3::right();
inline constexpr Vector3 Forward = Vector3::forward();
}  // namespace Coordinates
