/*
 * Keeps strings, floats and whole numbers in three separate tables of one DataCache, which every
 * operation fetches through Data() and then works on, mostly through the small templates below.
 * The tables do not know of each other: setting a whole number leaves a string under the same key
 * in place, so HasKey and DeleteKey go through all three. Setters check key and value before they
 * touch a table, so a refused call changes no entry.
 */
#include "foundation/persistence/SaveSystemBase.h"

#include <cmath>

#include "engine/text/Format.h"
#include "engine/text/Utf8.h"
#include "foundation/util/ArgumentError.h"

namespace {

void RequireKey(std::string_view key) {
  if (!Utf8::IsValid(key)) throw ArgumentError("Save keys must be UTF-8 text.", "key");
}

// Leaves value untouched when the key is absent. The Get methods rely on this: they pass their
// default in as value and return it either way.
template <class Table, class V>
bool TryGet(const Table& table, std::string_view key, V& value) {
  auto it = table.find(key);
  if (it == table.end()) return false;
  value = it->second;
  return true;
}

// Overwrites an existing entry in place; the string for the key is built only when a new entry is
// added.
template <class Table, class V>
void Set(Table& table, std::string_view key, V value) {
  auto it = table.find(key);
  if (it != table.end())
    it->second = std::move(value);
  else
    table.emplace(std::string(key), std::move(value));
}

// An absent key is no error, which lets DeleteKey try all three tables.
template <class Table>
void Erase(Table& table, std::string_view key) {
  auto it = table.find(key);
  if (it != table.end()) table.erase(it);
}

}  // namespace

bool SaveSystemBase::TryGetString(std::string_view key, std::string& value) {
  return TryGet(Data().strings, key, value);
}

std::string SaveSystemBase::GetString(std::string_view key, std::string defaultValue) {
  TryGet(Data().strings, key, defaultValue);
  return defaultValue;
}

void SaveSystemBase::SetString(std::string_view key, std::string value) {
  DataCache& data = Data();
  RequireKey(key);
  // The key has passed its check by now, so the message quotes valid text.
  if (!Utf8::IsValid(value)) throw ArgumentError(Format("The text saved under {0} must be UTF-8.", key), "value");
  Set(data.strings, key, std::move(value));
}

bool SaveSystemBase::TryGetFloat(std::string_view key, float& value) { return TryGet(Data().floats, key, value); }

float SaveSystemBase::GetFloat(std::string_view key, float defaultValue) {
  TryGet(Data().floats, key, defaultValue);
  return defaultValue;
}

void SaveSystemBase::SetFloat(std::string_view key, float value) {
  DataCache& data = Data();
  RequireKey(key);
  // JSON has no form for these; refusing keeps the file readable.
  if (!std::isfinite(value)) throw ArgumentError(Format("Cannot save the float {0} under {1}.", value, key), "value");
  Set(data.floats, key, value);
}

bool SaveSystemBase::TryGetInt(std::string_view key, int32_t& value) { return TryGet(Data().ints, key, value); }

int32_t SaveSystemBase::GetInt(std::string_view key, int32_t defaultValue) {
  TryGet(Data().ints, key, defaultValue);
  return defaultValue;
}

void SaveSystemBase::SetInt(std::string_view key, int32_t value) {
  DataCache& data = Data();
  RequireKey(key);
  Set(data.ints, key, value);
}

bool SaveSystemBase::HasKey(std::string_view key) {
  DataCache& data = Data();
  return data.strings.contains(key) || data.floats.contains(key) || data.ints.contains(key);
}

void SaveSystemBase::DeleteKey(std::string_view key) {
  DataCache& data = Data();
  Erase(data.strings, key);
  Erase(data.floats, key);
  Erase(data.ints, key);
}

void SaveSystemBase::DeleteAll() {
  DataCache& data = Data();
  data.strings.clear();
  data.floats.clear();
  data.ints.clear();
}
