#include "foundation/binding/Observables.h"

REGISTER_TYPE(Int)
REGISTER_TYPE(Float)
REGISTER_TYPE(Bool)
REGISTER_TYPE(ObservableString)
REGISTER_TYPE(ObservableColor)
REGISTER_TYPE(ObservableVector2)
REGISTER_TYPE(ObservableVector3)
REGISTER_TYPE(ObservableVector2Int)
REGISTER_TYPE(ObservableVector3Int)
