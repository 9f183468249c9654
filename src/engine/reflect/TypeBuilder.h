/*
 * Produces the run-time description of a C++ type from its static type. TypeOf<T>() is the entry:
 * on its first call it has detail::Build choose a branch for T's category, fill in type-erased
 * functions and, for classes, run DescribeType with a TypeBuilder; then it adds the result to the
 * Registry. Descriptions refer to other types by the address of TypeOf instead of its result, so
 * types can refer to themselves or to one another without being built in a circle.
 */
#pragma once
// Builds TypeInfo for C++ types: primitives, strings, enumerations declared
// with REFLECT_ENUM, std::vector, Handle<T>, and classes that describe
// themselves with a static DescribeType(TypeBuilder<T>&) (or a free
// DescribeType(TypeBuilder<T>&, T*) found next to the type).
#include <cctype>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/reflect/EnumInfo.h"
#include "engine/reflect/ReflectExtern.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/reflect/TypeName.h"

namespace Reflect {
// Declared ahead of its definition because the builder takes addresses such as &TypeOf<M>.
template <class T>
const TypeInfo& TypeOf();
template <class T>
class TypeBuilder;
}  // namespace Reflect

// Descriptions of the engine's own value types and objects.
struct Vector2;
struct Vector3;
struct Vector4;
struct Vector2Int;
struct Vector3Int;
struct Quaternion;
struct Color;
struct Color32;
struct Rect;
struct Bounds;
struct Keyframe;
class AnimationCurve;
struct RandomState;
struct LayerMask;
class GameObject;
// The pointer parameter is a tag: Build passes null, so these functions must not dereference it.
void DescribeType(Reflect::TypeBuilder<Vector2>&, Vector2*);
void DescribeType(Reflect::TypeBuilder<Vector3>&, Vector3*);
void DescribeType(Reflect::TypeBuilder<Vector4>&, Vector4*);
void DescribeType(Reflect::TypeBuilder<Vector2Int>&, Vector2Int*);
void DescribeType(Reflect::TypeBuilder<Vector3Int>&, Vector3Int*);
void DescribeType(Reflect::TypeBuilder<Quaternion>&, Quaternion*);
void DescribeType(Reflect::TypeBuilder<Color>&, Color*);
void DescribeType(Reflect::TypeBuilder<Color32>&, Color32*);
void DescribeType(Reflect::TypeBuilder<Rect>&, Rect*);
void DescribeType(Reflect::TypeBuilder<Bounds>&, Bounds*);
void DescribeType(Reflect::TypeBuilder<Keyframe>&, Keyframe*);
void DescribeType(Reflect::TypeBuilder<AnimationCurve>&, AnimationCurve*);
void DescribeType(Reflect::TypeBuilder<RandomState>&, RandomState*);
void DescribeType(Reflect::TypeBuilder<LayerMask>&, LayerMask*);
void DescribeType(Reflect::TypeBuilder<GameObject>&, GameObject*);
void DescribeType(Reflect::TypeBuilder<Component>&, Component*);

