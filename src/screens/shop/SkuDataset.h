#pragma once
// The star shop's offers ("datasets/Skus.json"): per upgrade, per level
// from 1, the offer that raises the upgrade to that level.
#include <string>

#include "engine/reflect/AuthoredDictionary.h"
#include "engine/reflect/TypeBuilder.h"
#include "foundation/rules/Enumerations.h"

struct Sku {
  int cost = 0;             // stars
  std::string name;         // localization key
  std::string description;  // localization key

  std::string Name() const;
  std::string Description() const;
  bool operator==(const Sku&) const = default;

  static void DescribeType(Reflect::TypeBuilder<Sku>& t);
};

struct SkuDataset {
  using Levels = AuthoredDictionary<int, Sku>;
  AuthoredDictionary<UpgradeType, Levels> skuDefinitions;

  // The levels of a type, or null.
  const Levels* GetSkus(UpgradeType type) const { return skuDefinitions.Find(type); }
  const Sku* GetSku(UpgradeType type, int level) const;
  // The offer at the saved level + 1, or null (sold out or never offered).
  const Sku* GetNextSku(UpgradeType type) const;
  // Whether any next offer costs at most the star balance.
  bool HasAvailableSkus() const;

  bool operator==(const SkuDataset&) const = default;

  // Reads and checks a file under the data path: a level below 1 or a
  // negative cost is a DataError naming the file and the field. Load logs
  // the error of an upgrade's offers and goes on with the other upgrades,
  // and names every offer whose text key has no text.
  static SkuDataset Load(const std::string& file);
  static SkuDataset Parse(const std::string& text, const std::string& file);

  static void DescribeType(Reflect::TypeBuilder<SkuDataset>& t);
};
