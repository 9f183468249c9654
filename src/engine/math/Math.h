#pragma once
// Convenience include for the whole maths layer.
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Coordinates.h"
#include "engine/math/Geometry.h"
#include "engine/math/Mathf.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/math/VectorInt.h"
