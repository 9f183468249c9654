#include "foundation/binding/BoxedValue.h"

#include <cstdint>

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

std::string EnumText(const Reflect::TypeInfo& type, int64_t v) {
  if (const Reflect::EnumMember* m = type.FindMember(v)) return m->name;
  if (!type.isFlags || v <= 0) return std::to_string(v);
  // Members from the highest down, as a flag set names itself; any bit no
  // member covers makes the whole value print as its number.
  std::string text;
  int64_t rest = v;
  for (auto it = type.enumMembers.rbegin(); it != type.enumMembers.rend(); ++it) {
    if (it->value == 0 || (rest & it->value) != it->value) continue;
    text = text.empty() ? it->name : it->name + ", " + text;
    rest &= ~it->value;
  }
  return rest == 0 ? text : std::to_string(v);
}

std::string RecordText(const Reflect::TypeInfo& type, const void* value) {
  std::string text = "(";
  bool first = true;
  type.ForEachField(const_cast<void*>(value), [&](const Reflect::FieldInfo& f, void* owner) {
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
    case K::Enum: return FormatArg(EnumText(type, type.enumGet(value)));
    case K::Opaque: return type.toText ? FormatArg(type.toText(value)) : FormatArg(type.name);
    case K::Record:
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
  if (const Reflect::TypeInfo* t = Reflect::Registry::FindByName(name)) return t;
  for (const Reflect::TypeInfo* t : Reflect::Registry::All())
    if (t->name == name || t->fullName == name) return t;
  return nullptr;
}
