/*
 * Draws a level's defenses and city settings from authored per-level ranges.
 * ObstacleDefinitionRange turns its points into a whole budget and spends it in two passes, first
 * for variety and then for quantity, with each type's rounded value as its ceiling.
 * CityConfigurationRange fills its result field by field. Both lean on Set for the values and on
 * the shared random source, so the order of the draws is part of the result.
 */
#include "play/levels/LevelRanges.h"

#include <vector>

#include "engine/core/Random.h"
#include "engine/io/Log.h"
#include "foundation/util/CollectionExtensions.h"

namespace {
// The types with defenses, in numeric order.
constexpr DisasterType kRangeDefendedTypes[] = {
    DisasterType::Earthquake, DisasterType::Lightning, DisasterType::Tornado, DisasterType::Meteor,
    DisasterType::Fire,       DisasterType::Rain,      DisasterType::Tree};
}  // namespace

// The types named here and those in kRangeDefendedTypes must stay the same, because Generate
// dereferences the result for every type in that array.
const Set* ObstacleDefinitionRange::Get(DisasterType type) const {
  switch (type) {
    case DisasterType::Earthquake: return &earthquake;
    case DisasterType::Lightning: return &lightning;
    case DisasterType::Tornado: return &tornado;
    case DisasterType::Meteor: return &meteor;
    case DisasterType::Fire: return &fire;
    case DisasterType::Rain: return &rain;
    case DisasterType::Tree: return &tree;
    default: return nullptr;
  }
}

ObstacleConfiguration ObstacleDefinitionRange::Generate(int level, int city) const {
  ObstacleConfiguration configuration;
  std::vector<DisasterType> candidates;
  std::vector<DisasterType> pool;
  // Indexed by the enum's own number, so a defended type must be numbered below 16.
  int max[16] = {};
  for (DisasterType type : kRangeDefendedTypes) {
    const int m = Get(type)->GetInt(level);
    max[static_cast<int>(type)] = m;
    // A maximum of 3 puts an ordinary type once in candidates and twice in pool; for trees it puts
    // three entries in pool and none in candidates, which keeps them out of the first draws.
    if (type == DisasterType::Tree) {
      for (int i = 0; i < m; ++i) pool.push_back(type);
    } else if (m >= 1) {
      candidates.push_back(type);
      for (int i = 1; i < m; ++i) pool.push_back(type);
    }
  }
  int budget = RoundHalfToEven(points.Evaluate(level, city));
  if (budget < 1) return configuration;
  // The first pass gives one defense per candidate. A budget smaller than the number of candidates
  // leaves some types with none, and no tree is placed here until candidates is empty.
  while (budget > 0) {
    if (!candidates.empty()) {
      configuration.Set(CollectionExtensions::GetRandom(candidates, true), 1);
      --budget;
      continue;
    }
    auto tree = std::find(pool.begin(), pool.end(), DisasterType::Tree);
    if (tree != pool.end()) {
      pool.erase(tree);
      configuration.tree = 1;
      --budget;
    }
    // Reached once the candidates are gone, so this pass places at most one tree.
    break;
  }
  while (budget > 0 && !pool.empty()) {
    const DisasterType type = CollectionExtensions::GetRandom(pool, true);
    const int count = configuration.Get(type);
    if (count < max[static_cast<int>(type)]) {
      configuration.Set(type, count + 1);
      --budget;
    }
  }
  // Points remain when the budget is above the sum of the maxima: maxima adding up to 6 with a
  // budget of 8 leave 2.
  if (budget > 0) Log::Info("finished generating obstacle configuration with {0} points left over", budget);
  return configuration;
}

CityConfiguration CityConfigurationRange::Generate(int level, int city) const {
  CityConfiguration c;
  const float u = Random::value();
  c.objective = u < specificObjectiveProbability.Get(level) ? ObjectiveType::Specific : ObjectiveType::General;
  // The upper bound is exclusive: 3 and 6 give 3, 4 or 5.
  c.targetCount = Random::Range(targetCountMin.GetInt(level), targetCountMax.GetInt(level));
  // The authored growCity flag counts for specific objectives only; a general one always grows the
  // city.
  c.growCity = c.objective == ObjectiveType::Specific ? growCity.Get(level) : true;
  c.growthTime = growthTimeRange.Evaluate(level, city);
  const float u2 = Random::value();
  c.repairDamage = u2 < recoverDamageProbability.Get(level);
  c.repairWaitTime = recoverDamageWaitTimeRange.Evaluate(level, city);
  c.repairAmount = recoverDamageAmountRange.Evaluate(level, city);
  return c;
}

void ObstacleDefinitionRange::DescribeType(Reflect::TypeBuilder<ObstacleDefinitionRange>& t) {
  t.FullName("ObstacleDefinitionRange");
  t.Field("earthquake", &ObstacleDefinitionRange::earthquake);
  t.Field("tornado", &ObstacleDefinitionRange::tornado);
  t.Field("rain", &ObstacleDefinitionRange::rain);
  t.Field("lightning", &ObstacleDefinitionRange::lightning);
  t.Field("meteor", &ObstacleDefinitionRange::meteor);
  t.Field("tree", &ObstacleDefinitionRange::tree);
  t.Field("fire", &ObstacleDefinitionRange::fire);
  t.Field("points", &ObstacleDefinitionRange::points);
}

void CityConfigurationRange::DescribeType(Reflect::TypeBuilder<CityConfigurationRange>& t) {
  t.FullName("CityConfigurationRange");
  t.Field("specificObjectiveProbability", &CityConfigurationRange::specificObjectiveProbability);
  t.Field("targetCountMin", &CityConfigurationRange::targetCountMin);
  t.Field("targetCountMax", &CityConfigurationRange::targetCountMax);
  t.Field("growCity", &CityConfigurationRange::growCity);
  t.Field("growthTimeRange", &CityConfigurationRange::growthTimeRange);
  t.Field("recoverDamageProbability", &CityConfigurationRange::recoverDamageProbability);
  t.Field("recoverDamageWaitTimeRange", &CityConfigurationRange::recoverDamageWaitTimeRange);
  t.Field("recoverDamageAmountRange", &CityConfigurationRange::recoverDamageAmountRange);
}
