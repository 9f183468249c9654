#pragma once
// The star shop: the carousel of upgrades (positions -1 and 1 filled with
// the first two offers still to buy), the focused offer with its buy
// button, and the purchase applied once the anchor's dialogue has closed.
#include <string>

#include "engine/core/Component.h"
#include "engine/reflect/AuthoredDictionary.h"
#include "engine/ui/AssetRef.h"
#include "foundation/binding/Observables.h"
#include "screens/shop/SkuDataset.h"

class Button;
class GameObject;
class PurchasableSku;
class PurchaseConfirmationView;
class PurchaseSkuButton;
class ShoppingAnchorView;
class SkuView;

class ShoppingManager : public Component {
 public:
  using Sku = ::Sku;
  // The highest upgrade the carousel fills positions with.
  static constexpr UpgradeType highestAvailable = UpgradeType::Bomb;

  Handle<SkuView> skuView;
  Handle<PurchaseSkuButton> purchaseSkuButton;
  Handle<GameObject> earnMorePanel;
  Handle<PurchaseConfirmationView> purchaseConfirmationView;
  AuthoredDictionary<int, Handle<PurchasableSku>> purchasableSkus;
  AuthoredDictionary<UpgradeType, TextureRef> upgradeTextures;
  Handle<Button> leftButton;
  Handle<Button> rightButton;
  Handle<ShoppingAnchorView> shoppingAnchorView;
  std::string skuDatasetFile = "datasets/Skus.json";
  SkuDataset skuDataset;
  Int index{0};
  Int balance{0};

  void Left();
  void Right();
  // A menu move: Left 0, Up 1, Right 2, Down 3.
  void OnMove(int direction);
  void RequestPurchase();
  void ConfirmPurchase();
  void OnClick() {}
  void OnIndexChanged(int position);
  PurchasableSku* lastFocusedSku() const;
  PurchasableSku* ItemAt(int position) const;

  static void DescribeType(Reflect::TypeBuilder<ShoppingManager>& t);

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void FillPositions();
  void UpdateStepButtons();
  bool HasPosition(int position) const { return purchasableSkus.ContainsKey(position); }

  Handle<PurchasableSku> lastFocusedSku_;
  EventToken indexChanged_ = 0;
};
