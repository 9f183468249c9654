#include "engine/data/JsonCodec.h"

#include <cmath>
#include <limits>

#include "engine/core/Object.h"
#include "engine/reflect/EnumText.h"

void JsonReadContext::Fail(const std::string& where, const std::string& message) const {
  throw DataError(file + ": " + where + ": " + message);
}

namespace JsonCodec {
namespace {

using Reflect::TypeInfo;
using Reflect::TypeKind;

template <class T>
void ReadInteger(void* value, const Json& j, JsonReadContext& ctx, const std::string& where) {
  if (!j.is_number_integer() && !(j.is_number_float() && std::floor(j.get<double>()) == j.get<double>()))
    ctx.Fail(where, "expected a whole number");
  long double v = j.is_number_unsigned()  ? static_cast<long double>(j.get<uint64_t>())
                  : j.is_number_integer() ? static_cast<long double>(j.get<int64_t>())
                                          : static_cast<long double>(j.get<double>());
  if (v < static_cast<long double>(std::numeric_limits<T>::min()) ||
      v > static_cast<long double>(std::numeric_limits<T>::max()))
    ctx.Fail(where, "number out of range");
  *static_cast<T*>(value) = static_cast<T>(v);
}

int64_t ReadEnum(const TypeInfo& type, const Json& j, JsonReadContext& ctx, const std::string& where) {
  if (j.is_number_integer()) return j.get<int64_t>();
  if (!j.is_string()) ctx.Fail(where, "expected a member name of " + type.name);
  std::string text = j.get<std::string>();
  Reflect::EnumTextRead read = Reflect::EnumFromText(type.enumMembers, type.isFlags, text, "|");
  if (read.fault == Reflect::EnumTextRead::Fault::NotFlags) ctx.Fail(where, type.name + " is not a set of flags");
  if (!read) ctx.Fail(where, "'" + std::string(read.part) + "' is not a member of " + type.name);
  return read.value;
}

void ReadRecord(const TypeInfo& type, void* value, const Json& j, JsonReadContext& ctx, const std::string& where) {
  if (type.wrapper) {
    const Reflect::FieldInfo* only = nullptr;
    void* owner = value;
    type.ForEachField(value, [&](const Reflect::FieldInfo& f, void* o) {
      if (!only && f.serialized) {
        only = &f;
        owner = o;
      }
    });
    if (!only) ctx.Fail(where, type.name + " has no field to hold the value");
    if (only->address) {
      Read(only->Type(), only->address(owner), j, ctx, where);
    } else {
      const TypeInfo& ft = only->Type();
      if (!ft.create) ctx.Fail(where, "cannot make a " + ft.name);
      void* temp = ft.create();
      try {
        Read(ft, temp, j, ctx, where);
        only->set(owner, temp);
      } catch (...) {
        ft.destroy(temp);
        throw;
      }
      ft.destroy(temp);
    }
    return;
  }
  if (j.is_array()) {
    std::vector<std::pair<const Reflect::FieldInfo*, void*>> fields;
    type.ForEachField(value, [&](const Reflect::FieldInfo& f, void* o) {
      if (f.serialized) fields.emplace_back(&f, o);
    });
    if (j.size() != fields.size())
      ctx.Fail(where, "expected " + std::to_string(fields.size()) + " values for " + type.name);
    for (size_t i = 0; i < fields.size(); ++i) {
      auto [f, o] = fields[i];
      if (!f->address) ctx.Fail(where, "property " + f->name + " cannot be read from a list");
      Read(f->Type(), f->address(o), j[i], ctx, where + "[" + std::to_string(i) + "]");
    }
    return;
  }
  if (!j.is_object()) ctx.Fail(where, "expected an object for " + type.name);
  for (auto it = j.begin(); it != j.end(); ++it) {
    void* owner = value;
    const Reflect::FieldInfo* f = type.FindField(it.key(), false, owner);
    std::string at = where + "." + it.key();
    if (!f) ctx.Fail(at, "unknown field of " + type.name);
    if (f->address) {
      Read(f->Type(), f->address(owner), it.value(), ctx, at);
      continue;
    }
    const TypeInfo& ft = f->Type();
    if (!ft.create || !f->set) ctx.Fail(at, "property cannot be set");
    void* temp = ft.create();
    try {
      if (f->get) f->get(owner, temp);
      Read(ft, temp, it.value(), ctx, at);
      f->set(owner, temp);
    } catch (...) {
      ft.destroy(temp);
      throw;
    }
    ft.destroy(temp);
  }
}

}  // namespace

void Read(const TypeInfo& type, void* value, const Json& j, JsonReadContext& ctx, const std::string& where) {
  switch (type.kind) {
    case TypeKind::Bool:
      if (!j.is_boolean()) ctx.Fail(where, "expected true or false");
      *static_cast<bool*>(value) = j.get<bool>();
      return;
    case TypeKind::Int8: return ReadInteger<int8_t>(value, j, ctx, where);
    case TypeKind::UInt8: return ReadInteger<uint8_t>(value, j, ctx, where);
    case TypeKind::Int16: return ReadInteger<int16_t>(value, j, ctx, where);
    case TypeKind::UInt16: return ReadInteger<uint16_t>(value, j, ctx, where);
    case TypeKind::Int32: return ReadInteger<int32_t>(value, j, ctx, where);
    case TypeKind::UInt32: return ReadInteger<uint32_t>(value, j, ctx, where);
    case TypeKind::Int64: return ReadInteger<int64_t>(value, j, ctx, where);
    case TypeKind::UInt64: return ReadInteger<uint64_t>(value, j, ctx, where);
    case TypeKind::Float:
      if (!j.is_number()) ctx.Fail(where, "expected a number");
      *static_cast<float*>(value) = j.get<float>();
      return;
    case TypeKind::Double:
      if (!j.is_number()) ctx.Fail(where, "expected a number");
      *static_cast<double*>(value) = j.get<double>();
      return;
    case TypeKind::String:
      if (!j.is_string()) ctx.Fail(where, "expected a text");
      *static_cast<std::string*>(value) = j.get<std::string>();
      return;
    case TypeKind::Enum: type.enumSet(value, ReadEnum(type, j, ctx, where)); return;
    case TypeKind::Record:
    case TypeKind::Component: ReadRecord(type, value, j, ctx, where); return;
    case TypeKind::List: {
      if (!j.is_array()) ctx.Fail(where, "expected a list");
      type.listResize(value, j.size());
      for (size_t i = 0; i < j.size(); ++i)
        Read(type.element(), type.listAt(value, i), j[i], ctx, where + "[" + std::to_string(i) + "]");
      return;
    }
    case TypeKind::Handle: {
      if (j.is_null()) {
        type.handleSet(value, nullptr);
        return;
      }
      JsonReadContext::Reference ref{&type, value, {}, {}, where};
      if (j.is_string()) {
        ref.path = j.get<std::string>();
      } else if (j.is_object() && j.contains("ref") && j["ref"].is_string()) {
        ref.path = j["ref"].get<std::string>();
        if (j.contains("component")) {
          if (!j["component"].is_string()) ctx.Fail(where, "component must be a class name");
          ref.component = j["component"].get<std::string>();
        }
      } else {
        ctx.Fail(where, "expected a reference {\"ref\": \"path\"} or null");
      }
      ctx.references.push_back(std::move(ref));
      return;
    }
    case TypeKind::Opaque:
      if (!j.is_string() || !type.fromText(value, j.get<std::string>())) ctx.Fail(where, "cannot read " + type.name);
      return;
    default: ctx.Fail(where, "values of " + type.name + " cannot be authored");
  }
}

Json Write(const TypeInfo& type, const void* value) {
  switch (type.kind) {
    case TypeKind::Bool: return *static_cast<const bool*>(value);
    case TypeKind::Int8: return *static_cast<const int8_t*>(value);
    case TypeKind::UInt8: return *static_cast<const uint8_t*>(value);
    case TypeKind::Int16: return *static_cast<const int16_t*>(value);
    case TypeKind::UInt16: return *static_cast<const uint16_t*>(value);
    case TypeKind::Int32: return *static_cast<const int32_t*>(value);
    case TypeKind::UInt32: return *static_cast<const uint32_t*>(value);
    case TypeKind::Int64: return *static_cast<const int64_t*>(value);
    case TypeKind::UInt64: return *static_cast<const uint64_t*>(value);
    case TypeKind::Float: return *static_cast<const float*>(value);
    case TypeKind::Double: return *static_cast<const double*>(value);
    case TypeKind::String: return *static_cast<const std::string*>(value);
    case TypeKind::Enum: {
      int64_t v = type.enumGet(value);
      if (const auto* m = type.FindMember(v)) return m->name;
      return v;
    }
    case TypeKind::List: {
      Json out = Json::array();
      void* list = const_cast<void*>(value);
      size_t n = type.listSize(value);
      for (size_t i = 0; i < n; ++i) out.push_back(Write(type.element(), type.listAt(list, i)));
      return out;
    }
    case TypeKind::Opaque: return type.toText(value);
    case TypeKind::Record:
    case TypeKind::Component: {
      Json out = Json::object();
      bool wrapped = false;
      Json single;
      type.ForEachField(const_cast<void*>(value), [&](const Reflect::FieldInfo& f, void* owner) {
        if (!f.serialized) return;
        Json v;
        if (f.address) {
          v = Write(f.Type(), f.address(owner));
        } else {
          const TypeInfo& ft = f.Type();
          if (!ft.create || !f.get) return;
          void* temp = ft.create();
          f.get(owner, temp);
          v = Write(ft, temp);
          ft.destroy(temp);
        }
        if (type.wrapper && !wrapped) {
          single = v;
          wrapped = true;
        }
        out[f.name] = std::move(v);
      });
      return type.wrapper ? single : out;
    }
    default: return nullptr;
  }
}

}  // namespace JsonCodec
