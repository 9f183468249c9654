// The special story levels: the power grid's meter, its arcs and the plant's
// end; the mudslide gauge; the stadium's bonus stars; the globe's face.
#include <gtest/gtest.h>

#include "../../disasters/megastructures/MegastructureFixture.h"
#include "disasters/defenses/ObstacleManager.h"
#include "disasters/megastructures/PlantMegastructure.h"
#include "disasters/records/ILightningRod.h"
#include "engine/core/Time.h"
#include "engine/render/ArcLine.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Templates.h"
#include "foundation/events/ApplicationEvents.h"
#include "foundation/events/EventAggregator.h"
#include "play/objectives/GameScore.h"
#include "play/setpieces/SpecialSetpieceMudslide.h"
#include "play/setpieces/SpecialSetpiecePowerGrid.h"
#include "play/setpieces/SpecialSetpieceStadium.h"
#include "play/setpieces/VegasSphere.h"
#include "play/state/GameState.h"
#include "screens/records/SetpieceChargeMeter.h"

namespace {

// Small fixtures place setpiece components in a headless world, feed them strikes, fluid levels,
// damage or a game over event, then advance frames and read back public state. In the grid tests a
// strike travels from the fake rod's event to the grid, which was wired to the registry holding
// that rod; a later physics step acts on the total. The mudslide tests share a game state and a
// fake meter that records calls. References are set before the first frame runs, because
// components read them as they start. The stadium and globe tests borrow the mudslide fixture
// without building a mudslide.
struct FakeRod : Component, ILightningRod {
  Vector3 Position() const override { return transform().position(); }
  ::DisasterType DisasterType() const override { return ::DisasterType::Lightning; }
  float InfluenceRadius() const override { return 6.0f; }
  float Integrity() const override { return 1.0f; }
  bool Disabled() const override { return false; }
  void RespondToDisaster(Disaster&) override {}
  void TakeDamage(float, DamageType) override {}
  void Destroy(const Vector3&) override {}
  Vector3 PinnaclePosition() const override { return Position() + Vector3(0, 7, 0); }
  // Only raises the event, with no damage or effect of its own, so a change in the meter comes
  // from the grid's handler and the category passed here.
  void Strike(int category) override { OnStrike.Invoke(this, category); }
};

class PowerGridTest : public MegastructureTest {
 protected:
  void SetUp() override {
    MegastructureTest::SetUp();
    plant = Place<PlantMegastructure>();
    GameObject* host = GameObject::Create("Defenses");
    registry = host->AddComponent<ObstacleManager>();
    registry->world = world;
    registry->buildingManager = buildings;
    registry->disasterManager = manager;
    registry->SetMegastructure(plant);
    GameObject* r = GameObject::Create("Rod");
    r->transform().SetPosition({8, 1, 8});
    rod = r->AddComponent<FakeRod>();
    // The rod is registered before the grid exists, so the grid has to pick up rods already in the
    // registry as it starts, not just those added later.
    registry->Register(*rod);
    GameObject& arc = Templates::CreateEmpty("TestArc");
    arc.AddComponent<ArcLine>();
    GameObject* g = GameObject::Create("Power Grid");
    // Kept inactive until its references are set, since AddComponent on an active object would
    // enable the grid with an empty registry and no arc template.
    g->SetActive(false);
    grid = g->AddComponent<SpecialSetpiecePowerGrid>();
    grid->gameState = static_cast<IGameEnd*>(level);
    grid->obstacleManager = registry;
    grid->lightningTemplate = &arc;
    g->SetActive(true);
    Frame();
  }
  // Searches the grid's children afresh on each call, so expired arcs drop out of the count. The
  // template is not under the grid and is never counted.
  std::vector<ArcLine*> Arcs() const { return grid->gameObject()->GetComponentsInChildren<ArcLine>(); }
  // One physics step at a time.
  void Step() { Frame(Time::fixedDeltaTime()); }

