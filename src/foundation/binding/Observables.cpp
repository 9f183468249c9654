/*
 * Instantiates the observables of the common value types in one place and makes them known to
 * reflection. Each value type has its template instantiated, then reflection instantiated for both
 * the template and its concrete class, and finally the concrete class registered.
 */
#include "foundation/binding/Observables.h"

// An explicit instantiation compiles every ordinary member of the template, used or not, so the
// value type must support equality and hashing as well as storage.
template class ObservableValue<int>;
template class ObservableValue<float>;
template class ObservableValue<bool>;
template class ObservableValue<std::string>;
template class ObservableValue<Color>;
template class ObservableValue<Vector2>;
template class ObservableValue<Vector3>;
template class ObservableValue<Vector2Int>;
template class ObservableValue<Vector3Int>;
REFLECT_INSTANTIATE(ObservableValue<int>)
REFLECT_INSTANTIATE(Int)
REFLECT_INSTANTIATE(ObservableValue<float>)
REFLECT_INSTANTIATE(Float)
REFLECT_INSTANTIATE(ObservableValue<bool>)
REFLECT_INSTANTIATE(Bool)
REFLECT_INSTANTIATE(ObservableValue<std::string>)
REFLECT_INSTANTIATE(ObservableString)
REFLECT_INSTANTIATE(ObservableValue<Color>)
REFLECT_INSTANTIATE(ObservableColor)
REFLECT_INSTANTIATE(ObservableValue<Vector2>)
REFLECT_INSTANTIATE(ObservableVector2)
REFLECT_INSTANTIATE(ObservableValue<Vector3>)
REFLECT_INSTANTIATE(ObservableVector3)
REFLECT_INSTANTIATE(ObservableValue<Vector2Int>)
REFLECT_INSTANTIATE(ObservableVector2Int)
REFLECT_INSTANTIATE(ObservableValue<Vector3Int>)
REFLECT_INSTANTIATE(ObservableVector3Int)

REGISTER_TYPE(Int)
REGISTER_TYPE(Float)
REGISTER_TYPE(Bool)
REGISTER_TYPE(ObservableString)
REGISTER_TYPE(ObservableColor)
REGISTER_TYPE(ObservableVector2)
REGISTER_TYPE(ObservableVector3)
REGISTER_TYPE(ObservableVector2Int)
REGISTER_TYPE(ObservableVector3Int)
