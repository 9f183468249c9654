// The star shop: which upgrades fill the carousel, the focused offer and
// its buy button, stepping, the purchase dialogue and what a purchase
// writes, the anchor's celebration, the pointers to the shop and bad offers.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "../news/NewsFixture.h"
#include "engine/core/GameObject.h"
#include "engine/data/JsonCodec.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "foundation/persistence/SessionDetails.h"
#include "screens/shop/PurchaseConfirmationView.h"
#include "screens/shop/ShopItems.h"
#include "screens/shop/ShopPointers.h"
#include "screens/shop/ShoppingAnchorView.h"
#include "screens/shop/ShoppingManager.h"
#include "toolkit/activable/Activables.h"
#include "toolkit/tween/TransformTweens.h"

namespace {

// Builds a complete shop from code, with made-up offers and stars earned through saved city
// scores, then drives it by calling the handlers its buttons would call. A purchase runs from the
// manager to the dialogue, through greeting, prompt and answer, and back to the manager, which
// writes the level and the stars spent to the save store and refreshes the offer, the buttons and
// the anchor. Stars and upgrade levels must be saved before MakeShop, because the manager reads
// them when it is activated. The order of this list is also the order in which the carousel is
// expected to offer upgrades.
constexpr UpgradeType kCarouselTypes[] = {UpgradeType::Strike,  UpgradeType::MassPlantTrees, UpgradeType::Hurricane,
                                          UpgradeType::Kaiju,   UpgradeType::Skybeam,        UpgradeType::Bomb,
                                          UpgradeType::Volcano, UpgradeType::ControlWind};

class ShopTest : public NewsTest {
 protected:
  // Handles to the parts of one shop. The object tree owns them, so they dangle once the manager's
  // object is destroyed.
  struct Shop {
    ShoppingManager* manager;
    PurchaseConfirmationView* dialogue;
    PurchaseSkuButton* buy;
    SkuView* view;
    GameObject* earnMore;
    ShoppingAnchorView* anchor;
  };
  // Stars earned on day 1: scores of three, then the rest.
  static void Earn(int stars) {
    SessionDetails record;
    // Ten stars become scores of 3, 3, 3 and 1 for cities 1 to 4. The loop subtracts the score
    // just saved, so it ends exactly at zero. A second call would start again at city 1 and
    // overwrite those records, not add to them.
    for (int city = 1; stars > 0; ++city, stars -= record.score) {
      record.score = stars >= 3 ? 3 : stars;
      SaveState::Save(record, city, 1);
    }
  }
  // Every carousel type with two levels: level 1 costs 8, level 2 costs 20.
  static SkuDataset Offers() {
    // The name given to each level is a text key made of the type and the level, such as Strike1,
    // which the purchase test then translates. Having two levels means that level 2 is sold out.
    SkuDataset d;
    for (UpgradeType t : kCarouselTypes) {
      SkuDataset::Levels levels;
      for (int level : {1, 2})
        levels.entries.push_back({level, Sku{level == 1 ? 8 : 20, Reflect::EnumName(t) + std::to_string(level), ""}});
      d.skuDefinitions.entries.push_back({t, levels});
    }
    return d;
  }
  // Items are keyed by position, so leaving a number out makes a gap in the row. The default index
  // of -1 focuses the first slot that the manager fills by itself.
  Shop MakeShop(std::vector<int> positions = {-2, -1, 0, 1, 2}, int index = -1) {
    Shop s{};
    GameObject* root = GameObject::Create("Shop");
    root->SetActive(false);
    s.manager = root->AddComponent<ShoppingManager>();
    // With no file name the manager keeps the offers assigned on the next line.
    s.manager->skuDatasetFile.clear();
    s.manager->skuDataset = Offers();
    s.manager->index.SetValue(index);
    // Positions -2, 0 and 2 get fixed types, while -1 and 1 are left for the manager to fill with
    // upgrades still to buy.
    for (int p : positions) {
      auto* item = GameObject::CreateChild("Item " + std::to_string(p), *root)->AddComponent<PurchasableSku>();
      // The authored middle items keep their own types.
      if (p == 0) item->upgradeType = UpgradeType::ControlWind;
      if (p == 2 || p == -2) item->upgradeType = UpgradeType::Volcano;
      s.manager->purchasableSkus.entries.push_back({p, item});
    }
    for (UpgradeType t : kCarouselTypes)
      s.manager->upgradeTextures.entries.push_back({t, TextureRef(std::make_shared<Texture2D>(2, 2))});
    s.buy = GameObject::CreateChild("Buy", *root)->AddComponent<PurchaseSkuButton>();
    s.manager->purchaseSkuButton = s.buy;
    s.view = GameObject::CreateChild("Offer", *root)->AddComponent<SkuView>();
    s.view->headerLabel = GameObject::CreateChild("Header", *s.view->gameObject())->AddComponent<Text>();
    s.view->costLabel = GameObject::CreateChild("Cost", *s.view->gameObject())->AddComponent<Text>();
    s.view->soldOutIndicator = GameObject::CreateChild("Sold Out", *s.view->gameObject());
    s.manager->skuView = s.view;
    s.earnMore = GameObject::CreateChild("Earn More", *root);
    s.manager->earnMorePanel = s.earnMore;
    s.manager->leftButton = GameObject::CreateChild("Left", *root)->AddComponent<Button>();
    s.manager->rightButton = GameObject::CreateChild("Right", *root)->AddComponent<Button>();
    GameObject* dialogue = GameObject::CreateChild("Dialogue", *root);
    // Inactive in its own right, so activating the root later does not open the dialogue; it waits
    // for a purchase request.
    dialogue->SetActive(false);
    s.dialogue = dialogue->AddComponent<PurchaseConfirmationView>();
    // The two refer to each other: the manager opens the dialogue, and the dialogue reports the
    // player's answer back.
    s.dialogue->shoppingManager = s.manager;
    s.manager->purchaseConfirmationView = s.dialogue;
    s.anchor = GameObject::CreateChild("Anchor", *root)->AddComponent<ShoppingAnchorView>();
    s.manager->shoppingAnchorView = s.anchor;
    // Comes after the wiring, so the manager sees its items, offers and views complete when it
    // starts.
    root->SetActive(true);
    Frame();
    return s;
  }
  // Through the greeting to the prompt, which then awaits a choice.
  static void ToPrompt(Shop& s) {
    // A failed assertion in here ends just this helper, and the calling test goes on. The request
    // has to open the dialogue, and one click then moves it from the greeting to the prompt.
    s.manager->RequestPurchase();
    ASSERT_TRUE(s.dialogue->gameObject()->activeSelf());
    s.dialogue->OnClick();
    ASSERT_TRUE(s.dialogue->waitingOnInput());
  }
};

TEST_F(ShopTest, BuyingAnOfferRaisesTheLevelAndSpendsTheStars) {
  Texts({{"Strike1", "Extra strike"},
         {"Strike2", "Second strike"},
         {"Shopping/Confirmation/Greeting", "Hello"},
         {"Shopping/Confirmation/Prompt", "Buy {0} for {1}?"},
         {"Shopping/Confirmation/Purchased", "Sold"},
         {"Shopping/Confirmation/Declined", "Maybe later"}});
  // Enough for level 1 at 8, leaving 2, which is too little for level 2 at 20. One purchase
  // therefore switches the buy button off and the earn-more panel on.
  Earn(10);
  Shop s = MakeShop();
  ASSERT_EQ(s.manager->ItemAt(-1)->upgradeType, UpgradeType::Strike);
  EXPECT_TRUE(s.buy->Interactable());
  EXPECT_FALSE(s.earnMore->activeSelf());
  // The header is in capitals and joined by a no-break space, whereas the dialogue's sentence
  // below has an ordinary space.
  EXPECT_EQ(s.view->headerLabel->text, "EXTRA\u00A0STRIKE");
  EXPECT_EQ(s.view->costLabel->text, "★ x 8");
  EXPECT_TRUE(s.manager->ItemAt(-1)->focused());
  ToPrompt(s);
  EXPECT_EQ(s.dialogue->lastLine(), "Buy EXTRA STRIKE for 8?");
  // Must not advance the dialogue: the index stays at 1 until the player confirms or declines.
  s.dialogue->OnClick();  // a tap while the choice is awaited
  EXPECT_EQ(s.dialogue->index(), 1);
  // Confirming only brings up the answer. The level and the stars change when the dialogue closes,
  // which is why the level is still 0 before the next frame.
  s.dialogue->ConfirmPurchase();
  EXPECT_EQ(s.dialogue->lastLine(), "Sold");
  EXPECT_EQ(SaveState::GetUpgradeLevel(UpgradeType::Strike), 0);
  Frame();  // the answer closes by itself after the dismiss delay
  EXPECT_EQ(SaveState::GetUpgradeLevel(UpgradeType::Strike), 1);
  EXPECT_EQ(s.manager->balance.Value(), 2);
  EXPECT_EQ(SaveState::StarsSpent(), 8);
  EXPECT_FALSE(s.dialogue->gameObject()->activeSelf());
  EXPECT_EQ(s.view->headerLabel->text, "SECOND\u00A0STRIKE");
  EXPECT_FALSE(s.buy->Interactable());
  EXPECT_TRUE(s.earnMore->activeSelf());
  EXPECT_EQ(s.anchor->pose.Value(), NewsAnchorPose::BothArmsUp);
  // Drops the values held in memory, so the two checks below read what reached the file.
  SaveData::Unload();
  EXPECT_EQ(SaveState::GetUpgradeLevel(UpgradeType::Strike), 1);  // saved at once
  EXPECT_EQ(SaveState::StarsSpent(), 8);
}

TEST_F(ShopTest, TheCarouselShowsTheFirstUpgradesStillToBuy) {
  struct Case {
    std::vector<UpgradeType> soldOut;
    UpgradeType left, right;
  };
  // The two free slots take the first types that are not sold out. With five sold out, Bomb is the
  // one left for them, since Volcano and ControlWind sit on fixed positions; the sold-out Skybeam
  // then stays to fill the other slot.
  for (const Case& c :
       {Case{{}, UpgradeType::Strike, UpgradeType::MassPlantTrees},
        Case{{UpgradeType::Strike, UpgradeType::MassPlantTrees}, UpgradeType::Hurricane, UpgradeType::Kaiju},
        Case{{UpgradeType::Strike, UpgradeType::MassPlantTrees, UpgradeType::Hurricane, UpgradeType::Kaiju,
              UpgradeType::Skybeam},
             UpgradeType::Skybeam,
             UpgradeType::Bomb}}) {
    SCOPED_TRACE(c.soldOut.size());
    // Levels persist between the cases, so they are cleared before the case marks its own as sold
    // out.
    for (UpgradeType t : kCarouselTypes) SaveState::SetUpgradeLevel(t, 0);
    for (UpgradeType t : c.soldOut) SaveState::SetUpgradeLevel(t, 2);
    Shop s = MakeShop();
    EXPECT_EQ(s.manager->ItemAt(-1)->upgradeType, c.left);
    EXPECT_EQ(s.manager->ItemAt(1)->upgradeType, c.right);
    EXPECT_EQ(s.manager->ItemAt(0)->upgradeType, UpgradeType::ControlWind);
    GameObject::DestroyImmediate(s.manager->gameObject());
  }
}

TEST_F(ShopTest, ASoldOutItemShowsItsLastOfferAndNoBuyButton) {
  Earn(30);
  SaveState::SetUpgradeLevel(UpgradeType::Skybeam, 2);
  // Together with Skybeam this sells out the first five types, which puts a sold-out item under
  // the focus at -1.
  for (UpgradeType t : {UpgradeType::Strike, UpgradeType::MassPlantTrees, UpgradeType::Hurricane, UpgradeType::Kaiju})
    SaveState::SetUpgradeLevel(t, 2);
  Shop s = MakeShop();
  EXPECT_EQ(s.manager->ItemAt(-1)->upgradeType, UpgradeType::Skybeam);
  EXPECT_TRUE(s.view->soldOutIndicator->activeSelf());
  EXPECT_FALSE(s.buy->Interactable());
  EXPECT_TRUE(s.earnMore->activeSelf());
  // Thirty stars would cover either price, so the request is refused because nothing is left to
  // buy, not for lack of stars.
  s.manager->RequestPurchase();
  EXPECT_FALSE(s.dialogue->gameObject()->activeSelf());
}

TEST_F(ShopTest, SteppingSkipsAMissingPositionAndStopsAtTheEnds) {
  struct Case {
    std::vector<int> positions;
    int start, after;
    bool leftAfter;
  };
  // From 0 the step goes to -1, or to -2 when -1 is missing. From -2 there is nowhere to go, so
  // the index stays and the left button is disabled.
  for (const Case& c : {Case{{-2, -1, 0, 1, 2}, 0, -1, true}, Case{{-2, 0, 1, 2}, 0, -2, false},
                        Case{{-2, -1, 0, 1, 2}, -2, -2, false}}) {
    SCOPED_TRACE(testing::Message() << c.start << " -> " << c.after);
    Shop s = MakeShop(c.positions, c.start);
    s.manager->Left();
    EXPECT_EQ(s.manager->index.Value(), c.after);
    EXPECT_EQ(s.manager->leftButton->interactable(), c.leftAfter);
    EXPECT_TRUE(s.manager->rightButton->interactable());
    // Direction 0 is left, so this repeats the step through the other input path: -1 becomes -2,
    // and the end stays the end.
    s.manager->OnMove(0);
    EXPECT_EQ(s.manager->index.Value(), c.leftAfter ? c.after - 1 : c.after);
    GameObject::DestroyImmediate(s.manager->gameObject());
  }
}

TEST_F(ShopTest, OnlyTheFirstChoiceCounts) {
  // After the first purchase at 8, 22 stars remain, enough for level 2 at 20. A second
  // confirmation that counted would therefore show as level 2.
  Earn(30);
  struct Case {
    bool cancelFirst;
    int level;
  };
  for (Case c : {Case{true, 0}, Case{false, 1}}) {
    SCOPED_TRACE(c.cancelFirst);
    SaveState::SetUpgradeLevel(UpgradeType::Strike, 0);
    Shop s = MakeShop();
    ToPrompt(s);
    if (c.cancelFirst) s.dialogue->CancelPurchase();
    // Called twice on purpose. After a cancel both calls must be ignored, and without one the
    // second must be.
    s.dialogue->ConfirmPurchase();
    s.dialogue->ConfirmPurchase();
    Frames(3);
    EXPECT_EQ(SaveState::GetUpgradeLevel(UpgradeType::Strike), c.level);
    EXPECT_FALSE(s.dialogue->gameObject()->activeSelf());
    // A second purchase in the same visit starts from the greeting again.
    ToPrompt(s);
    EXPECT_EQ(s.dialogue->index(), 1);
    GameObject::DestroyImmediate(s.manager->gameObject());
  }
}

TEST_F(ShopTest, APriceAboveTheBalanceWhenAppliedChangesNothingButTheView) {
  Earn(10);
  Shop s = MakeShop();
  // Ten stars were earned, but the balance is lowered below the price of 8, so the check has to
  // look at the balance at the moment of buying.
  s.manager->balance.SetValue(5);
  // Calls the manager directly, past the dialogue and the disabled button, to reach the check made
  // when the purchase is applied.
  s.manager->ConfirmPurchase();
  EXPECT_EQ(SaveState::GetUpgradeLevel(UpgradeType::Strike), 0);
  EXPECT_EQ(SaveState::StarsSpent(), 0);
  EXPECT_FALSE(s.buy->Interactable());
  EXPECT_TRUE(s.earnMore->activeSelf());
}

TEST_F(ShopTest, TheAnchorCelebratesForASecondUnlessSentWalking) {
  Shop s = MakeShop();
  s.anchor->Celebrate();
  // 0.9 seconds is still inside the celebration, and the further 0.2 take it to 1.1, past its end.
  engine->StepSeconds(0.9f);
  EXPECT_EQ(s.anchor->pose.Value(), NewsAnchorPose::BothArmsUp);
  engine->StepSeconds(0.2f);
  EXPECT_EQ(s.anchor->pose.Value(), NewsAnchorPose::Neutral);
  s.anchor->Celebrate();
  // Interrupts the second celebration. The 1.2 seconds that follow cover the moment at which it
  // would have ended, and the walking pose must not be reset to neutral then.
  s.anchor->index.SetValue(1);
  EXPECT_EQ(s.anchor->pose.Value(), NewsAnchorPose::WalkRight);
  engine->StepSeconds(1.2f);
  EXPECT_EQ(s.anchor->pose.Value(), NewsAnchorPose::WalkRight);
  s.anchor->index.SetValue(-1);
  EXPECT_EQ(s.anchor->pose.Value(), NewsAnchorPose::WalkLeft);
}

TEST_F(ShopTest, TheMenuPointsToTheShopWhileSomethingIsAffordable) {
  const SkuDataset offers = Offers();
  EXPECT_FALSE(offers.HasAvailableSkus());
  // Exactly the price of level 1, so the comparison has to include equality.
  Earn(8);
  EXPECT_TRUE(offers.HasAvailableSkus());
  struct Case {
    bool explained;
    int spent;
    bool shown;
  };
  // With one star spent the balance is 7, below the cheapest offer at 8, so neither pointer shows.
  // Having had shopping explained silences the notice but not the pulsing button.
  for (Case c : {Case{false, 0, true}, Case{true, 0, false}, Case{false, 1, false}}) {
    SCOPED_TRACE(testing::Message() << c.explained << " " << c.spent);
    SaveState::MarkFeatureExplained(ExplainableFeature::Shopping, c.explained);
    SaveState::SetStarsSpent(c.spent);
    GameObject* notice = GameObject::Create("Notice");
    notice->SetActive(false);
    GameObject* g = GameObject::Create("Pointers");
    g->SetActive(false);
    // The notification does not switch the notice itself; it drives this node, whose target is the
    // notice.
    auto* node = g->AddComponent<ActivableNode>();
    node->target = notice;
    auto* notification = g->AddComponent<ActivateShoppingNotification>();
    notification->skuDatasetFile.clear();
    notification->skuDataset = offers;
    notification->target = node;
    // Half a second keeps the notice hidden after the first frame and lets it appear within the
    // 0.6 seconds stepped below.
    notification->delay = 0.5f;
    auto* alert = g->AddComponent<AlertShoppingSelectableView>();
    alert->skuDatasetFile.clear();
    alert->skuDataset = offers;
    auto* pulse = g->AddComponent<TweenTransform>();
    alert->tween = pulse;
    g->SetActive(true);
    Frame();
    EXPECT_FALSE(notice->activeSelf());
    EXPECT_EQ(pulse->state != TweenBase::State::Disabled, c.spent == 0);
    engine->StepSeconds(0.6f);
    EXPECT_EQ(notice->activeSelf(), c.shown);
    GameObject::DestroyImmediate(g);
    // The notice is not a child of the pointers' object, so it needs its own destruction before
    // the next case makes another.
    GameObject::DestroyImmediate(notice);
  }
}

TEST_F(ShopTest, BadOffersAreErrorsNamingTheField) {
  struct Case {
    const char* text;
    const char* field;
  };
  // Levels start at 1, so key 0 is refused, and a cost may not be negative. The reported path
  // names the upgrade by its key and the level by its index in the list.
  for (Case c : {Case{R"({"skuDefinitions": [{"key": "Strike", "value": [{"key": 0, "value": {"cost": 3}}]}]})",
                      "skuDefinitions.Strike[0].key"},
                 Case{R"({"skuDefinitions": [{"key": "Bomb", "value": [{"key": 1, "value": {"cost": -3}}]}]})",
                      "skuDefinitions.Bomb[0].value.cost"}}) {
    SCOPED_TRACE(c.field);
    try {
      SkuDataset::Parse(c.text, "datasets/Skus.json");
      ADD_FAILURE() << "no error";
    } catch (const DataError& e) {
      EXPECT_NE(std::string(e.what()).find("datasets/Skus.json: " + std::string(c.field)), std::string::npos)
          << e.what();
    }
  }
  WriteData("datasets/Skus.json", "{\"skuDefinitions\": 3}");
  // Unlike Parse, this loader does not let the error out: it logs it and returns an empty dataset,
  // so a broken file leaves a shop without offers.
  EXPECT_EQ(LoadSkuDatasetOrLog("datasets/Skus.json"), SkuDataset{});
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "datasets/Skus.json"));
}

}  // namespace