  PlantMegastructure* plant = nullptr;
  ObstacleManager* registry = nullptr;
  FakeRod* rod = nullptr;
  SpecialSetpiecePowerGrid* grid = nullptr;
};

TEST_F(PowerGridTest, AStrikeFeedsTheMeterUpToTheTopAndAFullMeterDestroysThePlant) {
  // A strike is worth 10 per category: category 3 gives 30 here, and category 2 gives 20 in the
  // removed rod test.
  rod->Strike(3);
  EXPECT_FLOAT_EQ(grid->Power(), 30.0f);
  grid->SetPower(90.0f);
  // 90 + 30 would be 120, so the result shows the cap at 100. The plant still stands right after
  // the strike, because a full meter is acted on in the next physics step and not inside the
  // handler.
  rod->Strike(3);
  EXPECT_FLOAT_EQ(grid->Power(), 100.0f);
  EXPECT_FALSE(plant->IsDestroyed());
  Step();
  EXPECT_TRUE(plant->IsDestroyed());
}

TEST_F(PowerGridTest, WithNothingFeedingItTheMeterDrainsToEmptyAndStays) {
  grid->SetPower(1.0f);
  // The drain is one unit per second, so half a second takes 1.0 to about 0.5. The tolerance
  // absorbs the rounding of whole steps.
  Run(0.5f);
  EXPECT_NEAR(grid->Power(), 0.5f, 0.05f);
  // Another second would reach about -0.5 without the floor at 0. SetPower holds the same floor
  // for a negative value.
  Run(1.0f);
  EXPECT_FLOAT_EQ(grid->Power(), 0.0f);
  grid->SetPower(-5.0f);
  EXPECT_FLOAT_EQ(grid->Power(), 0.0f);
}

TEST_F(PowerGridTest, TwoQuickStrikesCountTwiceAndShowOneArcFromThePinnacleToThePlant) {
  rod->Strike(3);
  // No frame runs between the strikes, so nothing drains and the sum is exactly 60. The second
  // strike still adds power while its arc does not add to the one already showing.
  rod->Strike(3);
  EXPECT_FLOAT_EQ(grid->Power(), 60.0f);
  ASSERT_EQ(Arcs().size(), 1u);
  Vector3 from, to;
  ASSERT_TRUE(Arcs()[0]->TryGetEnds(from, to));
  EXPECT_EQ(from, rod->PinnaclePosition());
  EXPECT_EQ(to, plant->transform().position() + Vector3(-2, 3, 0));
  Run(0.6f);
  // The counter and the child objects are checked separately: a count back at 0 would not prove
  // that the arc object itself is gone.
  EXPECT_EQ(grid->ArcCount(), 0);
  EXPECT_TRUE(Arcs().empty());
}

TEST_F(PowerGridTest, NothingFeedsTheMeterAfterTheEndOrFromARemovedRod) {
  // Removal has to drop the rod from the grid's list and also end its subscription, or the strike
  // two lines down would still add 30.
  registry->Remove(*rod);
  EXPECT_TRUE(grid->lightningRods.empty());
  rod->Strike(3);
  EXPECT_FLOAT_EQ(grid->Power(), 0.0f);

  auto* second = GameObject::Create("Rod 2")->AddComponent<FakeRod>();
  registry->Register(*second);
  // Calls the handler directly, so what follows tests its own check for the end of the level and
  // not the event wiring.
  grid->OnStrike(second, 2);
  EXPECT_FLOAT_EQ(grid->Power(), 20.0f);
  // The end freezes the meter both ways: the second strike adds no 20, and the physics step
  // afterwards drains nothing.
  level->ended = true;
  grid->OnStrike(second, 2);
  Step();
  EXPECT_FLOAT_EQ(grid->Power(), 20.0f);
}

struct FakeMeter : Component, ISetpieceChargeMeter {
  bool show = true;
  // Keeps each SetShow value in order, so a test can see a hide followed by a show, which the
  // final state alone would not reveal.
  std::vector<bool> shows;
  SpriteRef image;
  bool Show() const override { return show; }
  void SetShow(bool value) override {
    show = value;
    shows.push_back(value);
  }
  void SetImage(const SpriteRef& sprite) override { image = sprite; }
};

class MudslideTest : public DisasterTest {
 protected:
  SpecialSetpieceMudslide* Mudslide(std::vector<int> costs) {
    GameObject* hub = GameObject::Create("Game State");
    // An inactive hub keeps GameState's own start sequence from running; the mudslide reads and
    // writes its fields all the same.
    hub->SetActive(false);
    state = hub->AddComponent<GameState>();
    state->setpieceDisasterCosts = std::move(costs);
    meter = GameObject::Create("Meter")->AddComponent<FakeMeter>();
    auto* m = GameObject::Create("Mudslide")->AddComponent<SpecialSetpieceMudslide>();
    m->gameState = state;
    m->setpieceDisasterChargeViewModel = meter;
    Frame();
    return m;
  }
  GameState* state = nullptr;
  FakeMeter* meter = nullptr;
};

TEST_F(MudslideTest, GainsAboveTheBestRaiseTheCostAndLossesDrainTheCharge) {
  SpecialSetpieceMudslide* m = Mudslide({4});
  EXPECT_EQ(static_cast<int>(state->setpieceDisaster.Value()), -1);
  EXPECT_FALSE(Reflect::EnumName(state->setpieceDisaster.Value()).empty());
  struct Step {
    float delta;
    int cost, charge;
  };
  // A positive delta is a level, not an increment: 5.5 gives charge 5 and cost 6, one above the
  // whole charge. 3.0 is below that best and changes nothing, and 8.0 gives 8 and 9 instead of
  // adding up to 13.5. A negative delta is subtracted, so -2.0 leaves 6 while the cost stays 9.
  // The cases build on each other and must keep this order.
  for (const Step s : {Step{5.5f, 6, 5}, Step{3.0f, 6, 5}, Step{8.0f, 9, 8}, Step{-2.0f, 9, 6}}) {
    m->OnFluidDelta(s.delta);
    EXPECT_EQ(state->setpieceDisasterCosts[0], s.cost) << s.delta;
    EXPECT_EQ(state->SetpieceDisasterCharge(), s.charge) << s.delta;
  }
  EXPECT_EQ(meter->shows, (std::vector<bool>{false, true, false, true}));
  EXPECT_TRUE(meter->show);
}

TEST_F(MudslideTest, WithoutCostsItLogsAndStillFeedsAndTheChargeNeverGoesBelowEmpty) {
  SpecialSetpieceMudslide* m = Mudslide({});
  m->OnFluidDelta(-2.0f);
  EXPECT_EQ(state->SetpieceDisasterCharge(), 0);
  m->OnFluidDelta(3.0f);
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "GameState.setpieceDisasterCosts"));
  EXPECT_EQ(state->SetpieceDisasterCharge(), 3);
  EXPECT_TRUE(state->setpieceDisasterCosts.empty());
}

