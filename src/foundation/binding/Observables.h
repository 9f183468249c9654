#pragma once
// The observables of plain value types that components declare as fields.
// Each takes its initial value; there is no other constructor.
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/VectorInt.h"
#include "foundation/binding/ObservableValue.h"

OBSERVABLE_CLASS(Int, ObservableValue<int>, int);
OBSERVABLE_CLASS(Float, ObservableValue<float>, float);
OBSERVABLE_CLASS(Bool, ObservableValue<bool>, bool);
// Text has no absent state here: an empty text stands for it.
OBSERVABLE_CLASS(ObservableString, ObservableValue<std::string>, std::string);
OBSERVABLE_CLASS(ObservableColor, ObservableValue<Color>, Color);
OBSERVABLE_CLASS(ObservableVector2, ObservableValue<Vector2>, Vector2);
OBSERVABLE_CLASS(ObservableVector3, ObservableValue<Vector3>, Vector3);
OBSERVABLE_CLASS(ObservableVector2Int, ObservableValue<Vector2Int>, Vector2Int);
OBSERVABLE_CLASS(ObservableVector3Int, ObservableValue<Vector3Int>, Vector3Int);
