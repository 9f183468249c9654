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

// Built once in Observables.cpp rather than in every file that holds one.
extern template class ObservableValue<int>;
extern template class ObservableValue<float>;
extern template class ObservableValue<bool>;
extern template class ObservableValue<std::string>;
extern template class ObservableValue<Color>;
extern template class ObservableValue<Vector2>;
extern template class ObservableValue<Vector3>;
extern template class ObservableValue<Vector2Int>;
extern template class ObservableValue<Vector3Int>;
REFLECT_EXTERN(ObservableValue<int>)
REFLECT_EXTERN(Int)
REFLECT_EXTERN(ObservableValue<float>)
REFLECT_EXTERN(Float)
REFLECT_EXTERN(ObservableValue<bool>)
REFLECT_EXTERN(Bool)
REFLECT_EXTERN(ObservableValue<std::string>)
REFLECT_EXTERN(ObservableString)
REFLECT_EXTERN(ObservableValue<Color>)
REFLECT_EXTERN(ObservableColor)
REFLECT_EXTERN(ObservableValue<Vector2>)
REFLECT_EXTERN(ObservableVector2)
REFLECT_EXTERN(ObservableValue<Vector3>)
REFLECT_EXTERN(ObservableVector3)
REFLECT_EXTERN(ObservableValue<Vector2Int>)
REFLECT_EXTERN(ObservableVector2Int)
REFLECT_EXTERN(ObservableValue<Vector3Int>)
REFLECT_EXTERN(ObservableVector3Int)