namespace Reflect {

namespace detail {

// A DescribeType inherited from a base that takes the base's TypeBuilder does not count, as
// builders of different types do not convert. A derived class needs its own.
template <class T>
concept HasStaticDescribe = requires(TypeBuilder<T>& b) {
  T::DescribeType(b);
};
template <class T>
concept HasFreeDescribe = requires(TypeBuilder<T>& b, T* p) {
  DescribeType(b, p);
};

template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {
  using Element = E;
};

template <class T>
struct IsHandle : std::false_type {};
template <class U>
struct IsHandle<Handle<U>> : std::true_type {
  using Target = U;
};

// Equality that also holds for containers only when their elements have it.
template <class T>
    struct EqualityComparable : std::bool_constant < requires(const T& a, const T& b) {
  { a == b } -> std::convertible_to<bool>;
} > {};
// The operator== of std::vector may be nameable even when the element has none, and would then
// fail inside the equals lambda. Asking the element instead recurses, so vector<vector<X>> depends
// on X.
template <class E, class A>
struct EqualityComparable<std::vector<E, A>> : EqualityComparable<E> {};

// Fills in just the operations T supports and leaves the others as they were, so callers have to
// test create, copy or equals before using them.
template <class T>
void FillLifetime(TypeInfo& t) {
  t.size = sizeof(T);
  // Components are excluded here because Build gives them createComponent, which returns a
  // unique_ptr; create hands out a raw pointer that has to go back through destroy.
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T> && !std::is_base_of_v<::Component, T>) {
    t.create = [] { return static_cast<void*>(new T()); };
    t.destroy = [](void* p) { delete static_cast<T*>(p); };
  }
  // Types derived from Object get no copy, even when their C++ class is assignable.
  if constexpr (std::is_copy_assignable_v<T> && !std::is_base_of_v<::Object, T>) {
    t.copy = [](void* dst, const void* src) { *static_cast<T*>(dst) = *static_cast<const T*>(src); };
  }
  if constexpr (EqualityComparable<T>::value) {
    t.equals = [](const void* a, const void* b) { return *static_cast<const T*>(a) == *static_cast<const T*>(b); };
  }
}

// The order of the tests matters. bool is an integral type of one byte and would come out as UInt8
// if it were not tested first, and each signed test precedes the unsigned one of the same size.
// Going by size instead of by name lets long become Int32 or Int64 depending on the platform.
template <class T>
TypeKind PrimitiveKind() {
  if constexpr (std::is_same_v<T, bool>)
    return TypeKind::Bool;
  else if constexpr (std::is_same_v<T, float>)
    return TypeKind::Float;
  else if constexpr (std::is_same_v<T, double>)
    return TypeKind::Double;
  else if constexpr (std::is_integral_v<T> && std::is_signed_v<T> && sizeof(T) == 1)
    return TypeKind::Int8;
  else if constexpr (std::is_integral_v<T> && sizeof(T) == 1)
    return TypeKind::UInt8;
  else if constexpr (std::is_integral_v<T> && std::is_signed_v<T> && sizeof(T) == 2)
    return TypeKind::Int16;
  else if constexpr (std::is_integral_v<T> && sizeof(T) == 2)
    return TypeKind::UInt16;
  else if constexpr (std::is_integral_v<T> && std::is_signed_v<T> && sizeof(T) == 4)
    return TypeKind::Int32;
  else if constexpr (std::is_integral_v<T> && sizeof(T) == 4)
    return TypeKind::UInt32;
  else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>)
    return TypeKind::Int64;
  else
    return TypeKind::UInt64;
}

// Repeats the branches of PrimitiveKind in the same order; a change to one has to be made in both,
// or a type's kind and name disagree.
template <class T>
const char* PrimitiveName() {
  if constexpr (std::is_same_v<T, bool>)
    return "Boolean";
  else if constexpr (std::is_same_v<T, float>)
    return "Single";
  else if constexpr (std::is_same_v<T, double>)
    return "Double";
  else if constexpr (std::is_integral_v<T> && std::is_signed_v<T> && sizeof(T) == 1)
    return "SByte";
  else if constexpr (std::is_integral_v<T> && sizeof(T) == 1)
    return "Byte";
  else if constexpr (std::is_integral_v<T> && std::is_signed_v<T> && sizeof(T) == 2)
    return "Int16";
  else if constexpr (std::is_integral_v<T> && sizeof(T) == 2)
    return "UInt16";
  else if constexpr (std::is_integral_v<T> && std::is_signed_v<T> && sizeof(T) == 4)
    return "Int32";
  else if constexpr (std::is_integral_v<T> && sizeof(T) == 4)
    return "UInt32";
  else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>)
    return "Int64";
  else
    return "UInt64";
}

template <class T>
TypeInfo* Build();

}  // namespace detail

// The parts of a description that do not depend on the described type,
// compiled once in TypeInfo.cpp rather than in every description.
class TypeBuilderBase {
 protected:
  explicit TypeBuilderBase(TypeInfo& info) : info_(info) {}
  void SetName(std::string name);
  void SetFullName(std::string fullName);
  void AddAttribute(std::string_view a);
  // Types arrive as functions to be called later. Resolving them here would build a field's type
  // while its owner is still under construction.
  FieldInfo& AddField(std::string name, TypeRef type, Access access);
  MethodInfo& AddMethod(std::string name, Access access, std::initializer_list<TypeRef> parameters, TypeRef returnType);
  EventInfo& AddEvent(std::string name, Access access, const std::type_info& eventType);

