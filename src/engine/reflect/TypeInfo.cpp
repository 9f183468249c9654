/*
 * Looks up fields, methods, events and enum members in type descriptions, copies field values
 * through untyped pointers, and keeps the process-wide registry. Lookups through the class
 * hierarchy start at the type itself and follow base() upwards, so a derived declaration is found
 * before a base one of the same name. Object pointers travel as void* and go through toBase at
 * each step up, since a base may lie at another address than the derived object. The
 * TypeBuilderBase and detail functions fill a description; Registry::Add indexes it under the
 * names it has at that moment, so naming has to come first.
 */
#include "engine/reflect/TypeInfo.h"

#include <cxxabi.h>

#include <cctype>
#include <cstdlib>
#include <map>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/reflect/TypeBuilder.h"

namespace Reflect {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // tolower accepts only unsigned char values or EOF, so a negative char, such as a byte of UTF-8
  // text, must be cast first. Case is folded byte by byte.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

namespace {
bool NameMatches(std::string_view a, std::string_view b, bool ignoreCase) {
  return ignoreCase ? EqualsIgnoreCase(a, b) : a == b;
}
}  // namespace

void FieldInfo::CopyOut(const void* object, void* out) const {
  // A set address marks a plain field, copied by its type's copy function; otherwise the getter
  // produces the value. The const_cast is there because address takes a mutable pointer, while the
  // object serves only as the copy's source.
  if (address) {
    if (!Type().copy) throw std::logic_error("field " + name + " cannot be copied");
    Type().copy(out, address(const_cast<void*>(object)));
  } else {
    getter(object, out);
  }
}

void FieldInfo::CopyIn(void* object, const void* in) const {
  if (address) {
    if (!Type().copy) throw std::logic_error("field " + name + " cannot be copied");
    Type().copy(address(object), in);
  } else {
    if (!setter) throw std::logic_error("property " + name + " is read-only");
    setter(object, in);
  }
}

// Mirrors the conditions under which CopyIn throws, so a caller can test first instead of catching
// logic_error.
bool FieldInfo::CanCopyIn() const { return address ? bool(Type().copy) : bool(setter); }

bool FieldInfo::HasAttribute(std::string_view a) const {
  for (const auto& x : attributes)
    if (x == a) return true;
  return false;
}

// Types are compared by address, so this relies on each class having a single TypeInfo instance.
bool TypeInfo::IsA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base())
    if (t == &other) return true;
  return false;
}

bool TypeInfo::HasAttribute(std::string_view a) const {
  for (const TypeInfo* t = this; t; t = t->base())
    for (const auto& x : t->attributes)
      if (x == a) return true;
  return false;
}

bool TypeInfo::IsNumeric() const {
  switch (kind) {
    case TypeKind::Int8:
    case TypeKind::UInt8:
    case TypeKind::Int16:
    case TypeKind::UInt16:
    case TypeKind::Int32:
    case TypeKind::UInt32:
    case TypeKind::Int64:
    case TypeKind::UInt64:
    case TypeKind::Float:
    case TypeKind::Double: return true;
    default: return false;
  }
}

const FieldInfo* TypeInfo::FindField(std::string_view fieldName, bool ignoreCase) const {
  for (const TypeInfo* t = this; t; t = t->base())
    for (const FieldInfo& f : t->fields)
      if (NameMatches(f.name, fieldName, ignoreCase)) return &f;
  return nullptr;
}

// On success `object` points at the part of the object that declares the field, ready for CopyIn
// or CopyOut on the result. When nothing matches it keeps its old value, because the walk moves
// only the local copy. A null object stays null and the search still works.
const FieldInfo* TypeInfo::FindField(std::string_view fieldName, bool ignoreCase, void*& object) const {
  void* p = object;
  for (const TypeInfo* t = this; t; t = t->base()) {
    for (const FieldInfo& f : t->fields)
      if (NameMatches(f.name, fieldName, ignoreCase)) {
        object = p;
        return &f;
      }
    if (t->toBase && p) p = t->toBase(p);
  }
  return nullptr;
}

