/*
 * Refuses at run time what ObservableEnum refuses at compile time: a type that is not an
 * enumeration.
 */
#include "foundation/binding/ObservableEnum.h"

#include "foundation/util/ArgumentError.h"

void RequireEnumerationType(const Reflect::TypeInfo& type) {
  if (type.kind != Reflect::TypeKind::Enum) throw ArgumentError("Argument must be an enumerable type.");
}