  // Borrowed, not owned: the builder is a temporary inside Build, while the TypeInfo lives on.
  TypeInfo& info_;
};

// Describes a class: its base, fields, properties, methods and events.
template <class T>
class TypeBuilder : TypeBuilderBase {
 public:
  explicit TypeBuilder(TypeInfo& info) : TypeBuilderBase(info) {}

  // The names default to the C++ ones: short name without namespaces, full
  // name with them joined by dots.
  TypeBuilder& Name(std::string name) {
    SetName(std::move(name));
    return *this;
  }
  TypeBuilder& FullName(std::string fullName) {
    SetFullName(std::move(fullName));
    return *this;
  }
  TypeBuilder& Attribute(std::string_view a) {
    AddAttribute(a);
    return *this;
  }
  // A component that cannot work without a U on its object: adding this
  // one adds a U first when the object has none (nor one derived from U).
  template <class U>
  TypeBuilder& RequireComponent() {
    static_assert(std::is_base_of_v<::Component, U> && !std::is_abstract_v<U>, "a required component must be makeable");
    // Also kept as a function, so two components may name each other without endless building.
    info_.requiredComponents.push_back(&TypeOf<U>);
    return *this;
  }
  // Serialised as its single field.
  TypeBuilder& Wrapper() {
    info_.wrapper = true;
    return *this;
  }
  // A value read and written as one text by its own functions (dates and
  // the like); fromText returns false for a text it cannot read.
  TypeBuilder& Opaque(std::string (*toText)(const T&), bool (*fromText)(T&, std::string_view)) {
    // Replaces the Record kind, which Build sets before it runs DescribeType.
    info_.kind = TypeKind::Opaque;
    info_.toText = [toText](const void* p) { return toText(*static_cast<const T*>(p)); };
    info_.fromText = [fromText](void* p, std::string_view text) { return fromText(*static_cast<T*>(p), text); };
    return *this;
  }