// Reads the score as the level end would store it, subscribed first.
struct ScoreReader : Component {
  Handle<GameScore> score;
  int seen = -1;
  void OnGameOver(GameEndType) { seen = score->score; }
  void OnEnable() override {
    GlobalEventAggregator::GetEvent<GameOverEvent>().Subscribe({this, &ScoreReader::OnGameOver});
  }
  void OnDisable() override {
    GlobalEventAggregator::GetEvent<GameOverEvent>().Unsubscribe({this, &ScoreReader::OnGameOver});
  }
};

TEST_F(MudslideTest, TheStadiumScoresThreeForTheBlimpOnlyOnAWin) {
  struct Case {
    bool blimp;
    GameEndType end;
    int score;
  };
  for (const Case c : {Case{true, GameEndType::Win, 3}, Case{true, GameEndType::WinComplete, 3},
                       Case{true, GameEndType::Lose, 1}, Case{false, GameEndType::Win, 1}}) {
    auto* score = GameObject::Create("Score")->AddComponent<GameScore>();
    score->score = 1;
    // Created before the stadium so that it subscribes first. In plain subscription order it would
    // read the score before a bonus added by a later subscriber, so seen equal to 3 shows the
    // bonus is already in.
    auto* reader = GameObject::Create("Level End")->AddComponent<ScoreReader>();
    reader->score = score;
    GameObject* g = GameObject::Create("Stadium");
    auto* stadium = g->AddComponent<SpecialSetpieceStadium>();
    stadium->gameScore = score;
    Frame();
    if (c.blimp) stadium->OnBlimpDestroyed(nullptr);
    GlobalEventAggregator::GetEvent<GameOverEvent>().Publish(c.end);
    EXPECT_EQ(score->score, c.score) << static_cast<int>(c.end);
    EXPECT_EQ(reader->seen, c.score) << "before the record is stored";
    // Both listen to a global event, so they must be gone before the next case publishes its own
    // end; the frame after lets the destruction take effect.
    Object::Destroy(g);
    Object::Destroy(reader->gameObject());
    Frame();
  }
}

TEST_F(MudslideTest, TheGlobeTurnsItsFaceByTheTexture) {
  auto* globe = GameObject::Create("Globe")->AddComponent<VegasSphere>();
  globe->globe = globe->gameObject();
  struct Case {
    Vector3 towards;
    Vector2 offset;
  };
  // A full turn equals one texture width: facing +x is offset 0, a quarter turn to +z is -0.25 and
  // to -z is +0.25. Looking up by 45 degrees is an eighth, -0.125 in y.
  for (const Case c : {Case{{1, 0, 0}, {0, 0}}, Case{{0, 0, 1}, {-0.25f, 0}}, Case{{0, 0, -1}, {0.25f, 0}},
                       Case{{1, 1, 0}, {0, -0.125f}}}) {
    const Vector2 got = globe->LookAt(globe->transform().position() + c.towards * 10.0f);
    EXPECT_NEAR(got.x, c.offset.x, 1e-4f) << c.towards.x << c.towards.y << c.towards.z;
    EXPECT_NEAR(got.y, c.offset.y, 1e-4f) << c.towards.x << c.towards.y << c.towards.z;
  }
  Frame();  // a bare globe: reported, no face, no crash
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "VegasSphere.globe has no renderer"));
}

TEST_F(MudslideTest, ARecentlyDamagedGlobeFrownsEvenWithADisasterNearElseItWatchesTheDisaster) {
  City::SimpleBuildingBehaviour* building = Build(10, 10);
  GameObject* g = GameObject::Create("Globe");
  g->SetActive(false);
  auto* globe = g->AddComponent<VegasSphere>();
  globe->building = building;
  globe->globe = building->gameObject();
  globe->disasterManager = manager;
  globe->damageReactionTime = 2.0f;
  g->SetActive(true);
  Run(2.2f);
  Spawn(DisasterType::Meteor, 1, building->transform().position() + Vector3(5, 0, 0));
  // The meteor stays near for both checks and only the damage time moves: 0.5 s ago is inside the
  // 2.0 s reaction window and wins over the disaster, while 3.0 s ago is outside it.
  building->SetLastDamageTime(Time::time() - 0.5f);
  Frame();
  EXPECT_EQ(globe->expression.Value(), VegasSphere::Expression::Frown);
  building->SetLastDamageTime(Time::time() - 3.0f);
  Frame();
  EXPECT_EQ(globe->expression.Value(), VegasSphere::Expression::Ooo);
}

}  // namespace
