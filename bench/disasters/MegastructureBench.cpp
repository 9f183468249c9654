// Destroying a megastructure (its four cranes falling, its body shattered
// into debris with its views) beside destroying a plain building of the
// same mesh at a point, in the same run: each from a fresh copy, through the
// frames until the pieces stand, the pieces then cleared untimed.
#include <benchmark/benchmark.h>

#include <memory>

#include "Compare.h"
#include "disasters/megastructures/Megastructure.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/io/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshShatter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Templates.h"
#include "foundation/rules/Enumerations.h"
#include "play/records/GameEnd.h"
#include "toolkit/effects/EffectManager.h"
#include "world/buildings/SimpleBuildingBehaviour.h"
#include "world/props/CraneView.h"
#include "world/records/WaitForActivationQueue.h"

namespace {

// Stands in for the level's end: it always reports a game still running and EndGame stores
// nothing, so destroying one copy leaves no state behind for the next.
struct BenchEnd : Component, IGameEnd {
  bool IsGameEnded() const override { return false; }  // every copy ends its level anew
  bool IsGameEndComplete() const override { return false; }
  void EndGame(GameEndType) override {}
  GameMode Mode() const override { return GameMode{}; }
};

// One engine and two templates shared by all samples. Since nothing is rebuilt between samples,
// each must remove what it spawned through Clear, or later ones would run among old debris.
struct MegaBench {
  std::unique_ptr<LogCapture> quiet = std::make_unique<LogCapture>();
  std::unique_ptr<Engine> engine;
  GameObject* mega = nullptr;
  GameObject* plain = nullptr;

  MegaBench() {
    EngineConfig config;
    config.headless = true;
    engine = std::make_unique<Engine>(config);
    Random::InitState(31);
    GameObject* services = GameObject::Create("Services");
    services->AddComponent<::EffectManager>();
    services->AddComponent<::WaitForActivationQueue>();
    services->AddComponent<BenchEnd>();
    plain = &Templates::CreateEmpty("BenchPlainBuilding");
    // The same cube, renderer and box collider as the megastructure's body gets below, so both
    // sides break the same mesh.
    Mesh(*plain);
    auto* b = plain->AddComponent<City::SimpleBuildingBehaviour>();
    Configure(*b);
    mega = &Templates::CreateEmpty("BenchMegastructure");
    // The megastructure carries its mesh on a child and not on its root, and is told of it through
    // its body field.
    GameObject* body = GameObject::Create("Body");
    body->transform().SetParent(&mega->transform(), false);
    Mesh(*body);
    auto* m = mega->AddComponent<Megastructure>();
    Configure(*m);
    m->body = body;
    for (int i = 0; i < 4; ++i) {
      GameObject* crane = GameObject::Create("Crane");
      crane->transform().SetParent(&mega->transform(), false);
      m->cranes.emplace_back(crane->AddComponent<City::CraneView>());
    }
    // One step before any sample, so that the services have been through a frame when the first
    // copy appears.
    engine->Step(0.02f);
  }
  static void Mesh(GameObject& g) {
    g.AddComponent<MeshFilter>()->SetPrimitive(PrimitiveType::Cube);
    g.AddComponent<MeshRenderer>();
    g.AddComponent<BoxCollider>();
  }
  // Takes the base type, so the plain building and the megastructure get identical settings.
  static void Configure(City::SimpleBuildingBehaviour& b) {
    b.isSceneBuilding = true;
    b.maxIntegrity = 100.0f;
    b.crumble = false;
    b.instanceData.constructionState = City::BuildingConstructionState::Complete;
  }
  // Three steps of 0.02 s, the same for both sides, so each pays for equal physics time after the
  // destruction.
  void Settle() {
    for (int i = 0; i < 3; ++i) engine->Step(0.02f);
  }
  // Removes the debris pieces first, then the buildings still present, then the cranes. Each
  // search runs after the previous removals, so it doesn't return objects that are already gone.
  void Clear() {
    for (MeshShatter* piece : FindObjectsOfType<MeshShatter>()) Object::DestroyImmediate(piece->gameObject());
    for (City::SimpleBuildingBehaviour* b : FindObjectsOfType<City::SimpleBuildingBehaviour>())
      Object::DestroyImmediate(b->gameObject());
    for (City::CraneView* c : FindObjectsOfType<City::CraneView>()) Object::DestroyImmediate(c->gameObject());
    engine->Step(0.02f);
  }
};

void BM_DestroyMegastructure(benchmark::State& state) {
  // Outlives both lambdas, which hold it by reference.
  MegaBench bench;
  CompareWithPlain(
      state,
      [&] {
        auto* m = Instantiate(*bench.mega, Vector3(0, 1, 0), Quaternion::identity())->GetComponent<Megastructure>();
        m->Setup(nullptr);
        // The copy lives through one frame between Setup and the blow; the plain side does the
        // same, to keep the two comparable.
        bench.engine->Step(0.02f);
        // Ten times the maxIntegrity of 100 set in Configure, so a single hit leaves a wide
        // margin.
        m->TakeDamage(1000.0f, DamageType::Meteor);
        bench.Settle();
        bench.Clear();
      },
      [&] {
        auto* b = Instantiate(*bench.plain, Vector3(0, 1, 0), Quaternion::identity())
                      ->GetComponent<City::SimpleBuildingBehaviour>();
        b->Setup(nullptr);
        bench.engine->Step(0.02f);
        // The plain side skips the damage path: integrity is set to zero by hand and Destroy is
        // called directly, with a point slightly off the copy's position of (0, 1, 0).
        b->integrity = 0.0f;
        b->Destroy(Vector3(0.1f, 1.2f, -0.1f));
        bench.Settle();
        bench.Clear();
      });
}
// With manual time the library reports the durations handed to the state during the comparison,
// not its own clock around the loop.
BENCHMARK(BM_DestroyMegastructure)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