void TypeInfo::ForEachField(void* object, const std::function<void(const FieldInfo&, void*)>& fn) const {
  void* p = object;
  for (const TypeInfo* t = this; t; t = t->base()) {
    for (const FieldInfo& f : t->fields) fn(f, p);
    if (t->toBase && p) p = t->toBase(p);
  }
}

// Depth counts steps up from this type: 0 for its own fields, 1 for those of its direct base, and
// so on.
void TypeInfo::ForEachField(const std::function<void(const FieldInfo&, const TypeInfo&, int)>& fn) const {
  int depth = 0;
  for (const TypeInfo* t = this; t; t = t->base(), ++depth)
    for (const FieldInfo& f : t->fields) fn(f, *t, depth);
}

const MethodInfo* TypeInfo::FindMethod(std::string_view methodName, bool ignoreCase, int arity) const {
  void* unused = nullptr;
  return FindMethod(methodName, ignoreCase, arity, unused);
}

const MethodInfo* TypeInfo::FindMethod(std::string_view methodName, bool ignoreCase, int arity, void*& object) const {
  void* p = object;
  bool own = true;
  for (const TypeInfo* t = this; t; t = t->base()) {
    for (const MethodInfo& m : t->methods) {
      // Skipping rather than stopping lets the search go on to an accessible method further up the
      // hierarchy.
      if (!own && m.access == Access::Private) continue;
      // A negative arity accepts any parameter count. With arity 2, a one-parameter overload of
      // the right name is passed over and a later or inherited two-parameter one can still match.
      if (arity >= 0 && static_cast<int>(m.arity()) != arity) continue;
      if (NameMatches(m.name, methodName, ignoreCase)) {
        object = p;
        return &m;
      }
    }
    if (t->toBase && p) p = t->toBase(p);
    own = false;
  }
  return nullptr;
}

const EventInfo* TypeInfo::FindEvent(std::string_view eventName) const {
  for (const TypeInfo* t = this; t; t = t->base())
    for (const EventInfo& e : t->events)
      if (e.name == eventName) return &e;
  return nullptr;
}

const EnumMember* TypeInfo::FindMember(std::string_view memberName) const {
  for (const EnumMember& m : enumMembers)
    if (m.name == memberName) return &m;
  return nullptr;
}

// When several names share a value, the one declared first is returned.
const EnumMember* TypeInfo::FindMember(int64_t value) const {
  for (const EnumMember& m : enumMembers)
    if (m.value == value) return &m;
  return nullptr;
}

namespace {
struct RegistryData {
  std::mutex mutex;
  std::unordered_map<std::type_index, const TypeInfo*> byType;
  std::multimap<std::string, const TypeInfo*, std::less<>> byName;
  std::vector<const TypeInfo*> all;
};
RegistryData& Data() {
  // Built on first use, so types registered during static initialisation of other source files
  // find it ready, whatever order those files are initialised in.
  static RegistryData data;
  return data;
}
}  // namespace

void Registry::Add(const TypeInfo& type) {
  RegistryData& d = Data();
  std::lock_guard lock(d.mutex);
  // The first description of a C++ type wins; adding the same type again changes nothing. Only the
  // pointer is kept, so the description must outlive its use through the registry.
  if (!d.byType.emplace(type.cppType, &type).second) return;
  d.all.push_back(&type);
  // Only classes and enumerations are looked up by name.
  if (type.kind == TypeKind::Record || type.kind == TypeKind::Component || type.kind == TypeKind::Enum ||
      type.kind == TypeKind::Opaque) {
    d.byName.emplace(type.name, &type);
    // A type outside any namespace has equal names and gets one entry. "City.WorldData" gets two,
    // under "WorldData" and under the full name.
    if (type.fullName != type.name) d.byName.emplace(type.fullName, &type);
  }
}