  template <class B>
  TypeBuilder& Base() {
    // The second test matters because is_base_of also holds for a class and itself, and a type
    // that is its own base would make walks up the base chain endless.
    static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>, "Base must be a base class");
    info_.baseRef = &TypeOf<B>;
    // The void pointer must address a T. Casting through T first lets the compiler adjust the
    // address when B is not at offset zero, which a direct cast from void* to B* would miss. A
    // second Base call replaces the first.
    info_.toBase = [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); };
    return *this;
  }

  // A field; returns it so flags can be set (serialized, sibling, ...).
  template <class M, class C>
  FieldInfo& Field(std::string name, M C::*member, Access access = Access::Public) {
    // C can be a base of T: the type of &Derived::x names the class that declares x, so inherited
    // members are accepted too.
    static_assert(std::is_base_of_v<C, T>);
    FieldInfo& f = AddField(std::move(name), &TypeOf<M>, access);
    // Read and written through its address and its type's copy: one thunk
    // per field instead of three.
    f.address = [member](void* o) -> void* { return &(static_cast<T*>(o)->*member); };
    return f;
  }

  // A read-write property through a getter and a setter.
  template <class G, class S>
  FieldInfo& Property(std::string name, G getter, S setter, Access access = Access::Public) {
    using R = std::remove_cvref_t<std::invoke_result_t<G, const T&>>;
    FieldInfo& f = AddField(std::move(name), &TypeOf<R>, access);
    f.isProperty = true;
    // The getter's result is assigned, not constructed, so out must point at a live R. R has const
    // and reference removed, so a getter returning const std::string& is described as a string.
    f.getter = [getter](const void* o, void* out) {
      *static_cast<R*>(out) = std::invoke(getter, *static_cast<const T*>(o));
    };
    // The input is cast without a check; the caller must have compared its type with the field's.
    f.setter = [setter](void* o, const void* in) { std::invoke(setter, *static_cast<T*>(o), *static_cast<const R*>(in)); };
    return f;
  }

  template <class R, class C, class... P>
  MethodInfo& Method(std::string name, R (C::*method)(P...), Access access = Access::Public) {
    // The lambda captures just the member pointer, which keeps the stored callable small.
    // Arguments keep their declared types P here, references included.
    return AddCall<R, P...>(std::move(name), access, [method](void* o, P... a) -> R {
      return (static_cast<T*>(o)->*method)(std::forward<P>(a)...);
    });
  }
  template <class R, class C, class... P>
  MethodInfo& Method(std::string name, R (C::*method)(P...) const, Access access = Access::Public) {
    // A separate overload is needed because a pointer to a const method is a different type, which
    // the one above cannot deduce.
    return AddCall<R, P...>(std::move(name), access, [method](void* o, P... a) -> R {
      return (static_cast<const T*>(o)->*method)(std::forward<P>(a)...);
    });
  }

  template <class... A, class C>
  EventInfo& EventMember(std::string name, ::Event<A...> C::*member, Access access = Access::Public) {
    EventInfo& e = AddEvent(std::move(name), access, typeid(::Event<A...>));
    e.address = [member](void* o) -> void* { return &(static_cast<T*>(o)->*member); };
    return e;
  }

 private:
  template <class R, class... P, class F>
  MethodInfo& AddCall(std::string name, Access access, F call) {
    // Stays null for a method returning void.
    TypeRef returnType = nullptr;
    if constexpr (!std::is_void_v<R>) returnType = &TypeOf<std::remove_cvref_t<R>>;
    // Parameters are described without const and reference, so a method taking const std::string&
    // and one taking std::string both show a string parameter.
    MethodInfo& m = AddMethod(std::move(name), access, {&TypeOf<std::remove_cvref_t<P>>...}, returnType);
    m.invoke = [call](void* o, void* const* args, void* result) {
      Invoke<R, P...>(call, o, args, result, std::index_sequence_for<P...>{});
    };
    return m;
  }
  // The index sequence pairs parameters with slots: for (int, float) the call reads args[0] as int
  // and args[1] as float. The slots must point at live values of exactly those types, as neither
  // count nor type is checked here.
  template <class R, class... P, class F, size_t... I>
  static void Invoke(const F& call, void* o, void* const* args, void* result, std::index_sequence<I...>) {
    if constexpr (std::is_void_v<R>) {
      call(o, *static_cast<std::remove_cvref_t<P>*>(args[I])...);
    } else {
      // When R is a reference, r binds to the returned object instead of copying it, so methods
      // returning a reference to a noncopyable type still compile.
      R r = call(o, *static_cast<std::remove_cvref_t<P>*>(args[I])...);
      if (result) {
        // A result that cannot be assigned is dropped, and the caller's storage stays as it was.
        if constexpr (std::is_copy_assignable_v<std::remove_cvref_t<R>>)
          *static_cast<std::remove_cvref_t<R>*>(result) = r;
      }
    }
  }
};

