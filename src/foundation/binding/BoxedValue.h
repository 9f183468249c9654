#pragma once
// A value of any described type, as bindings and converters pass it: the
// value travels with its type, so a reader asks for the type it expects and
// a value of another type is refused instead of being read as the wrong one.
// An empty box is "no value" (an absent text or object).
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>

#include "engine/reflect/TypeBuilder.h"
#include "engine/text/Format.h"

// A value of one type where another was expected, or a conversion that
// cannot be made: an authoring error that reaches whoever changed the value.
class ConversionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class BoxedValue {
 public:
  BoxedValue() = default;

  template <class T>
  static BoxedValue Of(T value) {
    BoxedValue b;
    b.type_ = &Reflect::TypeOf<T>();
    b.data_ = std::make_shared<const T>(std::move(value));
    return b;
  }
  // A copy of `value`, which points at a value of `type`.
  static BoxedValue Copy(const Reflect::TypeInfo& type, const void* value);
  // A member of an enumeration type by its number.
  static BoxedValue OfEnumNumber(const Reflect::TypeInfo& type, int64_t number);

  bool HasValue() const { return data_ != nullptr; }
  const Reflect::TypeInfo* Type() const { return type_; }
  const void* Data() const { return data_.get(); }

  template <class T>
  bool Is() const {
    return type_ && type_->cppType == typeid(T);
  }
  template <class T>
  const T* TryGet() const {
    return Is<T>() ? static_cast<const T*>(data_.get()) : nullptr;
  }
  // Throws ConversionError when the box holds no T.
  template <class T>
  const T& Get() const {
    if (const T* v = TryGet<T>()) return *v;
    throw ConversionError("Expected a value of type " + Reflect::TypeOf<T>().name + ", got " + TypeName());
  }

  std::string TypeName() const { return type_ ? type_->name : "nothing"; }

 private:
  // Takes ownership of a value made by type.create.
  static BoxedValue Adopt(const Reflect::TypeInfo& type, void* value);

  const Reflect::TypeInfo* type_ = nullptr;
  std::shared_ptr<const void> data_;
};

// A value as a format argument: numbers, truth values and texts as
// themselves, enumeration members by name (flags as "A, B"), records as
// "(field, field, ...)".
FormatArg ToFormatArg(const Reflect::TypeInfo& type, const void* value);
inline FormatArg ToFormatArg(const BoxedValue& value) {
  return value.HasValue() ? ToFormatArg(*value.Type(), value.Data()) : FormatArg();
}

// A type by the name authored data stores for it: classes and enumerations
// by their registered short or full names, and the plain value types too
// ("Int32", "Single", "Boolean", "String"). Null when nothing has the name.
const Reflect::TypeInfo* FindTypeByName(std::string_view name);
