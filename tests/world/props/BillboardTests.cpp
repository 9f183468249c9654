/*
 * Exercises billboards from placement on a roof to the knock-down that grants the power-up on
 * offer. The prop manager picks a building and registers the sign. The sign then moves its offer
 * on, either by its timer or when the game state reports that the current offer has lost its use,
 * and destroying it applies the offer and frees the building. Most tests hand the fake game state
 * to the sign right after spawning and before setting an offer, because both the reactions and the
 * grants go through it. The last test builds a view by hand and follows a picture change through
 * its two scroll tweens.
 */
#include <gtest/gtest.h>

#include "PropFixture.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "toolkit/effects/EffectManager.h"
#include "toolkit/tween/SceneTweens.h"
#include "world/props/BillboardView.h"

using City::Billboard;

namespace {

// Spawning goes through the manager's own search for a building, so a test has to build something
// eligible before it calls Spawn. A refused spawn is reported as a failure and still returns null,
// which callers that go on to use the pointer should keep in mind.
class BillboardTest : public PropTest {
 protected:
  Billboard* Spawn() {
    Billboard* b = nullptr;
    EXPECT_TRUE(props->TrySpawnBillboard(b));
    return b;
  }
  // Everything the core power-ups give is had, and the setpiece is charged.
  void AllUseless() {
    state->maxStrikes.SetValue(5);
    state->massPlant.SetValue(true);
    state->available.SetValue(AvailableDisasters::Default | AvailableDisasters::Wind);
    state->charge.SetValue(state->cost);
  }
};

TEST_F(BillboardTest, OnlyBuildingsThreeTilesWideOrLongAndOneEach) {
  // Two tiles each way is below the three needed along at least one side, so the first search
  // finds nothing, leaves the out pointer null and logs a warning.
  Build(5, 5, 3);  // 2 x 2
  Billboard* none = nullptr;
  EXPECT_FALSE(props->TrySpawnBillboard(none));
  EXPECT_EQ(none, nullptr);
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Warning, "no suitable buildings for billboard"));

  City::SimpleBuildingBehaviour* wide = Build(10, 5, 2);                      // 3 x 1
  City::SimpleBuildingBehaviour* deep = Build(20, 5, 2, 1, Direction::East);  // 1 x 3
  ASSERT_EQ(deep->width, 1);
  ASSERT_EQ(deep->length, 3);
  Billboard* a = Spawn();
  Billboard* b = Spawn();
  ASSERT_TRUE(a && b);
  EXPECT_NE(a->PositionKey(), b->PositionKey());
  EXPECT_EQ(props->BillboardCount(), 2);
  EXPECT_FALSE(props->TrySpawnBillboard(none)) << "one each";

  // Which building is chosen first is left open, so the two signs are told apart by the position
  // key they share with their building.
  Billboard* onDeep = a->PositionKey() == deep->PositionKey() ? a : b;
  Billboard* onWide = onDeep == a ? b : a;
  EXPECT_EQ(onWide->PositionKey(), wide->PositionKey());
  // A sign follows the long side of its roof: the 1 x 3 building turns it by 90 degrees, the 3 x 1
  // one leaves it unturned.
  EXPECT_NEAR(Quaternion::Angle(onDeep->transform().localRotation(), Quaternion::Euler(0, 90, 0)), 0, 0.1f);
  EXPECT_NEAR(Quaternion::Angle(onWide->transform().localRotation(), Quaternion::identity()), 0, 0.1f);
  // On the roof, plus the template's own offset.
  EXPECT_NEAR(onWide->transform().position().y, wide->transform().position().y + 0.5f + 0.25f, 1e-4f);

  // Destroying the sign has to drop it from the manager's register at once. Otherwise its building
  // would still count as taken and the next spawn would fail.
  onWide->Destroy(Vector3::zero());
  EXPECT_EQ(props->BillboardCount(), 1);
  Billboard* again = Spawn();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->PositionKey(), wide->PositionKey()) << "eligible again once gone";
}

TEST_F(BillboardTest, DefensesAndUnfinishedBuildingsAreSkipped) {
  City::SimpleBuildingBehaviour* b = Build(10, 5, 5);  // 3 x 3
  // One blocked tile inside the 3 x 3 footprint is enough to rule the whole building out.
  obstacles->blocked.push_back({11, 6});
  Billboard* none = nullptr;
  EXPECT_FALSE(props->TrySpawnBillboard(none));
  // With the obstacle cleared, only the construction state is left to explain the second refusal.
  obstacles->blocked.clear();
  b->instanceData.constructionState = City::BuildingConstructionState::UnderConstruction;
  EXPECT_FALSE(props->TrySpawnBillboard(none));
}

