/*
 * Checks which pairs of layers collide at three levels: the loaded table, the ignore flags held by
 * Physics, and bodies dropped in a running simulation. One list of rules drives all three, so a
 * changed rule is edited in one place. A separate test parses broken JSON and checks that one
 * error is logged while readable rules survive.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "foundation/rules/LayerCollisionTable.h"
#include "support/EngineFixture.h"

namespace {

using L = Constants::Layers;

// The order of a and b matters in the drop test, where a is the falling piece and b the floor. The
// text in why only feeds failure messages.
struct LayerRule {
  L a, b;
  bool collide;
  const char* why;
};

// The game's rules, as every engine's physics starts from them.
const LayerRule kLayerRules[] = {
    {L::DestroyedNoCollide, L::Terrain, false, "settled debris falls through the ground"},
    {L::DestroyedNoCollide, L::Building, false, "and through the city"},
    {L::DestroyedNoCollide, L::Construction, false, "and construction sites"},
    {L::DestroyedNoCollide, L::Vehicles, false, "trucks drive through it"},
    {L::DestroyedNoCollide, L::Destroyed, false, "it does not rest on fresh debris"},
    {L::DestroyedNoCollide, L::DestroyedNoCollide, false, "nor on other settled debris"},
    {L::DestroyedNoCollide, L::DisasterNoCollide, false, "nor sets off meteors or puts fires out"},
    {L::DestroyedNoCollide, L::IgnoreRaycast, true, "the debris bounds see it leave the world"},
    {L::DestroyedNoCollide, L::Disaster, true, "a tornado still pushes it"},
    {L::Destroyed, L::Terrain, true, "fresh debris lands on the ground"},
    {L::Destroyed, L::Building, true, "and on standing buildings"},
    {L::Destroyed, L::Destroyed, true, "and on other fresh debris"},
    {L::Vehicles, L::Building, false, "trucks pass standing buildings by their plots"},
    {L::Vehicles, L::Destroyed, true, "debris stops trucks"},
    {L::Vehicles, L::Terrain, true, "trucks drive on the ground"},
    {L::DisasterNoCollide, L::DisasterNoCollide, false, "meteors abreast do not meet"},
    {L::DisasterNoCollide, L::Building, true, "a meteor's trigger meets buildings"},
    {L::DisasterNoCollide, L::Terrain, true, "and the ground"},
    {L::DisasterNoCollide, L::Disaster, true, "and tornadoes"},
    {L::Disaster, L::Terrain, true, "fireballs land on the ground"},
    {L::Disaster, L::Building, true, "and on buildings"},
    {L::Disaster, L::Construction, true, "and on construction"},
};

class LayerCollisionTableTest : public EngineTest {};

TEST_F(LayerCollisionTableTest, EveryEnginesPhysicsStartsFromTheGamesTable) {
  // Called for its effect, with the result dropped, before any flag is read. The table loaded next
  // is never applied to Physics here, so the flag checks see only what the engine set up itself.
  PhysicsWorld::Of();
  const LayerCollisionTable table = LayerCollisionTable::Load();
  for (const LayerRule& r : kLayerRules) {
    const int a = static_cast<int>(r.a), b = static_cast<int>(r.b);
    EXPECT_EQ(table.Collide(r.a, r.b), r.collide) << a << " and " << b << ": " << r.why;
    // Physics stores the opposite sense, ignore rather than collide, hence the negation.
    EXPECT_EQ(!Physics::GetIgnoreLayerCollision(a, b), r.collide) << a << " and " << b << ": " << r.why;
    // The swapped order catches a rule that was set for one direction only.
    EXPECT_EQ(!Physics::GetIgnoreLayerCollision(b, a), r.collide) << "both ways: " << r.why;
  }
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
}

// A body on one layer dropped onto a static floor on another, with the
// game's table: it rests on the floor or falls through.
TEST_F(LayerCollisionTableTest, BodiesRestOnOrFallThroughFloorsByTheTable) {
  for (const LayerRule& r : kLayerRules) {
    // The one rule that names this layer is covered by the table and flag checks alone.
    if (r.a == L::IgnoreRaycast || r.b == L::IgnoreRaycast) continue;
    GameObject* floor = GameObject::Create("Floor");
    floor->SetLayer(static_cast<int>(r.b));
    floor->transform().SetLocalScale(Vector3(10, 1, 10));
    floor->AddComponent<BoxCollider>();
    GameObject* piece = GameObject::Create("Piece");
    piece->SetLayer(static_cast<int>(r.a));
    piece->transform().SetPosition(Vector3(0, 2, 0));
    piece->AddComponent<BoxCollider>();
    piece->AddComponent<Rigidbody>();
    Frames(90);
    // With unit boxes the floor's top is at 0.5 and a resting piece has its centre near 1, above
    // the 0.5 limit. A piece that falls through starts at 2 and has to pass -2, a drop of more
    // than 4 units in the frames given.
    const float y = piece->transform().position().y;
    if (r.collide)
      EXPECT_GT(y, 0.5f) << static_cast<int>(r.a) << " on " << static_cast<int>(r.b) << ": " << r.why;
    else
      EXPECT_LT(y, -2.0f) << static_cast<int>(r.a) << " through " << static_cast<int>(r.b) << ": " << r.why;
    // Both objects go before the next rule, which puts its own floor and piece in the same places.
    Object::DestroyImmediate(floor);
    Object::DestroyImmediate(piece);
  }
}

TEST(LayerCollisionTable, BadDataNamesTheFileAndTheFieldAndKeepsTheRest) {
  struct Case {
    const char* text;
    const char* error;  // a part of the one error expected
  };
  // The first two texts are unusable as a whole; the other four mix one bad entry with a readable
  // Building rule for Vehicles. The last one shows that layers are given by name only: 10 is the
  // number of Building, yet it is refused.
  const Case cases[] = {
      {"[1, 2]", "layers.json: not a JSON object"},
      {"{}", "layers.json: the field ignore must be an object of layer names"},
      {R"({"ignore": {"Vehicle": ["Building"], "Vehicles": ["Building"]}})",
       "ignore.Vehicle: no layer is named Vehicle"},
      {R"({"ignore": {"Terrain": "Building", "Vehicles": ["Building"]}})",
       "ignore.Terrain must be a list of layer names"},
      {R"({"ignore": {"Vehicles": ["Buildings", "Building"]}})", "ignore.Vehicles[0]: no layer is named \"Buildings\""},
      {R"({"ignore": {"Vehicles": [10, "Building"]}})", "ignore.Vehicles[0]: no layer is named 10"},
  };
  for (const Case& c : cases) {
    // A new capture for each text keeps the count of one error from including those of earlier
    // texts.
    LogCapture log;
    const LayerCollisionTable table = LayerCollisionTable::Parse(c.text, "settings/layers.json");
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << c.text;
    EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, c.error)) << c.text;
    // Holds for the unusable texts as well: Parse still returns a table, in which pairs collide
    // unless a rule says otherwise.
    EXPECT_TRUE(table.Collide(L::Terrain, L::Building)) << "unlisted pairs collide";
    // Picks the cases by their text: a list that ends in "Building" appears in the last four only.
    // A new case with a readable rule has to end its list the same way to be checked here.
    if (std::string_view(c.text).find("\"Building\"]") != std::string_view::npos) {
      EXPECT_FALSE(table.Collide(L::Vehicles, L::Building)) << "the readable rule is kept: " << c.text;
    }
  }
}

}  // namespace
