#pragma once
// Marks for classes and fields. A class or field carries one by its Name in
// its DescribeType:
//
//   t.Attribute(GlobalAttribute::Name);                     // a class
//   t.Field("path", &Loader::path).attributes.emplace_back(FilePathAttribute::Name);
//
// The records below hold the settings the authoring tools read. Of all of
// them only GlobalAttribute is read while the game runs (by
// SingletonBehaviour), and ValueConverterAttribute by the binder's
// authoring check.
#include <any>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <utility>

#include "engine/reflect/TypeBuilder.h"
#include "foundation/rules/Enumerations.h"

struct AnimatorControllerParameterReferenceAttribute {
  static constexpr std::string_view Name = "AnimatorControllerParameterReference";
};
struct BindingEndpointAttribute {
  static constexpr std::string_view Name = "BindingEndpoint";
};
struct ComponentReferenceAttribute {
  static constexpr std::string_view Name = "ComponentReference";
  // The interface or class the referenced component must have.
  std::type_index FilterType = typeid(void);
};
// No reader in the game.
struct DoNotInheritAttribute {
  static constexpr std::string_view Name = "DoNotInherit";
};
struct FilePathAttribute {
  static constexpr std::string_view Name = "FilePath";
};
// On a singleton class: its scene object survives scene loads.
struct GlobalAttribute {
  static constexpr std::string_view Name = "Global";
};
struct HideInEditModeAttribute {
  static constexpr std::string_view Name = "HideInEditMode";
};
struct HideInPlayModeAttribute {
  static constexpr std::string_view Name = "HideInPlayMode";
};

// Shows a field only while the named field compares true with Value.
struct HideUnlessAttribute {
  static constexpr std::string_view Name = "HideUnless";

  std::string FieldName;
  ::Comparison Comparison = ::Comparison::Equals;
  std::any Value;

  HideUnlessAttribute(std::string fieldName, bool value) : FieldName(std::move(fieldName)), Value(value) {}
  HideUnlessAttribute(std::string fieldName, ::Comparison comparison, std::any value)
      : FieldName(std::move(fieldName)), Comparison(comparison), Value(std::move(value)) {}
};

struct InjectComponentAttribute {
  static constexpr std::string_view Name = "InjectComponent";
};
struct LanguageAttribute {
  static constexpr std::string_view Name = "Language";
};
struct MaterialPropertyAttribute {
  static constexpr std::string_view Name = "MaterialProperty";
};
struct NotificationEventReferenceAttribute {
  static constexpr std::string_view Name = "NotificationEventReference";
};
struct QualityLevelAttribute {
  static constexpr std::string_view Name = "QualityLevel";
};

struct ReadOnlyAttribute : HideUnlessAttribute {
  static constexpr std::string_view Name = "ReadOnly";
  enum class Mode { None = 0, Edit = 1, Play = 2 };

  Mode EditMode = Mode::None;

  ReadOnlyAttribute() : HideUnlessAttribute("", true) {}
  explicit ReadOnlyAttribute(Mode mode) : HideUnlessAttribute("", true), EditMode(mode) {}
  ReadOnlyAttribute(std::string fieldName, bool value) : HideUnlessAttribute(std::move(fieldName), value) {}
  ReadOnlyAttribute(std::string fieldName, ::Comparison comparison, std::any value)
      : HideUnlessAttribute(std::move(fieldName), comparison, std::move(value)) {}
};

struct SceneNameAttribute {
  static constexpr std::string_view Name = "SceneName";
};
struct SerializableDictionaryAttribute {
  static constexpr std::string_view Name = "SerializableDictionary";
  enum class DrawerType { FlatList = 0, TreeList = 1 };

  int index = -1;
  DrawerType Drawer = DrawerType::FlatList;
};
struct SingleLineAttribute {
  static constexpr std::string_view Name = "SingleLine";
};

// What a converter class turns into what. A null type stands for "any".
struct ValueConverterAttribute {
  static constexpr std::string_view Name = "ValueConverter";

  const Reflect::TypeInfo* Input = nullptr;
  const Reflect::TypeInfo* Output = nullptr;
  bool SupportsTwoWay = false;

  // Gives class T the attribute; called from T's DescribeType.
  template <class T>
  static void Declare(Reflect::TypeBuilder<T>& t, const Reflect::TypeInfo* input, const Reflect::TypeInfo* output,
                      bool supportsTwoWay) {
    t.Attribute(Name);
    Register(typeid(T), {input, output, supportsTwoWay});
  }
  // The attribute of a class or of its nearest base that has one; null when none.
  static const ValueConverterAttribute* Of(const Reflect::TypeInfo& type);

 private:
  static void Register(std::type_index type, ValueConverterAttribute attribute);
};