// The core offers run Strike, MassPlantTrees, ControlWind and back to Strike, passing over those
// the game state counts as having no opportunity left. The setpiece gets its turn only when no
// core offer is useful, and None follows once the setpiece is charged too.
TEST_F(BillboardTest, OffersCycleToTheNextUsefulOneThenTheSetpieceThenNone) {
  Build(10, 5, 2);
  Billboard* b = Spawn();
  b->gameState = state;
  b->setpieceDisaster = DisasterType::Volcano;
  // ControlWind is set while wind is still unavailable, so it is a useful offer until the next
  // line takes its use away.
  b->type.SetValue(UpgradeType::ControlWind);
  state->available.SetValue(AvailableDisasters::Default | AvailableDisasters::Wind);
  EXPECT_EQ(b->type.Value(), UpgradeType::Strike) << "wind became available: the offer moved on";
  state->available.SetValue(AvailableDisasters::Default);
  // From None the cycle starts at its beginning, which makes the next three offers predictable.
  b->type.SetValue(UpgradeType::None);
  b->ChangeType();
  EXPECT_EQ(b->type.Value(), UpgradeType::Strike);
  b->ChangeType();
  EXPECT_EQ(b->type.Value(), UpgradeType::MassPlantTrees);
  // The current offer is MassPlantTrees, which this change does not touch, so nothing moves until
  // ChangeType is called.
  state->available.SetValue(AvailableDisasters::Default | AvailableDisasters::Wind);
  b->ChangeType();
  EXPECT_EQ(b->type.Value(), UpgradeType::Strike) << "wind is had: skips ControlWind";

  // At the fifth strike slot the reaction moves a Strike offer on.
  state->maxStrikes.SetValue(5);
  EXPECT_EQ(b->type.Value(), UpgradeType::MassPlantTrees);
  // This uses up the last core offer. The charge is 0 against a cost of 100, so the setpiece,
  // Volcano here, is the next useful one.
  state->massPlant.SetValue(true);
  EXPECT_EQ(b->type.Value(), UpgradeType::Volcano);
  // At 100 of 100 the setpiece has no opportunity left either, and the reaction falls through to
  // None.
  state->charge.SetValue(state->cost);
  EXPECT_EQ(b->type.Value(), UpgradeType::None);

  // None still grants a strike when one is missing.
  state->strikes = 4;
  b->Destroy(Vector3::zero());
  EXPECT_EQ(state->strikes, 5);
}

// Two hits of 6 bring the sign down where one does not. The extra Destroy afterwards must change
// nothing: one event, and strike slots going from 3 to 4 rather than to 5.
TEST_F(BillboardTest, KnockedDownOnceGrantsOnceAndUnregisters) {
  Build(10, 5, 2);
  Billboard* b = Spawn();
  b->gameState = state;
  b->type.SetValue(UpgradeType::Strike);
  int destroyed = 0;
  b->OnDestroyed.Add([&](Billboard*) { ++destroyed; });
  b->TakeDamage(6.0f, DamageType::Wind);
  EXPECT_FALSE(b->isDestroyed);
  b->TakeDamage(6.0f, DamageType::Wind);
  b->Destroy(Vector3::zero());
  EXPECT_TRUE(b->isDestroyed);
  EXPECT_EQ(b->lastDamageType, DamageType::Wind);
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(state->maxStrikes.Value(), 4);
  EXPECT_EQ(props->BillboardCount(), 0);
  // The register is emptied at once, but the object itself leaves the scene only when the frame
  // has run.
  Frame();
  EXPECT_TRUE(Billboards().empty());
}

// Apply is called directly here, without knocking the sign down, so each grant and its upper limit
// can be checked apart from the offer cycle.
TEST_F(BillboardTest, ApplyGrantsEachPowerUp) {
  Build(10, 5, 2);
  Billboard* b = Spawn();
  b->gameState = state;
  state->maxStrikes.SetValue(5);
  b->Apply(UpgradeType::Strike);
  EXPECT_EQ(state->maxStrikes.Value(), 5) << "at most 5 slots";
  b->Apply(UpgradeType::MassPlantTrees);
  EXPECT_TRUE(state->massPlant.Value());
  // Wind is added to the disasters already available; the default ones must survive.
  b->Apply(UpgradeType::ControlWind);
  EXPECT_EQ(state->available.Value(), AvailableDisasters::Default | AvailableDisasters::Wind);
  // The charge starts at 0 with a cost of 100. After two bombs it stands at exactly 100, so the
  // second must not push it past the cost.
  b->Apply(UpgradeType::Bomb);
  b->Apply(UpgradeType::Bomb);
  EXPECT_EQ(state->charge.Value(), 100) << "only while below the cost";
  // The fake adds strikes without any cap, so it is the billboard that has to compare them with
  // the 5 slots.
  state->strikes = 5;
  b->Apply(UpgradeType::None);
  EXPECT_EQ(state->strikes, 5) << "no strike beyond the slots";
  // The passing score goes from 1 to 2, and the log line carries the new value.
  b->Apply(UpgradeType::Score);
  EXPECT_EQ(score->score, 2);
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Info, "min passing score 2"));
}