namespace detail {

// The non-template steps of Build, out of line.
TypeInfo* NewTypeInfo(const std::type_info& cppType);
void SetPlainName(TypeInfo& t, const char* name);                // name and full name
void SetClassNames(TypeInfo& t, const std::type_info& cppType);  // from the C++ name
void SetEnumDescription(TypeInfo& t, const EnumDescriptionData& d);

// The description of a type registered elsewhere (REGISTER_TYPE); throws
// when none is.
const TypeInfo& FindRegistered(const std::type_info& cppType);
// Has the same signature as TypeOf<U>, so it fits the same kind of reference, but it looks the
// type up instead of building it.
template <class U>
const TypeInfo& RegisteredTypeOf() {
  return FindRegistered(typeid(U));
}

// Creates and fills a new TypeInfo on each call and does not register it, so it should be reached
// through TypeOf, which calls it once per type. The special categories come before the final
// branch, which demands a DescribeType.
template <class T>
TypeInfo* Build() {
  TypeInfo* t = NewTypeInfo(typeid(T));  // lives for the process, like the registry
  if constexpr (std::is_void_v<T>) {
    t->kind = TypeKind::Void;
    SetPlainName(*t, "Void");
  } else if constexpr (std::is_arithmetic_v<T>) {
    t->kind = PrimitiveKind<T>();
    SetPlainName(*t, PrimitiveName<T>());
    FillLifetime<T>(*t);
  } else if constexpr (std::is_same_v<T, std::string>) {
    t->kind = TypeKind::String;
    SetPlainName(*t, "String");
    FillLifetime<T>(*t);
  } else if constexpr (std::is_enum_v<T>) {
    static_assert(HasEnumDescription<T>, "enumeration without REFLECT_ENUM");
    SetEnumDescription(*t, EnumOf<T>());
    // Enumerations are carried as int64_t whatever their underlying type; enumSet narrows back
    // without checking that the number is a member.
    t->enumGet = [](const void* p) { return static_cast<int64_t>(*static_cast<const T*>(p)); };
    t->enumSet = [](void* p, int64_t v) { *static_cast<T*>(p) = static_cast<T>(v); };
    FillLifetime<T>(*t);
  } else if constexpr (IsVector<T>::value) {
    using E = typename IsVector<T>::Element;
    t->kind = TypeKind::List;
    t->elementRef = &TypeOf<E>;
    SetPlainName(*t, "List");
    t->listSize = [](const void* p) { return static_cast<const T*>(p)->size(); };
    // Growing appends value-initialized elements, and shrinking destroys those at the end.
    t->listResize = [](void* p, size_t n) { static_cast<T*>(p)->resize(n); };
    // No range check: i must be below listSize. The address is good until a resize moves the
    // elements.
    t->listAt = [](void* p, size_t i) -> void* { return &(*static_cast<T*>(p))[i]; };
    FillLifetime<T>(*t);
  } else if constexpr (IsHandle<T>::value) {
    using U = typename IsHandle<T>::Target;
    t->kind = TypeKind::Handle;
    SetPlainName(*t, "Handle");
    // Looked up when asked for: naming TypeOf<U> here would build U's whole
    // description in every file that holds a handle to one.
    if constexpr (HasStaticDescribe<U> || HasFreeDescribe<U>) t->targetRef = &RegisteredTypeOf<U>;
    t->handleGet = [](const void* p) -> ::Object* {
      // U may be an interface that does not derive from Object. The dynamic_cast then crosses over
      // to the Object part of the same instance, and gives null for an empty handle.
      U* u = static_cast<const Handle<U>*>(p)->Get();
      if constexpr (std::is_base_of_v<::Object, U>)
        return u;
      else
        return dynamic_cast<::Object*>(u);
    };
    t->handleSet = [](void* p, ::Object* o) {
      auto* h = static_cast<Handle<U>*>(p);
      // Null clears the handle and counts as success.
      if (!o) {
        *h = nullptr;
        return true;
      }
      // An object that is not a U leaves the handle unchanged and reports false.
      U* u = dynamic_cast<U*>(o);
      if (!u) return false;
      *h = u;
      return true;
    };
    FillLifetime<T>(*t);
  } else {
    static_assert(HasStaticDescribe<T> || HasFreeDescribe<T>,
                  "type has no DescribeType: add static void DescribeType(Reflect::TypeBuilder<T>&)");
    // Set before DescribeType runs, so that Name and FullName can override these defaults.
    SetClassNames(*t, typeid(T));
    if constexpr (std::is_base_of_v<::Component, T>) {
      t->kind = TypeKind::Component;
      // An abstract component, or one without a default constructor, gets no createComponent but
      // can still be described, for instance as a base.
      if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
        t->createComponent = [] {
          auto c = std::unique_ptr<::Component>(new T());
          // T is passed explicitly because the static type is lost once the component is returned
          // as a plain Component.
          ComponentCallbacks::StampContactHooks<T>(*c);
          return c;
        };
      if constexpr (std::is_copy_constructible_v<T> && !std::is_abstract_v<T>)
        t->cloneComponent = [](const ::Component& c) {
          // The static_cast trusts the caller to pick the TypeInfo of the component's dynamic
          // class; with a base's description the copy would be sliced to that base.
          return std::unique_ptr<::Component>(new T(static_cast<const T&>(c)));
        };
      // Gives null for a component that is not a T, and otherwise the address of the T itself,
      // which is what the field and method functions expect.
      t->fromComponent = [](::Component* c) -> void* { return dynamic_cast<T*>(c); };
      // Set by hand, as FillLifetime is not run for components.
      t->size = sizeof(T);
    } else {
      t->kind = TypeKind::Record;
      FillLifetime<T>(*t);
    }
    if constexpr (std::is_base_of_v<::Object, T>)
      t->fromObject = [](::Object* o) -> void* { return dynamic_cast<T*>(o); };
    // Comes last because DescribeType may replace what was set above, as Opaque does with the
    // kind.
    TypeBuilder<T> builder(*t);
    // The static member wins when a type has both forms.
    if constexpr (HasStaticDescribe<T>)
      T::DescribeType(builder);
    else
      DescribeType(builder, static_cast<T*>(nullptr));
  }
  return t;
}

}  // namespace detail

