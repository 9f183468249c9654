/*
 * Steps the City scene's props through real frames and checks what stands in the world afterwards.
 * Most tests load the scene, run frames and only then look up the managers, since props and
 * terrain are expected to be in place by that time. Objects that may be destroyed while frames run
 * are held through a Handle, which reads as dead instead of dangling. Where chance matters, the
 * random seed is set before the load, so the scene is made from known draws. One test loads no
 * scene and feeds broken JSON to the object builder instead.
 */
#include <gtest/gtest.h>

#include <string>

#include "../LevelStart.h"
#include "../terrain/WorldFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/data/Json.h"
#include "engine/data/SceneFile.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshShatter.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Templates.h"
#include "foundation/rules/Constants.h"
#include "support/EngineFixture.h"
#include "support/SceneTutorials.h"
#include "toolkit/effects/ParticleSystemManager.h"
#include "toolkit/tween/TweenCoordinator.h"
#include "world/buildings/BuildingManager.h"
#include "world/buildings/SimpleBuildingBehaviour.h"
#include "world/props/Billboard.h"
#include "world/props/BillboardView.h"
#include "world/props/CloudPlacer.h"
#include "world/props/CraneView.h"
#include "world/props/EnvironmentalSoundManager.h"
#include "world/props/FountainController.h"
#include "world/props/PropManager.h"
#include "world/props/PropSpawner.h"
#include "world/props/Shark.h"
#include "world/terrain/WorldBehaviour.h"

using PropScene = EngineTest;

TEST_F(PropScene, TheCityHasItsPropsCloudsFountainsAndSound) {
  SceneManager::LoadScene("City");
  Frames(5);
  auto* props = FindFirstObjectOfType<City::PropManager>();
  ASSERT_NE(props, nullptr);
  // Looked up one by one, so that a type left out of the scene's map is reported by its enum name.
  for (City::PropType type :
       {City::PropType::Crane, City::PropType::Billboard, City::PropType::Blimp, City::PropType::Shark,
        City::PropType::Boat, City::PropType::Fountain, City::PropType::Balloon})
    EXPECT_NE(props->propTemplates.Find(type), nullptr) << Reflect::EnumName(type);
  auto* clouds = FindFirstObjectOfType<City::CloudPlacer>();
  ASSERT_NE(clouds, nullptr);
  EXPECT_EQ(clouds->transform().childCount(), 9);
  auto* fountains = FindFirstObjectOfType<City::FountainController>();
  ASSERT_NE(fountains, nullptr);
  EXPECT_EQ(fountains->instances.size(), 5u);
  auto* sound = FindFirstObjectOfType<City::EnvironmentalSoundManager>();
  ASSERT_NE(sound, nullptr);
  ASSERT_NE(sound->fireAudioSource.Get(), nullptr);
  EXPECT_NE(sound->fireAudioSource.Get()->clip(), nullptr);
  // The same two sharks are expected after 900 frames in
  // SharksAndBoatsFloatOnTheWaterInsideTheMap. Changing the spawners means changing both tests.
  EXPECT_EQ(props->instanceParent.Get()->GetComponentsInChildren<City::Shark>().size(), 2u);

  // Every prop template builds, with its parts wired.
  for (const char* name :
       {"Props/Crane", "Props/Billboard", "Props/Blimp", "Props/Shark", "Props/Boat", "Props/Balloon", "Props/Fountain",
        "Props/InfillPerson", "Props/Lander", "Props/Cloud1", "Props/Cloud2", "Props/Cloud3"})
    EXPECT_NE(Templates::Get(name), nullptr) << name;
  // These checks read the templates themselves and not instances, so a part missing in the data
  // shows even if the scene places no such prop. The ASSERT lines guard the pointers that the
  // following lines go through.
  const auto* crane = Templates::Require("Props/Crane").GetComponent<City::CraneView>();
  ASSERT_NE(crane, nullptr);
  EXPECT_NE(crane->baseTweenCoordinator.Get(), nullptr);
  EXPECT_NE(crane->armTweenCoordinator.Get(), nullptr);
  EXPECT_NE(crane->tweenRandomizer.Get(), nullptr);
  const auto* billboard = Templates::Require("Props/Billboard").GetComponent<City::Billboard>();
  ASSERT_NE(billboard, nullptr);
  ASSERT_NE(billboard->billboardView.Get(), nullptr);
  EXPECT_EQ(billboard->billboardView.Get()->quadMeshRenderers.size(), 2u);
  EXPECT_NE(billboard->shatterTool.Get(), nullptr);
  EXPECT_NE(billboard->sparkleParticleSystemManager.Get(), nullptr);
  // The blimp is added after the counts above, and the 60 frames let it run, so an error logged
  // during its updates still reaches the last check.
  EXPECT_NE(props->AddBlimp(), nullptr);
  Frames(60);
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
}

