/*
 * Builds boxes for values whose type is known only at run time, and turns such values into format
 * arguments. Copy and OfEnumNumber make a fresh instance through the type's create function, fill
 * it, and hand it to Adopt, which ties its release to the shared pointer. ToFormatArg and
 * RecordText call each other, so records nested in records are written out in full.
 */
#include "foundation/binding/BoxedValue.h"

#include <cstdint>

#include "engine/reflect/EnumText.h"

// The box stores the address of the type, so the descriptor must outlive the box. The destroy
// function is copied into the deleter and runs when the last copy of the box lets go.
BoxedValue BoxedValue::Adopt(const Reflect::TypeInfo& type, void* value) {
  BoxedValue b;
  b.type_ = &type;
  b.data_ =
      std::shared_ptr<const void>(value, [destroy = type.destroy](const void* q) { destroy(const_cast<void*>(q)); });
  return b;
}

BoxedValue BoxedValue::Copy(const Reflect::TypeInfo& type, const void* value) {
  if (!type.create || !type.copy || !type.destroy)
    throw ConversionError("A value of type " + type.name + " cannot be copied");
  void* p = type.create();
  // Nothing owns the new instance until Adopt, so a throwing copy must destroy it here or it would
  // leak.
  try {
    type.copy(p, value);
  } catch (...) {
    type.destroy(p);
    throw;
  }
  return Adopt(type, p);
}

BoxedValue BoxedValue::OfEnumNumber(const Reflect::TypeInfo& type, int64_t number) {
  if (type.kind != Reflect::TypeKind::Enum || !type.create || !type.destroy)
    throw ConversionError(type.name + " is not an enumeration");
  void* p = type.create();
  type.enumSet(p, number);
  return Adopt(type, p);
}

namespace {

std::string RecordText(const Reflect::TypeInfo& type, const void* value) {
  std::string text = "(";
  bool first = true;
  type.ForEachField(const_cast<void*>(value), [&](const Reflect::FieldInfo& f, void* owner) {
    // Skipped fields return before the separator is written, so they leave no stray comma: fields
    // 1, 2 and 3 with the second not serialized give "(1, 3)".
    if (!f.address || !f.serialized) return;
    if (!first) text += ", ";
    first = false;
    text += ToFormatArg(f.Type(), f.address(owner)).ToString();
  });
  return text + ")";
}

}  // namespace

FormatArg ToFormatArg(const Reflect::TypeInfo& type, const void* value) {
  using K = Reflect::TypeKind;
  switch (type.kind) {
    case K::Bool: return FormatArg(*static_cast<const bool*>(value));
    case K::Int8: return FormatArg(*static_cast<const int8_t*>(value));
    case K::UInt8: return FormatArg(*static_cast<const uint8_t*>(value));
    case K::Int16: return FormatArg(*static_cast<const int16_t*>(value));
    case K::UInt16: return FormatArg(*static_cast<const uint16_t*>(value));
    case K::Int32: return FormatArg(*static_cast<const int32_t*>(value));
    case K::UInt32: return FormatArg(*static_cast<const uint32_t*>(value));
    case K::Int64: return FormatArg(*static_cast<const int64_t*>(value));
    case K::UInt64: return FormatArg(*static_cast<const uint64_t*>(value));
    case K::Float: return FormatArg(*static_cast<const float*>(value));
    case K::Double: return FormatArg(*static_cast<const double*>(value));
    case K::String: return FormatArg(*static_cast<const std::string*>(value));
    case K::Enum: return FormatArg(Reflect::EnumToText(type.enumMembers, type.isFlags, type.enumGet(value), ", "));
    case K::Opaque: return type.toText ? FormatArg(type.toText(value)) : FormatArg(type.name);
    case K::Record:
      // A wrapper formats as its first serialized field, without parentheses: one holding 5 gives
      // 5, not "(5)". With no such field the result is a default FormatArg, the same as for an
      // empty box.
      if (type.wrapper) {
        FormatArg inner;
        bool done = false;
        type.ForEachField(const_cast<void*>(value), [&](const Reflect::FieldInfo& f, void* owner) {
          if (done || !f.serialized || !f.address) return;
          inner = ToFormatArg(f.Type(), f.address(owner));
          done = true;
        });
        return inner;
      }
      return FormatArg(RecordText(type, value));
    default: return FormatArg(type.name);
  }
}

const Reflect::TypeInfo* FindTypeByName(std::string_view name) {
  if (name.empty()) return nullptr;
  // The registry's own lookup goes first; only when it fails are all types scanned, and the first
  // match on either name wins.
  if (const Reflect::TypeInfo* t = Reflect::Registry::FindByName(name)) return t;
  for (const Reflect::TypeInfo* t : Reflect::Registry::All())
    if (t->name == name || t->fullName == name) return t;
  return nullptr;
}