TEST_F(BillboardTest, RouletteChangesAtOnceWhenShownThenEveryTenSeconds) {
  Build(10, 5, 2);
  Billboard* b = Spawn();
  b->gameState = state;
  b->type.SetValue(UpgradeType::Strike);
  Run(1.4f);
  EXPECT_EQ(b->type.Value(), UpgradeType::Strike) << "hidden for 1.5 s";
  Run(0.2f);
  EXPECT_EQ(b->type.Value(), UpgradeType::MassPlantTrees) << "the first change at once";
  // 1.4 + 0.2 + 8.7 = 10.3 s, just short of the step that brings the second change.
  Run(8.7f);  // 10.3 s
  EXPECT_EQ(b->type.Value(), UpgradeType::MassPlantTrees);
  Run(0.4f);  // the step at 10.5 s, 9 s after the first change: 10 counted in steps of 1.5
  EXPECT_EQ(b->type.Value(), UpgradeType::ControlWind);
}

TEST_F(BillboardTest, TiltedPastFortyFiveDegreesFallsAtTheNextStep) {
  Build(10, 5, 2);
  Billboard* b = Spawn();
  b->gameState = state;
  // A roulette time of 0 holds the offer still, so MassPlantTrees is what the fall grants, however
  // many steps pass.
  b->rouletteTime = 0.0f;
  b->type.SetValue(UpgradeType::MassPlantTrees);
  int knocked = 0;
  b->OnDestroyed.Add([&](Billboard* self) {
    ++knocked;
    EXPECT_TRUE(self->isDestroyed);
  });
  // The raw pointer must not be read once the sign has been removed. The handle turns null
  // instead, which is how the removal is checked.
  const Handle<Billboard> standing = b;
  Run(1.6f);
  // 50 degrees is over the limit of 45, but the tilt is looked at only in the periodic step, so
  // the sign still stands on the next line.
  b->transform().SetRotation(Quaternion::Euler(50, 0, 0));
  EXPECT_FALSE(b->isDestroyed);
  // 1.6 + 1.5 = 3.1 s, which takes in the step at 3.0 s.
  Run(1.5f);
  EXPECT_EQ(knocked, 1);
  EXPECT_EQ(standing.Get(), nullptr) << "gone";
  EXPECT_TRUE(state->massPlant.Value());
  EXPECT_EQ(props->BillboardCount(), 0);
}

}  // namespace

namespace {

TEST_F(BillboardTest, TheViewScrollsTheOldPictureOutAndTheNewOneIn) {
  // The scene's effect service holds the pictures.
  auto strike = std::make_shared<Texture2D>(2, 2);
  effects->upgradeTextures.entries.push_back({UpgradeType::Strike, TextureRef(strike)});
  effects->upgradeTextures.Build("test");

  GameObject* sign = GameObject::Create("Sign");
  // The sign stays inactive while it is put together, so the view finds its renderers and tweens
  // in place when it is switched on.
  sign->SetActive(false);
  auto* frame = sign->AddComponent<MeshRenderer>();
  frame->SetSharedMaterial(std::make_shared<Material>("Standard"));
  GameObject* panel = GameObject::CreateChild("Panel", *sign);
  auto* quad = panel->AddComponent<MeshRenderer>();
  quad->SetSharedMaterial(std::make_shared<Material>("Standard"));
  auto* out = panel->AddComponent<TweenUVs>();
  out->renderer = quad;
  out->duration = 0.2f;
  // The old picture leaves by shifting its UVs to 1, and the new one arrives from -1. Both tweens
  // drive the same quad, so they have to run one after the other.
  out->to = Vector2(1, 0);
  out->SetEnabled(false);
  GameObject* in = GameObject::CreateChild("In", *panel);
  auto* scrollIn = in->AddComponent<TweenUVs>();
  scrollIn->renderer = quad;
  scrollIn->duration = 0.2f;
  scrollIn->from = Vector2(-1, 0);
  scrollIn->SetEnabled(false);
  auto* view = sign->AddComponent<City::BillboardView>();
  view->meshRenderer = frame;
  view->quadMeshRenderers.push_back(quad);
  view->tweenUVsOff.push_back(out);
  view->tweenUVsOn.push_back(scrollIn);
  view->invokeImmediately = false;
  sign->SetActive(true);

  // Hiding the view switches the quad's renderer off as well.
  view->SetIsVisible(false);
  EXPECT_FALSE(view->IsVisible());
  EXPECT_FALSE(quad->enabled());
  view->SetIsVisible(true);
  view->upgradeType.SetValue(UpgradeType::Strike);
  EXPECT_TRUE(out->enabled()) << "scrolls out";
  // The texture is swapped only after the scroll out has ended; swapping it earlier would show the
  // new picture leaving.
  EXPECT_EQ(quad->material()->GetTexture("_MainTex"), nullptr);
  // 0.3 s covers the 0.2 s scroll out and about half of the scroll in, so the new picture is in
  // place while the second tween may still be running.
  Run(0.3f);
  EXPECT_EQ(quad->material()->GetTexture("_MainTex"), strike);
  EXPECT_EQ(quad->material()->GetTexture("_EmissionMap"), strike);
  EXPECT_TRUE(scrollIn->enabled() || scrollIn->factor == 1.0f) << "then scrolls in";
  view->ChangeTexture(UpgradeType::Score);  // no picture: unchanged
  EXPECT_EQ(quad->material()->GetTexture("_MainTex"), strike);
}

}  // namespace
