#pragma once
// An observable of an enumeration: the ObservableValue contract, with
// values equal when their numbers are. Only enumerations are accepted.
#include <string>

#include "foundation/binding/ObservableValue.h"

// For code that makes enumeration observables from a type known only at run
// time: throws ArgumentError "Argument must be an enumerable type." for a
// type that is not an enumeration.
void RequireEnumerationType(const Reflect::TypeInfo& type);

template <class E>
class ObservableEnum : public ObservableValue<E> {
  static_assert(std::is_enum_v<E>, "Argument must be an enumerable type.");

 public:
  explicit ObservableEnum(E initial) : ObservableValue<E>(initial) {}

  template <class Self>
  static void DescribeType(Reflect::TypeBuilder<Self>& t) {
    t.Wrapper();
    if constexpr (std::is_same_v<Self, ObservableEnum>) {
      t.template Base<ObservableValue<E>>();
      t.Name("ObservableEnum<" + Reflect::TypeOf<E>().name + ">");
    } else {
      t.template Base<ObservableEnum>();
    }
  }
};

// Declares the concrete observable of an enumeration, next to it:
//   OBSERVABLE_ENUM_CLASS(ObservableDisasterType, DisasterType);
#define OBSERVABLE_ENUM_CLASS(Name, EnumT) OBSERVABLE_CLASS(Name, ObservableEnum<EnumT>, EnumT)
