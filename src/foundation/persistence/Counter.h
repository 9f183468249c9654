#pragma once
// Statistics counters by name. Increments wait in a cache and are added to
// the saved counts ("Count_{0}") at every change of the active scene and on
// quit; what was counted after the last save of a killed process is lost.
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/reflect/EnumInfo.h"
#include "foundation/rules/Enumerations.h"

class Counter {
 public:
  REFLECT_NESTED_ENUM(Statistic, int, AccessoryDefensesSpawned = 0, AirplanesDestroyed = 1, BuildingsConstructed = 2,
                      BuildingsDestroyed = 3, ConstructionsDestroyed = 4, MegastructuresSpawned = 5,
                      StructureDefensesSpawned = 6, TreesPlanted = 7, TrucksDestroyed = 8, WindChanged = 9)

  // Counted under the member's name ("TreesPlanted", "Tornado", "Arcade");
  // a number that names no member under its digits.
  static void Increment(Statistic key, int value = 1);
  static void Increment(DisasterType key, int value = 1);
  static void Increment(ObjectiveType key, int value = 1);

  // Adds every cached count to its saved count and saves the store, whether
  // automatic saving is on or not; the cache is emptied even when that
  // fails (the failure then propagates).
  static void Save();
  // The cached count plus the saved one.
  static int Read(std::string_view key);
  // Adds straight to the saved count, without saving: for a batch that
  // saves the store itself.
  static void AddToSaved(std::string_view key, int value);

 private:
  static void Increment(const std::string& key, int value);
  static std::string SavedKey(std::string_view name);

  static inline std::map<std::string, int, std::less<>> cache;
};
