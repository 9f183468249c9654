#pragma once
// Run-time descriptions of types: fields, read-write properties, methods and
// events by name, declared once next to the class:
//
//   class Spinner : public Component {
//    public:
//     float speed = 90.0f;
//     static void DescribeType(Reflect::TypeBuilder<Spinner>& t) {
//       t.Base<Component>();
//       t.Field("speed", &Spinner::speed);
//       t.Method("Reverse", &Spinner::Reverse);
//     }
//   };
//   REGISTER_TYPE(Spinner)   // in the .cpp, to be found by name
//
// Objects are passed as void* pointing at the type being described (the
// most derived registered type); Base() records how to reach the base.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/reflect/EnumText.h"
#include "engine/reflect/Thunk.h"

class Component;
class Object;

namespace Reflect {

enum class Access { Public = 0, Protected = 1, Private = 2 };

enum class TypeKind {
  Void,
  Bool,
  Int8,
  UInt8,
  Int16,
  UInt16,
  Int32,
  UInt32,
  Int64,
  UInt64,
  Float,
  Double,
  String,
  Enum,
  Record,     // a plain class or struct with fields
  Component,  // a class derived from Component
  List,       // std::vector
  Handle,     // Handle<T>: a reference to an object
  Opaque,     // a value read and written as text by its own functions
};

class TypeInfo;
using TypeRef = const TypeInfo& (*)();

struct FieldInfo {
  std::string name;
  TypeRef type = nullptr;
  Access access = Access::Public;
  bool serialized = true;   // written by the serializers
  bool isProperty = false;  // read through get/set, no address
  bool sibling = false;     // authoring: an empty reference is filled from the same object
  std::vector<std::string> attributes;
  Thunk<void*(void*)> address;                        // plain fields
  Thunk<void(const void* object, void* out)> getter;  // properties: copies the value out
  Thunk<void(void* object, const void* in)> setter;   // properties: copies the value in
  // An optional part of a record: when set, the serializers write the field
  // only where this says the owner holds it (absent, it has no element).
  Thunk<bool(const void* object)> present;

  const TypeInfo& Type() const { return type(); }
  // The value copied out or in, through the address of a plain field or a
  // property's functions (a plain field has no getter or setter).
  void CopyOut(const void* object, void* out) const;
  void CopyIn(void* object, const void* in) const;
  bool CanCopyIn() const;
  bool HasAttribute(std::string_view a) const;
};

struct MethodInfo {
  std::string name;
  Access access = Access::Public;
  std::vector<TypeRef> parameters;
  TypeRef returnType = nullptr;
  // args[i] points at a value of parameters[i]; result at storage of the
  // return type (or null to drop it).
  Thunk<void(void* object, void* const* args, void* result)> invoke;

  size_t arity() const { return parameters.size(); }
  const TypeInfo& Parameter(size_t i) const { return parameters[i](); }
};

struct EventInfo {
  std::string name;
  Access access = Access::Public;
  std::type_index eventType = typeid(void);
  Thunk<void*(void*)> address;  // the Event<...> member
};

class TypeInfo {
 public:
  TypeKind kind = TypeKind::Void;
  std::string name;      // short name: "WorldData"
  std::string fullName;  // with its namespace as saves name it: "City.WorldData"
  std::type_index cppType = typeid(void);
  size_t size = 0;

  // Plain records: serialised as their single field (observable wrappers).
  bool wrapper = false;
  bool isFlags = false;  // enumerations
  std::vector<std::string> attributes;

  // Construction and copying of values of this type (absent for abstract
  // or non-copyable types).
  Thunk<void*()> create;
  Thunk<void(void*)> destroy;
  Thunk<void(void* dst, const void* src)> copy;
  Thunk<bool(const void* a, const void* b)> equals;

  // Components.
  Thunk<std::unique_ptr<Component>()> createComponent;
  Thunk<std::unique_ptr<Component>(const Component&)> cloneComponent;
  Thunk<void*(Component*)> fromComponent;
  Thunk<void*(Object*)> fromObject;
  // Components that must sit beside this one: adding it adds each one the
  // object lacks (see GameObject::AddComponent).
  std::vector<TypeRef> requiredComponents;

  // Class hierarchy: the base and how to turn a pointer to this type into a
  // pointer to the base.
  TypeRef baseRef = nullptr;
  Thunk<void*(void*)> toBase;

  std::vector<FieldInfo> fields;  // own fields in declaration order
  std::vector<MethodInfo> methods;
  std::vector<EventInfo> events;

  // Enumerations.
  std::vector<EnumMember> enumMembers;  // in declaration order
  Thunk<int64_t(const void*)> enumGet;
  Thunk<void(void*, int64_t)> enumSet;

  // Lists.
  TypeRef elementRef = nullptr;
  Thunk<size_t(const void*)> listSize;
  Thunk<void(void*, size_t)> listResize;
  Thunk<void*(void*, size_t)> listAt;

  // Handles.
  TypeRef targetRef = nullptr;
  Thunk<Object*(const void*)> handleGet;
  Thunk<bool(void*, Object*)> handleSet;  // false when the object is of the wrong class

  // Opaque values.
  Thunk<std::string(const void*)> toText;
  Thunk<bool(void*, std::string_view)> fromText;

  const TypeInfo* base() const { return baseRef ? &baseRef() : nullptr; }
  const TypeInfo& element() const { return elementRef(); }
  const TypeInfo& target() const { return targetRef(); }
  bool IsA(const TypeInfo& other) const;  // the same type or derived from it
  bool HasAttribute(std::string_view a) const;
  bool IsNumeric() const;

  // Field by name: own fields first, then the bases'.
  const FieldInfo* FindField(std::string_view name, bool ignoreCase = false) const;
  // The same, also adjusting `object` to point at the owner of the field.
  const FieldInfo* FindField(std::string_view name, bool ignoreCase, void*& object) const;
  // Calls fn(field, pointer to the object as the field's owner) for own
  // fields in order, then those of the bases.
  void ForEachField(void* object, const std::function<void(const FieldInfo&, void*)>& fn) const;
  void ForEachField(const std::function<void(const FieldInfo&, const TypeInfo& owner, int depth)>& fn) const;
  // Method by name. Own methods of any access; of the bases only public and
  // protected ones (private members of a base are not visible).
  const MethodInfo* FindMethod(std::string_view name, bool ignoreCase = false, int arity = -1) const;
  // The same, also giving the object pointer adjusted to the owner of the method.
  const MethodInfo* FindMethod(std::string_view name, bool ignoreCase, int arity, void*& object) const;
  const EventInfo* FindEvent(std::string_view name) const;

  // Enumerations.
  const EnumMember* FindMember(std::string_view memberName) const;
  const EnumMember* FindMember(int64_t value) const;
};

// Process-wide lookup of described types by name and by C++ type.
class Registry {
 public:
  static void Add(const TypeInfo& type);
  static const TypeInfo* FindByName(std::string_view name);  // short or full name
  static const TypeInfo* FindByType(std::type_index type);
  // The registered type of a component's dynamic class (or its nearest base).
  static const TypeInfo* FindFor(const Component& component);
  static std::vector<const TypeInfo*> All();
};

bool EqualsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace Reflect
