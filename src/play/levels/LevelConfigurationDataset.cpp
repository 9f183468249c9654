/*
 * Builds the configuration a level is played with: parts are drawn from the authored ranges, a
 * hand-made override is laid over them, and the timer is filled in last. The daily challenge uses
 * the same ranges but takes no override. Both ways of loading decode first and then run the same
 * check, so a dataset with reversed ranges or unplayable custom levels is never returned.
 */
#include "play/levels/LevelConfigurationDataset.h"

#include <algorithm>

#include "foundation/persistence/SaveState.h"
#include "play/levels/DatasetFile.h"
#include "play/levels/LevelDatasetChecks.h"

namespace {

// What the codec cannot see: ranges upside down and custom levels without a
// playable task list (or with a task that counts nothing).
void CheckLevelDataset(const LevelConfigurationDataset& d, const std::string& file) {
  const Set& lo = d.cityConfigurationRange.targetCountMin;
  const Set& hi = d.cityConfigurationRange.targetCountMax;
  // Arrays let the five slots be compared by index and the failing one be named; equal bounds
  // pass.
  const float los[] = {lo.val0, lo.val1, lo.val2, lo.val3, lo.val4};
  const float his[] = {hi.val0, hi.val1, hi.val2, hi.val3, hi.val4};
  for (int i = 0; i < 5; ++i)
    if (los[i] > his[i])
      throw DataError(file + ": cityConfigurationRange.targetCountMin.val" + std::to_string(i) +
                      ": above targetCountMax.val" + std::to_string(i));
  for (const auto& level : d.levelConfigurations.entries)
    for (const auto& city : level.value.entries) {
      const std::string entry =
          file + ": levelConfigurations[" + std::to_string(level.key) + "][" + std::to_string(city.key) + "]: ";
      // Story days 1..5, the sample level 0 and the modes' levels below it.
      if (level.key > 5 || level.key < -3)
        throw DataError(entry + "level " + std::to_string(level.key) + " is neither a story level nor a mode");
      // Only story levels limit the city number; for levels 0 to -3 any city key is accepted.
      if (LevelDatasetChecks::IsStoryLevel(level.key) && !LevelDatasetChecks::IsStoryCity(city.key))
        throw DataError(entry + "city " + std::to_string(city.key) + " is outside 1..12");
      const LevelConfigurationOverride& o = city.value;
      // Tasks are copied into a configuration only for a flagged Custom objective, so the lists of
      // other entries are not checked.
      if (!o.Has(LevelConfigurationOverride::Overrides::Objective) || o.objective != ObjectiveType::Custom) continue;
      // Cuts the closing colon and space so the field joins the bracket: "[2][7]: " becomes
      // "[2][7].tasks: ".
      const std::string where = entry.substr(0, entry.size() - 2) + ".tasks: ";
      // HasTasks is false for an empty list too, so this test comes first to give that case its
      // own message.
      if (o.tasks.empty()) throw DataError(where + "a custom level needs a task list");
      if (!LevelConfigurationOverride::HasTasks(o.tasks)) throw DataError(where + "a task has no directive");
      // A free task is decided by its script; every other needs something to count.
      for (size_t i = 0; i < o.tasks.size(); ++i)
        if (o.tasks[i].directive != Task::Directive::Custom && o.tasks[i].count < 1)
          throw DataError(file + ": levelConfigurations[" + std::to_string(level.key) + "][" +
                          std::to_string(city.key) + "].tasks[" + std::to_string(i) + "].count: below 1");
    }
}

}  // namespace

LevelConfiguration LevelConfigurationDataset::GetLevelConfiguration(int level, int city) const {
  LevelConfiguration c;
  c.obstacles = obstacleDefinitionRange.Generate(level, city);
  c.city = cityConfigurationRange.Generate(level, city);
  c.availableDisasters = AvailableDisasters::Default;
  // Levels 1 to 5 give 0 to 4, and level 0 or below is held at 0.
  c.defenseLevel = std::clamp(level - 1, 0, 4);
  // The override must follow the draws above, or they would overwrite it.
  if (const LevelConfigurationOverride* o = TryGetConfigurationOverride(level, city)) o->ApplyOverridesTo(c);
  // Comes last because the default depends on the objective, which the override may have changed.
  // A level 2 turned into a Challenge without its own timer gets 105 + 30 = 135, while an override
  // timer of 0 counts as set and stays.
  if (!c.timer) c.timer = LevelConfiguration::GetTimerFromObjective(c.city.objective, level);
  return c;
}

LevelConfiguration LevelConfigurationDataset::GetDailyChallenge() const {
  const int highest = SaveState::HighestLevelUnlocked();
  // Plays one level above the highest unlocked, up to 5. With 3 unlocked that is level 4 at
  // defense 3; with 5 unlocked it is level 5 at defense 4.
  const int level = std::min(highest + 1, 5);
  LevelConfiguration c;
  c.obstacles = obstacleDefinitionRange.Generate(level, 12);
  c.city = cityConfigurationRange.Generate(level, 12);
  c.availableDisasters = AvailableDisasters::Default;
  c.defenseLevel = std::clamp(highest, 0, 4);
  c.timer = LevelConfiguration::GetTimerFromObjective(c.city.objective, level);
  return c;
}

// The result points into this dataset, so it is good only while the dataset lives and its entries
// are not changed.
const LevelConfigurationOverride* LevelConfigurationDataset::TryGetConfigurationOverride(int level, int city) const {
  const CityOverrides* cities = levelConfigurations.Find(level);
  return cities ? cities->Find(city) : nullptr;
}

LevelConfigurationDataset LevelConfigurationDataset::Load(const std::string& file) {
  LevelConfigurationDataset d = Datasets::Read<LevelConfigurationDataset>(file);
  CheckLevelDataset(d, file);
  return d;
}

LevelConfigurationDataset LevelConfigurationDataset::Parse(const std::string& text, const std::string& file) {
  LevelConfigurationDataset d = Datasets::Parse<LevelConfigurationDataset>(text, file);
  CheckLevelDataset(d, file);
  return d;
}

void LevelConfigurationDataset::DescribeType(Reflect::TypeBuilder<LevelConfigurationDataset>& t) {
  t.FullName("LevelConfigurationDataset");
  t.Field("obstacleDefinitionRange", &LevelConfigurationDataset::obstacleDefinitionRange);
  t.Field("cityConfigurationRange", &LevelConfigurationDataset::cityConfigurationRange);
  t.Field("levelUpCity", &LevelConfigurationDataset::levelUpCity);
  t.Field("levelConfigurations", &LevelConfigurationDataset::levelConfigurations);
}
