/*
 * Both components load the offers in Awake, so that the data is there when Start or Alert asks for
 * affordable items. The notification decides once, in Start; the badge asks again on each call of
 * Alert.
 */
#include "screens/shop/ShopPointers.h"

#include "engine/data/JsonCodec.h"
#include "engine/io/Log.h"
#include "foundation/persistence/SaveState.h"
#include "toolkit/activable/Activable.h"

SkuDataset LoadSkuDatasetOrLog(const std::string& file) {
  if (file.empty()) return {};
  try {
    return SkuDataset::Load(file);
  } catch (const DataError& e) {
    // Only data errors end here as an empty dataset; other exceptions pass on to the caller.
    Log::Error("{0}", e.what());
    return {};
  }
}

void ActivateShoppingNotification::Awake() {
  // Checked here as well, because the loader returns an empty dataset for an empty name and would
  // wipe offers set in code.
  if (!skuDatasetFile.empty()) skuDataset = LoadSkuDatasetOrLog(skuDatasetFile);
}

void ActivateShoppingNotification::Start() {
  if (SaveState::HasExplainedFeature(ExplainableFeature::Shopping) || !skuDataset.HasAvailableSkus()) return;
  StartRoutine(NotifySequence());
}

Routine ActivateShoppingNotification::NotifySequence() {
  // A delay of 0 or less skips the wait entirely.
  if (delay > 0.0f) co_await WaitForSeconds(delay);
  if (Activable* a = target.Get()) a->Activate();
}

void ActivateShoppingNotification::DescribeType(Reflect::TypeBuilder<ActivateShoppingNotification>& t) {
  t.Base<Component>();
  t.Field("skuDatasetFile", &ActivateShoppingNotification::skuDatasetFile);
  t.Field("target", &ActivateShoppingNotification::target);
  t.Field("delay", &ActivateShoppingNotification::delay);
}

void AlertShoppingSelectableView::Awake() {
  if (!skuDatasetFile.empty()) skuDataset = LoadSkuDatasetOrLog(skuDatasetFile);
}

void AlertShoppingSelectableView::DescribeType(Reflect::TypeBuilder<AlertShoppingSelectableView>& t) {
  t.Base<AlertSelectableView>();
  t.Field("skuDatasetFile", &AlertShoppingSelectableView::skuDatasetFile);
}

REGISTER_TYPE(ActivateShoppingNotification)
REGISTER_TYPE(AlertShoppingSelectableView)
