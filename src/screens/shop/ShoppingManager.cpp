/*
 * Runs a carousel whose current position is the observable index. Left, Right and OnMove set
 * index; its change event reaches OnIndexChanged, which shows the offer, sets the buy button
 * against balance and moves the focus. RequestPurchase only opens the confirmation for the focused
 * offer, and ConfirmPurchase applies it to SaveState. Start copies the star balance into balance,
 * so a purchase has to update both balance and the saved figures.
 */
#include "screens/shop/ShoppingManager.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/Button.h"
#include "foundation/persistence/SaveState.h"
#include "screens/shop/PurchaseConfirmationView.h"
#include "screens/shop/ShopItems.h"
#include "screens/shop/ShopPointers.h"
#include "screens/shop/ShoppingAnchorView.h"

PurchasableSku* ShoppingManager::lastFocusedSku() const { return lastFocusedSku_.Get(); }

namespace {
constexpr int kShopMoveLeft = 0;
constexpr int kShopMoveRight = 2;

bool ShopOfferedOnlyByAuthoredPositions(UpgradeType t) {
  return t == UpgradeType::None || t == UpgradeType::ControlWind || t == UpgradeType::Volcano;
}
}  // namespace

void ShoppingManager::Awake() {
  purchasableSkus.Build("ShoppingManager.purchasableSkus on " + name());
  upgradeTextures.Build("ShoppingManager.upgradeTextures on " + name());
  if (!skuDatasetFile.empty()) skuDataset = LoadSkuDatasetOrLog(skuDatasetFile);
}

void ShoppingManager::OnEnable() {
  indexChanged_ = index.OnValueChanged.Add([this](const int& p) { OnIndexChanged(p); });
}

void ShoppingManager::OnDisable() { index.OnValueChanged.Remove(indexChanged_); }

// The order matters: OnIndexChanged compares costs with balance and reads the upgrade of the item
// at the current position, which FillPositions may just have replaced. It is called directly
// because index need not have changed since the listener was added.
void ShoppingManager::Start() {
  balance.SetValue(SaveState::StarBalance());
  FillPositions();
  OnIndexChanged(index.Value());
}

PurchasableSku* ShoppingManager::ItemAt(int position) const {
  const Handle<PurchasableSku>* item = purchasableSkus.Find(position);
  return item ? item->Get() : nullptr;
}

// Walks the upgrades in enum order and gives the first two accepted to positions 2 * 0 - 1 = -1
// and 2 * 1 - 1 = 1. The count grows only after an override, so a skipped upgrade leaves its
// position to the next one.
void ShoppingManager::FillPositions() {
  // For a sold-out upgrade the limit depends on how many positions are filled. If last were 5, a
  // sold-out 4 would take position -1 (4 - 0 + 1 is not below 5) and leave 5 for position 1, while
  // a sold-out 3 would be passed over.
  const int last = static_cast<int>(highestAvailable);
  int filled = 0;
  for (UpgradeType t : Reflect::EnumValues<UpgradeType>()) {
    if (filled >= 2) break;
    const int number = static_cast<int>(t);
    if (ShopOfferedOnlyByAuthoredPositions(t) || number > last) continue;
    PurchasableSku* item = ItemAt(2 * filled - 1);
    if (!item) continue;
    // A sold-out upgrade is passed over while enough higher ones remain to
    // fill the open positions, and shown (sold out) otherwise.
    if (!skuDataset.GetNextSku(t) && number - filled + 1 < last) continue;
    const TextureRef* picture = upgradeTextures.Find(t);
    if (!picture) continue;
    item->OverrideUpgrade(t, picture->shared());
    ++filled;
  }
}

void ShoppingManager::OnIndexChanged(int position) {
  PurchaseSkuButton* buy = purchaseSkuButton.Get();
  PurchasableSku* item = ItemAt(position);
  if (!item) {
    if (buy) buy->SetInteractable(false);
    if (GameObject* panel = earnMorePanel.Get()) panel->SetActive(false);
    return;
  }
  const UpgradeType t = item->upgradeType;
  const int level = SaveState::GetUpgradeLevel(t);
  SkuView* view = skuView.Get();
  // The offer for sale is the one above the saved level. With level 2 saved, level 3 is looked up
  // first; if it has no entry, level 2 is shown instead with buying switched off.
  if (const Sku* next = skuDataset.GetSku(t, level + 1)) {
    if (view) view->Set(next->Name(), next->Description(), next->cost, false);
    if (buy) buy->SetInteractable(balance.Value() >= next->cost);
  } else if (const Sku* current = skuDataset.GetSku(t, level)) {
    if (view) view->Set(current->Name(), current->Description(), current->cost, true);
    if (buy) buy->SetInteractable(false);
  }
  item->Focus();
  // The comparison keeps the item focused when this runs again for the same position, as it does
  // after ConfirmPurchase.
  if (PurchasableSku* previous = lastFocusedSku_.Get(); previous && previous != item) previous->Unfocus();
  lastFocusedSku_ = item;
  if (GameObject* panel = earnMorePanel.Get()) panel->SetActive(!(buy && buy->Interactable()));
}