const TypeInfo* Registry::FindByName(std::string_view name) {
  RegistryData& d = Data();
  std::lock_guard lock(d.mutex);
  // Different types may share a short name, and find may then return any one of them; the full
  // name is the way to tell them apart.
  auto it = d.byName.find(name);
  return it == d.byName.end() ? nullptr : it->second;
}

const TypeInfo* Registry::FindByType(std::type_index type) {
  RegistryData& d = Data();
  std::lock_guard lock(d.mutex);
  auto it = d.byType.find(type);
  return it == d.byType.end() ? nullptr : it->second;
}

const TypeInfo* Registry::FindFor(const Component& component) { return FindByType(typeid(component)); }

std::vector<const TypeInfo*> Registry::All() {
  RegistryData& d = Data();
  std::lock_guard lock(d.mutex);
  // Returns a copy made under the lock, so callers can iterate over it while other threads add
  // types.
  return d.all;
}

void TypeBuilderBase::SetName(std::string name) { info_.name = std::move(name); }
void TypeBuilderBase::SetFullName(std::string fullName) { info_.fullName = std::move(fullName); }
void TypeBuilderBase::AddAttribute(std::string_view a) { info_.attributes.emplace_back(a); }

FieldInfo& TypeBuilderBase::AddField(std::string name, TypeRef type, Access access) {
  // The returned reference points into the vector and may dangle after the next AddField, so
  // finish setting up one field before adding another. AddMethod and AddEvent have the same limit.
  FieldInfo& f = info_.fields.emplace_back();
  f.name = std::move(name);
  // Stores the function, not its result: the field's type is resolved when Type() is called.
  f.type = type;
  f.access = access;
  return f;
}

MethodInfo& TypeBuilderBase::AddMethod(std::string name, Access access, std::initializer_list<TypeRef> parameters,
                                       TypeRef returnType) {
  MethodInfo& m = info_.methods.emplace_back();
  m.name = std::move(name);
  m.access = access;
  m.parameters = parameters;
  m.returnType = returnType;
  return m;
}

EventInfo& TypeBuilderBase::AddEvent(std::string name, Access access, const std::type_info& eventType) {
  EventInfo& e = info_.events.emplace_back();
  e.name = std::move(name);
  e.access = access;
  e.eventType = eventType;
  return e;
}

namespace detail {

TypeInfo* NewTypeInfo(const std::type_info& cppType) {
  auto* t = new TypeInfo();
  t->cppType = cppType;
  return t;
}

void SetPlainName(TypeInfo& t, const char* name) { t.name = t.fullName = name; }

// For types that must have been registered beforehand; unlike FindByType it throws instead of
// returning null.
const TypeInfo& FindRegistered(const std::type_info& cppType) {
  if (const TypeInfo* t = Registry::FindByType(cppType)) return *t;
  throw std::logic_error("type not registered: " + DemangledName(cppType));
}

void SetClassNames(TypeInfo& t, const std::type_info& cppType) {
  t.fullName = DemangledName(cppType);
  // Without a dot, rfind gives npos, and npos + 1 wraps to 0, so the whole name is kept. For
  // "City.WorldData" the dot is at 4 and the short name starts at 5.
  t.name = t.fullName.substr(t.fullName.rfind('.') + 1);
}

void SetEnumDescription(TypeInfo& t, const EnumDescriptionData& d) {
  t.kind = TypeKind::Enum;
  t.name = d.name;
  t.fullName = d.fullName;
  t.isFlags = d.isFlags;
  for (const auto& m : d.members) t.enumMembers.push_back({m.name, m.value});
}

}  // namespace detail

std::string DemangledName(const std::type_info& t) {
  int status = 0;
  char* raw = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
  // If demangling fails, the raw type name is used. A successful result is allocated with malloc,
  // hence free; freeing null is harmless.
  std::string name = status == 0 && raw ? raw : t.name();
  std::free(raw);
  // "City::WorldData" -> "City.WorldData"
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
      out += '.';
      ++i;
    } else {
      out += name[i];
    }
  }
  return out;
}

}  // namespace Reflect