template <class T>
const TypeInfo& TypeOf() {
  using U = std::remove_cvref_t<T>;
  // The local static makes building and registering happen once, even when several threads ask at
  // the same time. While this runs, nothing may call TypeOf for the same T, since re-entering the
  // initialization of a local static is undefined behavior.
  static const TypeInfo& info = []() -> const TypeInfo& {
    TypeInfo* t = detail::Build<U>();
    Registry::Add(*t);
    return *t;
  }();
  return info;
}

// The described type of an object's dynamic class, or null.
template <class T>
const TypeInfo* TypeOfObject(const T& object) {
  // For a polymorphic T, typeid looks at the object itself, so a base reference gives the derived
  // type's description.
  return Registry::FindByType(typeid(object));
}

// The descriptions nearly every description reaches, built once in
// EngineTypes.cpp instead of in each file that names them.
extern template const TypeInfo& TypeOf<bool>();
// A type added to this list needs a matching instantiation definition in one source file, or
// programs using it may fail to link.
extern template const TypeInfo& TypeOf<int>();
extern template const TypeInfo& TypeOf<float>();
extern template const TypeInfo& TypeOf<double>();
extern template const TypeInfo& TypeOf<std::string>();
extern template const TypeInfo& TypeOf<std::vector<int>>();
extern template const TypeInfo& TypeOf<std::vector<float>>();
extern template const TypeInfo& TypeOf<std::vector<std::string>>();
extern template const TypeInfo& TypeOf<Vector2>();
extern template const TypeInfo& TypeOf<Vector3>();
extern template const TypeInfo& TypeOf<Vector4>();
extern template const TypeInfo& TypeOf<Vector2Int>();
extern template const TypeInfo& TypeOf<Vector3Int>();
extern template const TypeInfo& TypeOf<Quaternion>();
extern template const TypeInfo& TypeOf<Color>();
extern template const TypeInfo& TypeOf<Color32>();
extern template const TypeInfo& TypeOf<Rect>();
extern template const TypeInfo& TypeOf<Bounds>();
extern template const TypeInfo& TypeOf<AnimationCurve>();
extern template const TypeInfo& TypeOf<RandomState>();
extern template const TypeInfo& TypeOf<LayerMask>();
extern template const TypeInfo& TypeOf<GameObject>();
extern template const TypeInfo& TypeOf<::Component>();
extern template const TypeInfo& TypeOf<Handle<GameObject>>();
extern template const TypeInfo& TypeOf<Handle<::Component>>();
extern template const TypeInfo& TypeOf<std::vector<Handle<GameObject>>>();
extern template const TypeInfo& TypeOf<std::vector<std::vector<float>>>();

}  // namespace Reflect


// Makes a described type findable by name from program start.
#define REGISTER_TYPE(T)                                                                            \
  [[maybe_unused]] static const ::Reflect::TypeInfo& REFLECT_CONCAT(registeredType_, __COUNTER__) = \
      ::Reflect::TypeOf<T>();
// Two steps are needed because ## pastes its operands unexpanded. With one step, __COUNTER__ would
// stay literal, and a second REGISTER_TYPE in a file would define the same name again.
#define REFLECT_CONCAT_INNER(a, b) a##b
#define REFLECT_CONCAT(a, b) REFLECT_CONCAT_INNER(a, b)