// A bad field must stop the build with an exception whose text holds both the file name given to
// BuildObject and the path of the value inside the JSON.
TEST_F(PropScene, BadSpawnersAndTemplatesNameTheFileAndTheField) {
  struct Case {
    const char* json;
    const char* expected;
  };
  // One fault in each case: an unknown enum name in a plain field, an unknown template name and an
  // unknown map key. List entries are counted from zero and a map entry is split into key and
  // value, so the second case ends in [0].value and the third in [0].key.
  const Case cases[] = {
      {R"({"components": [{"type": "City.PropSpawner", "fields": {"propType": "Submarine"}}]})",
       "components[0].fields.propType"},
      {R"({"components": [{"type": "City.PropManager", "fields": {"propTemplates": [{"key": "Crane", "value": "Props/Nope"}]}}]})",
       "components[0].fields.propTemplates[0].value"},
      {R"({"components": [{"type": "City.PropManager", "fields": {"propTemplates": [{"key": "Yacht", "value": "Props/Boat"}]}}]})",
       "components[0].fields.propTemplates[0].key"},
  };
  for (const Case& c : cases) {
    GameObject& root = Templates::CreateEmpty("Bad");
    // Stays empty when nothing is thrown. Both searches below then find nothing, so a build that
    // wrongly succeeds fails the test.
    std::string error;
    try {
      SceneFile::BuildObject(Json::parse(c.json), root, "props.json");
    } catch (const std::exception& e) {
      error = e.what();
    }
    EXPECT_NE(error.find("props.json"), std::string::npos) << c.json << "\n  gave: " << error;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.json << "\n  gave: " << error;
  }
}

TEST_F(PropScene, TheMaintenancePassRaisesACraneOverADamagedBuildingAndItFoldsAwayWhenRepaired) {
  // Must come before the load, because loading and starting the level may already draw random
  // numbers.
  Random::InitState(12345);
  SceneManager::LoadScene("City");
  ASSERT_TRUE(RunUntilLevelStarted(*engine));
  // The flattening below shrinks the city enough to win the level's growth
  // objective, and an ended game spawns no more props: the objective is
  // kept out of this test.
  GameObject* objective = GameObject::Find("General");
  ASSERT_NE(objective, nullptr);
  objective->SetActive(false);
  auto* manager = FindFirstObjectOfType<City::BuildingManager>();
  auto* props = FindFirstObjectOfType<City::PropManager>();
  ASSERT_TRUE(manager && props);
  City::WorldBehaviour* world = manager->world.Get();
  FlattenSceneWorld(*world);
  City::SimpleBuildingBehaviour* b = manager->ConstructBuildingInTile(
      23, 4, 5, Direction::North, 3, City::BuildingConstructionState::Complete, true, false);
  // The handle outlives the building: it gives null once the building is gone, which the raw
  // pointer could not tell.
  const Handle<City::SimpleBuildingBehaviour> alive = b;
  ASSERT_NE(b, nullptr);
  // The scene's sea still lies over the flattened ground; only the crane
  // may touch this building, so it takes no water.
  if (Transform* probe = b->transform().Find("Water Contact")) Object::DestroyImmediate(probe->gameObject());
  // With full chance and no waiting time, neither a draw nor a delay decides whether a crane
  // comes.
  manager->craneChance = 1.0f;
  manager->recoverDamageWaitTime = 0.0f;
  manager->recoverDamageAmount = 4.0f;
  // Half the integrity leaves the building standing and still gives the repair something to do.
  b->TakeDamage(b->maxIntegrity * 0.5f, DamageType::Ground);
  // 90 frames of 1/30 second are three seconds: enough for the crane to appear, and too few for it
  // to be gone again.
  Frames(3 * 30, 1.0f / 30.0f);
  ASSERT_NE(alive.Get(), nullptr) << "the rising crane leaves its building standing";
  EXPECT_EQ(props->CraneCount(), 1) << "the prop manager is the buildings' crane service";
  // Another 60 simulated seconds, in which the repair has to finish and the crane has to fold
  // away.
  Frames(60 * 30, 1.0f / 30.0f);
  EXPECT_FLOAT_EQ(b->integrity, b->maxIntegrity);
  EXPECT_EQ(props->CraneCount(), 0) << "folded away once repaired";
  EXPECT_EQ(props->BillboardCount(), 1) << "the spawner's billboard stands on the roof";
  EXPECT_NE(alive.Get(), nullptr);
  // The count alone could drop while the object stayed behind, so the hierarchy is searched for a
  // left-over crane as well.
  EXPECT_TRUE(props->instanceParent.Get()->GetComponentsInChildren<City::CraneView>(true).empty());
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
}

