#pragma once
// The component base for classes whose authored fields hold dictionaries
// (as lists of entries), references to interfaces and type names. The
// engine's serialiser already stores all of these for any described
// component, so this base adds nothing; it names what such classes are.
#include "engine/core/Component.h"
#include "engine/reflect/TypeBuilder.h"

class SerializedBehaviour : public Component {
 public:
  static void DescribeType(Reflect::TypeBuilder<SerializedBehaviour>& t) { t.Base<Component>(); }
};

REFLECT_EXTERN(SerializedBehaviour)
