#pragma once
// Pointers to the star shop from the menu: a notification until the shop
// has been explained while something is affordable, and the alert badge on
// the shop's entry.
#include <string>

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "screens/shop/SkuDataset.h"
#include "screens/tutorial/AlertSelectableView.h"

class Activable;

// Loads the offers from a file (empty: as set in code); a bad file is
// logged and offers nothing.
SkuDataset LoadSkuDatasetOrLog(const std::string& file);

class ActivateShoppingNotification : public Component {
 public:
  std::string skuDatasetFile = "datasets/Skus.json";
  SkuDataset skuDataset;
  Handle<Activable> target;
  float delay = 0.0f;

  static void DescribeType(Reflect::TypeBuilder<ActivateShoppingNotification>& t);

 protected:
  void Awake() override;
  void Start() override;

 private:
  Routine NotifySequence();
};

class AlertShoppingSelectableView : public AlertSelectableView {
 public:
  std::string skuDatasetFile = "datasets/Skus.json";
  SkuDataset skuDataset;

  bool Alert() const override { return skuDataset.HasAvailableSkus(); }
  static void DescribeType(Reflect::TypeBuilder<AlertShoppingSelectableView>& t);

 protected:
  void Awake() override;
};
