#pragma once
// The authored ranges a level's defenses and city are drawn from.
#include <optional>

#include "engine/reflect/TypeBuilder.h"
#include "foundation/rules/Enumerations.h"
#include "play/levels/LevelConfiguration.h"
#include "play/levels/LevelSets.h"

struct ObstacleDefinitionRange {
  Set earthquake, tornado, rain, lightning, meteor, tree, fire;
  Set points;  // the defense budget

  // The range of a type with defenses; none for every other type.
  const Set* Get(DisasterType type) const;
  // Every defended type first gets one defense, then the budget is spread
  // at random up to each type's maximum; trees come last.
  ObstacleConfiguration Generate(int level, int city) const;

  static void DescribeType(Reflect::TypeBuilder<ObstacleDefinitionRange>& t);
};

struct CityConfigurationRange {
  Set specificObjectiveProbability;
  Set targetCountMin;
  Set targetCountMax;  // exclusive
  BoolSet growCity;
  Set growthTimeRange;
  Set recoverDamageProbability;
  Set recoverDamageWaitTimeRange;
  Set recoverDamageAmountRange;

  CityConfiguration Generate(int level, int city) const;

  static void DescribeType(Reflect::TypeBuilder<CityConfigurationRange>& t);
};
