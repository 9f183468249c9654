/*
 * Gathers counts in a static map and moves them to the save store in one batch. The typed
 * Increment overloads turn an enum member into its name and meet in the text overload. Reading and
 * saving both build the stored key with SavedKey, which keeps the cached and saved counts of a
 * name paired.
 */
#include "foundation/persistence/Counter.h"

#include "engine/math/Mathf.h"
#include "foundation/persistence/SaveData.h"

namespace {
// Counts stop at the largest integer rather than wrap to negative ones.
int SaturatingAdd(int a, int b) { return Mathf::SaturatingToInt(static_cast<double>(a) + static_cast<double>(b)); }
}  // namespace

void Counter::Increment(Statistic key, int value) { Increment(Reflect::EnumName(key), value); }
void Counter::Increment(DisasterType key, int value) { Increment(Reflect::EnumName(key), value); }
void Counter::Increment(ObjectiveType key, int value) { Increment(Reflect::EnumName(key), value); }

void Counter::Increment(const std::string& key, int value) {
  auto [it, inserted] = cache.emplace(key, value);
  if (!inserted) it->second = SaturatingAdd(it->second, value);
}

std::string Counter::SavedKey(std::string_view name) { return "Count_" + std::string(name); }

void Counter::AddToSaved(std::string_view key, int value) {
  std::string saved = SavedKey(key);
  SaveData::SetInt(saved, SaturatingAdd(SaveData::GetInt(saved), value));
}

void Counter::Save() {
  try {
    for (const auto& [name, count] : cache) AddToSaved(name, count);
    SaveData::Save();
  } catch (...) {
    // Some counts may already have been added to the store in memory; left in the cache, they
    // would be added again by the next Save.
    cache.clear();
    throw;
  }
  cache.clear();
}

int Counter::Read(std::string_view key) {
  auto it = cache.find(key);
  int cached = it == cache.end() ? 0 : it->second;
  return SaturatingAdd(cached, SaveData::GetInt(SavedKey(key)));
}