// Debris sinking out of the world is removed where it leaves the city's
// bounds; a piece still inside stays, also when its layer changes there.
TEST_F(PropScene, DebrisFallingOutOfTheCityIsRemoved) {
  SceneManager::LoadScene("City");
  SwitchSceneTutorialsOff();
  Frames(2);
  // Makes a body with a collider at z = 32. The layer is set before the physics parts are added,
  // and a handle is returned because the piece may be destroyed during the frames.
  auto piece = [](const char* name, int layer, float x, float y) {
    GameObject* g = GameObject::Create(name);
    g->SetLayer(layer);
    g->transform().SetPosition(Vector3(x, y, 32));
    g->AddComponent<BoxCollider>();
    g->AddComponent<Rigidbody>();
    return Handle<GameObject>(g);
  };
  using Layers = Constants::Layers;
  // Sinking and the non-debris piece start at the same depth of -120, so only the layer can
  // explain why one goes and the other stays. Falling starts at -60, still inside the bounds.
  const Handle<GameObject> sinking = piece("Sinking", static_cast<int>(Layers::DestroyedNoCollide), 20.0f, -120.0f);
  const Handle<GameObject> falling = piece("Falling", static_cast<int>(Layers::Destroyed), 32.0f, -60.0f);
  const Handle<GameObject> other = piece("Not debris", 0, 44.0f, -120.0f);
  Frames(30, 1.0f / 30.0f);
  ASSERT_TRUE(falling.IsAlive());
  falling->SetLayer(static_cast<int>(Layers::DestroyedNoCollide));
  Frames(15, 1.0f / 30.0f);
  EXPECT_TRUE(falling.IsAlive()) << "a layer change inside the bounds is no way out";
  // Shows that the piece really was moving when its layer changed; a resting piece would prove
  // nothing.
  EXPECT_LT(falling->transform().position().y, -60.0f);
  EXPECT_FALSE(sinking.IsAlive());
  EXPECT_TRUE(other.IsAlive()) << "only debris is removed";
  // Three more seconds take the same piece below the bounds, so it is now removed by its depth.
  Frames(90, 1.0f / 30.0f);
  EXPECT_FALSE(falling.IsAlive());
}

// Whatever map a seed makes, the sharks and boats of the City scene's
// spawners float inside it on the water, with the ground below them.
TEST_F(PropScene, SharksAndBoatsFloatOnTheWaterInsideTheMap) {
  // Each seed loads the scene anew, after the seed is set, so that one seed leads to one map.
  for (int seed : {1, 7, 11, 23}) {
    Random::InitState(seed);
    SceneManager::LoadScene("City");
    SwitchSceneTutorialsOff();
    Frames(900);
    const auto* props = FindFirstObjectOfType<City::PropManager>();
    const auto* w = FindFirstObjectOfType<City::WorldBehaviour>();
    ASSERT_TRUE(props && w && props->instanceParent.Get());
    const Vector3 origin = w->TerrainPosition();
    // The map is square: the number of tiles along a side times the width of a tile, measured from
    // the terrain's corner.
    const float side = static_cast<float>(w->tileMapSize() * w->worldData.tileWidth);
    int sharks = 0, boats = 0;
    const Transform& parent = props->instanceParent.Get()->transform();
    for (int i = 0; i < parent.childCount(); ++i) {
      const Transform* t = &parent.GetChild(i);
      const std::string& name = t->gameObject()->name();
      // Instances carry the name of their template, which tells sharks and boats from the other
      // props under the same parent.
      const bool shark = name == "Props/Shark", boat = name == "Props/Boat";
      if (!shark && !boat) continue;
      (shark ? sharks : boats)++;
      const Vector3 p = t->position();
      const std::string where = "seed " + std::to_string(seed) + ": " + name + " at " + std::to_string(p.x) + ", " +
                                std::to_string(p.y) + ", " + std::to_string(p.z);
      EXPECT_TRUE(p.x >= origin.x && p.x <= origin.x + side && p.z >= origin.z && p.z <= origin.z + side) << where;
      EXPECT_NEAR(p.y, w->WaterLine(), 0.5f) << where;
      // A swimming shark may brush a shore's slope at the edge of its water.
      EXPECT_LT(w->GetHeight(p), p.y + 0.5f) << where << ": the ground lies under the water";
    }
    // The exact counts also catch a prop lost during the 900 frames, and keep the loop from
    // passing because it found nothing to check.
    EXPECT_EQ(sharks, 2) << "seed " << seed;
    EXPECT_EQ(boats, 2) << "seed " << seed;
  }
}
