#pragma once
// The one way into the save store: texts, floats and integers by key, with
// truth values (1 or 0), enumerations (their numbers) and records (XML
// text) on top. The first operation loads the save file; changes stay in
// memory until Save writes the whole store (see FileSaveSystem).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/reflect/EnumInfo.h"
#include "foundation/persistence/ISaveSystem.h"
#include "foundation/persistence/SerializationHelpers.h"

class SaveData {
 public:
  static bool TryGetString(std::string_view key, std::string& value) { return saveSystem().TryGetString(key, value); }
  static std::string GetString(std::string_view key, std::string defaultValue = {}) {
    return saveSystem().GetString(key, std::move(defaultValue));
  }
  // Throws ArgumentError for a key or text that is not UTF-8.
  static void SetString(std::string_view key, std::string value) { saveSystem().SetString(key, std::move(value)); }

  static bool TryGetFloat(std::string_view key, float& value) { return saveSystem().TryGetFloat(key, value); }
  static float GetFloat(std::string_view key, float defaultValue = 0.0f) {
    return saveSystem().GetFloat(key, defaultValue);
  }
  // Throws ArgumentError for a float that is not finite.
  static void SetFloat(std::string_view key, float value) { saveSystem().SetFloat(key, value); }

  static bool TryGetInt(std::string_view key, int32_t& value) { return saveSystem().TryGetInt(key, value); }
  static int32_t GetInt(std::string_view key, int32_t defaultValue = 0) {
    return saveSystem().GetInt(key, defaultValue);
  }
  static void SetInt(std::string_view key, int32_t value) { saveSystem().SetInt(key, value); }

  // True exactly when the integer found is 1; false without one.
  static bool TryGetBool(std::string_view key, bool& value);
  static bool GetBool(std::string_view key, bool defaultValue = false) {
    return GetInt(key, defaultValue ? 1 : 0) == 1;
  }
  static void SetBool(std::string_view key, bool value = true) { SetInt(key, value ? 1 : 0); }

  // A number that names no member of E (a combination of flags included)
  // reads as the default.
  template <class E>
  static E GetEnum(std::string_view key, E defaultValue) {
    static_assert(std::is_enum_v<E>);
    auto number = GetInt(key, static_cast<int32_t>(defaultValue));
    auto value = static_cast<E>(number);
    return Reflect::EnumIsDefined(value) ? value : defaultValue;
  }
  template <class E>
  static void SetEnum(std::string_view key, E value) {
    static_assert(std::is_enum_v<E>);
    SetInt(key, static_cast<int32_t>(value));
  }

  // None when the key is absent or its text empty (without a message), or
  // when the text cannot be read as a T (logged).
  template <class T>
  static std::optional<T> GetObject(std::string_view key) {
    std::string text;
    if (!TryGetString(key, text) || text.empty()) return std::nullopt;
    return SerializationHelpers::DeserializeObjectFromString<T>(text);
  }
  // Throws XmlRecordError when the record cannot be written.
  template <class T>
  static void SetObject(const T& data, std::string_view key) {
    SetString(key, SerializationHelpers::SerializeObjectToString(data));
  }

  // In any of the three tables.
  static bool HasKey(std::string_view key) { return saveSystem().HasKey(key); }
  // From the texts, the floats and the integers; an absent key is no error.
  static void DeleteKey(std::string_view key) { saveSystem().DeleteKey(key); }
  // Empties memory; the file changes at the next Save.
  static void DeleteAll() { saveSystem().DeleteAll(); }
  // Throws FileError when the file cannot be written; memory is unchanged.
  static void Save() { saveSystem().Save(); }

  // Forgets the store in memory, unsaved changes with it, so that the next
  // operation reads the file again: for a batch of changes that failed
  // half-way, and for tests.
  static void Unload();

 private:
  static ISaveSystem& saveSystem();
};
