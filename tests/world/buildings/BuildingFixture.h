/*
 * Gives building tests a small city that runs on the real manager. SetUp makes the world first,
 * then the services, then the manager, which is given the world, a parent object and a list of
 * types. Build goes through the manager's own InstantiateBuilding, while the fakes answer from
 * plain fields and log what they are asked, for a test to read afterwards. Templates are shared by
 * name through `made`, which decides the flags a building gets.
 */
#pragma once
// A flat world of 33 x 33 vertices with a building manager, the effect
// service (a plain template for every effect the buildings ask for, each
// marked with its type), a collapse queue, an explosion manager and a fake
// fire system, and building types made of authored boxes.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../EffectRecorder.h"
#include "../terrain/WorldFixture.h"
#include "disasters/records/FireService.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Templates.h"
#include "toolkit/effects/EffectManager.h"
#include "world/buildings/BuildingManager.h"
#include "world/buildings/ExplosionManager.h"
#include "world/buildings/LaterServices.h"
#include "world/buildings/SimpleBuildingBehaviour.h"
#include "world/records/WaitForActivationQueue.h"

// Starts no fire and throws nothing: requests are only logged. `burning` compares addresses, so a
// test can set a building alight by pushing its pointer.
struct FakeFire : Component, IFireService {
  bool suppress = false;
  std::vector<const City::BuildingFootprint*> burning;
  struct Throw {
    Vector3 position, up, velocity;
  };
  std::vector<Throw> fireballs;
  std::vector<City::MapTile> fires;
  bool IsOnFire(const City::BuildingFootprint& b) const override {
    for (auto* p : burning)
      if (p == &b) return true;
    return false;
  }
  bool SuppressFire() const override { return suppress; }
  void SpawnFireball(const Vector3& p, const Vector3& up, const Vector3& v) override {
    fireballs.push_back({p, up, v});
  }
  bool RequestFire(City::MapTile tile, float) override {
    fires.push_back(tile);
    return true;
  }
  void RegisterFireSource(City::BuildingFootprint& b) override { burning.push_back(&b); }
  // std::erase drops every matching entry, so a building registered twice stops burning after a
  // single call.
  void UnregisterFireSource(City::BuildingFootprint& b) override { std::erase(burning, &b); }
};

// `count` rises with each crane and nothing here lowers it, so a limit once reached stays reached.
// Spacing never refuses a crane, and `added` may name the same building twice.
struct FakeCranes : Component, City::ICraneService {
  int count = 0;
  std::vector<City::SimpleBuildingBehaviour*> added;
  int CraneCount() const override { return count; }
  bool HasSeparation(const City::SimpleBuildingBehaviour&, float) const override { return true; }
  bool AddCrane(City::SimpleBuildingBehaviour& b) override {
    added.push_back(&b);
    ++count;
    return true;
  }
};

class BuildingTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    MakeFlat(33, 1, 0);
    GameObject* services = GameObject::Create("Services");
    recorder = std::make_unique<EffectRecorder>(*services);
    effects = recorder->service;
    fire = services->AddComponent<FakeFire>();
    cranes = services->AddComponent<FakeCranes>();
    queue = services->AddComponent<::WaitForActivationQueue>();
    explosions = services->AddComponent<City::ExplosionManager>();
    // The explosion tests work from these numbers: a radius of 2 to 10 gives 6 for category 3, and
    // a damage of 10 to 50 has its midpoint at 30.
    explosions->explosionRadiusRange = Range(2.0f, 10.0f);
    explosions->explosionDamageRange = Range(10.0f, 50.0f);
    explosions->explosionForceRange = Range(1.0f, 5.0f);
    // Bit 10 matches the layer BoxTemplate gives its boxes.
    explosions->mask = LayerMask(1 << 10);
    parent = GameObject::Create("Buildings");
    manager = GameObject::Create("Manager")->AddComponent<City::BuildingManager>();
    manager->world = world;
    manager->instanceParent = parent;
    for (int area : {1, 2, 3, 4, 6, 9}) {
      // The width is never less than the length: 4 gives 2 x 2, 6 gives 3 x 2, 9 gives 3 x 3, and
      // 1, 2 and 3 are one tile long. The order fixes the index passed to Build, so 3 is the 2 x 2
      // box and 5 the 3 x 3 one.
      const int w = area == 9 ? 3 : (area == 4 ? 2 : area == 6 ? 3 : area);
      const int l = area / w;
      manager->buildingTypes.push_back(Type("Box" + std::to_string(area), w, l));
    }
  }

  GameObject& EffectTemplate(EffectType type) { return recorder->Template(type); }
  std::vector<GameObject*> Requested(EffectType type) const { return recorder->Requested(type); }
  size_t Count(EffectType type) const { return recorder->Count(type); }
  std::vector<const AudioSource*> Sounds() const { return recorder->Sounds(); }

  // A box on the Building layer with the given flags and category.
  GameObject& BoxTemplate(const std::string& name,
                          City::SimpleBuildingBehaviour::DestructionFlags flags =
                              City::SimpleBuildingBehaviour::DestructionFlags::Breakable,
                          int category = 1) {
    // A name is made once. A later call gets the same object and its flags and category are
    // ignored, so a box with other flags needs another name.
    if (auto it = made.find(name); it != made.end()) return *it->second;
    GameObject& t = Templates::CreateEmpty(name);
    made[name] = &t;
    t.SetLayer(10);
    t.AddComponent<MeshFilter>()->SetPrimitive(PrimitiveType::Cube);
    t.AddComponent<MeshRenderer>()->SetColor(Color(0.8f, 0.8f, 0.9f, 1));
    t.AddComponent<BoxCollider>();
    auto* b = t.AddComponent<City::SimpleBuildingBehaviour>();
    b->destructionFlags = flags;
    b->category = category;
    return t;
  }
  City::SimpleBuildingType Type(const std::string& name, int w, int l,
                                City::MapTile::MapTileType kind = City::MapTile::MapTileType::Flat) {
    City::SimpleBuildingType type;
    type.name = name;
    type.templateName = name;
    // Picks up a template already made under this name, flags and all. Only a new name gets the
    // default, breakable and of category 1.
    type.templateObject = &BoxTemplate(name);
    type.buildArea.width = w;
    type.buildArea.length = l;
    type.buildArea.tiles.assign(static_cast<size_t>(w * l), kind);
    return type;
  }
  // A complete city building of type `index` at (x, y).
  City::SimpleBuildingBehaviour* Build(int x, int y, int index = 0, int height = 1, Direction d = Direction::North) {
    City::BuildingInstance r(d, index);
    r.constructionState = City::BuildingConstructionState::Complete;
    r.height = height;
    // The manager's answer is passed on as it is, and that is null for an unusable type.
    return manager->InstantiateBuilding(x, y, r);
  }
  // Runs frames of `dt` for `seconds`.
  void Run(float seconds, float dt = 1.0f / 60.0f) {
    // Only whole frames are run, so the time is rounded up: 0.16 seconds at a sixtieth takes 10
    // frames.
    for (float t = 0; t < seconds; t += dt) Frame(dt);
  }

  std::map<std::string, GameObject*> made;
  std::unique_ptr<EffectRecorder> recorder;
  EffectManager* effects = nullptr;
  FakeFire* fire = nullptr;
  FakeCranes* cranes = nullptr;
  ::WaitForActivationQueue* queue = nullptr;
  City::ExplosionManager* explosions = nullptr;
  GameObject* parent = nullptr;
  City::BuildingManager* manager = nullptr;
};