void ShoppingManager::UpdateStepButtons() {
  const int p = index.Value();
  if (Button* b = leftButton.Get()) b->SetInteractable(HasPosition(p - 1) || HasPosition(p - 2));
  if (Button* b = rightButton.Get()) b->SetInteractable(HasPosition(p + 1) || HasPosition(p + 2));
}

// Prefers the adjacent position and can jump one gap: from 1 with no entry at 0 it goes to -1.
// Index is set first because UpdateStepButtons reads the new value.
void ShoppingManager::Left() {
  const int p = index.Value();
  if (HasPosition(p - 1))
    index.SetValue(p - 1);
  else if (HasPosition(p - 2))
    index.SetValue(p - 2);
  UpdateStepButtons();
}

void ShoppingManager::Right() {
  const int p = index.Value();
  if (HasPosition(p + 1))
    index.SetValue(p + 1);
  else if (HasPosition(p + 2))
    index.SetValue(p + 2);
  UpdateStepButtons();
}

void ShoppingManager::OnMove(int direction) {
  const Button* left = leftButton.Get();
  const Button* right = rightButton.Get();
  if (direction == kShopMoveRight && right && right->interactable()) Right();
  if (direction == kShopMoveLeft && left && left->interactable()) Left();
}

void ShoppingManager::RequestPurchase() {
  const PurchasableSku* item = lastFocusedSku_.Get();
  const PurchaseSkuButton* buy = purchaseSkuButton.Get();
  if (!item || !buy || !buy->Interactable()) return;
  const Sku* next = skuDataset.GetNextSku(item->upgradeType);
  if (!next) return;
  if (PurchaseConfirmationView* dialogue = purchaseConfirmationView.Get()) dialogue->Show(next->Name(), next->cost);
}

// Looks the offer up afresh from the saved level. A balance of 10 and a cost of 4 leave 6, and the
// stars spent grow by 4.
void ShoppingManager::ConfirmPurchase() {
  if (const PurchasableSku* item = lastFocusedSku_.Get()) {
    const UpgradeType t = item->upgradeType;
    const int level = SaveState::GetUpgradeLevel(t);
    const Sku* next = skuDataset.GetSku(t, level + 1);
    // The balance is checked again: it may have changed since the offer.
    if (next && balance.Value() >= next->cost) {
      SaveState::SetUpgradeLevel(t, level + 1);
      balance.SetValue(balance.Value() - next->cost);
      SaveState::SetStarsSpent(SaveState::StarsSpent() + next->cost);
      if (ShoppingAnchorView* anchor = shoppingAnchorView.Get()) anchor->Celebrate();
    }
  }
  // Index has not changed, so no event would refresh the view. After a purchase this call shows
  // the following level, otherwise the same offer again.
  OnIndexChanged(index.Value());
}

void ShoppingManager::DescribeType(Reflect::TypeBuilder<ShoppingManager>& t) {
  t.Base<Component>();
  t.Field("skuView", &ShoppingManager::skuView);
  t.Field("purchaseSkuButton", &ShoppingManager::purchaseSkuButton);
  t.Field("earnMorePanel", &ShoppingManager::earnMorePanel);
  t.Field("purchaseConfirmationView", &ShoppingManager::purchaseConfirmationView);
  t.Field("purchasableSkus", &ShoppingManager::purchasableSkus);
  t.Field("upgradeTextures", &ShoppingManager::upgradeTextures);
  t.Field("leftButton", &ShoppingManager::leftButton);
  t.Field("rightButton", &ShoppingManager::rightButton);
  t.Field("shoppingAnchorView", &ShoppingManager::shoppingAnchorView);
  t.Field("skuDatasetFile", &ShoppingManager::skuDatasetFile);
  t.Field("index", &ShoppingManager::index);
  t.Field("balance", &ShoppingManager::balance);
  t.Method("Left", &ShoppingManager::Left);
  t.Method("Right", &ShoppingManager::Right);
  t.Method("OnMove", &ShoppingManager::OnMove);
  t.Method("RequestPurchase", &ShoppingManager::RequestPurchase);
  t.Method("OnClick", &ShoppingManager::OnClick);
}

REGISTER_TYPE(ShoppingManager)
