#pragma once
// The building fixture's flat 33 x 33 world (32 tiles, all at height 1 over
// water level 0) with a road manager, a prop manager whose truck is a box
// with its three tweens, and a fake city growth that keeps returned plots.
#include <vector>

#include "../buildings/BuildingFixture.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneManager.h"
#include "toolkit/tween/PhysicsTweens.h"
#include "toolkit/tween/TransformTweens.h"
#include "world/props/PropManager.h"
#include "world/roads/IConstructionQueue.h"
#include "world/roads/RoadManager.h"
#include "world/roads/Truck.h"

struct FakeGrowth : Component, City::IConstructionQueue {
  int margin = 1;
  std::vector<City::ScheduledBuilding> returned;
  int Margin() const override { return margin; }
  void Enqueue(const City::ScheduledBuilding& plot) override { returned.push_back(plot); }
};

class RoadTest : public BuildingTest {
 protected:
  void SetUp() override {
    BuildingTest::SetUp();
    growth = GameObject::Create("Growth")->AddComponent<FakeGrowth>();
    props = GameObject::Create("Props")->AddComponent<City::PropManager>();
    props->propTemplates.entries.push_back({City::PropType::Truck, &TruckTemplate()});
    props->propTemplates.Build("test props");
    roads = GameObject::Create("Roads")->AddComponent<City::RoadManager>();
    roads->world = world;
    roads->buildingManager = manager;
    roads->propManager = props;
    roads->cityGenerator = growth;
    Frame();  // the manager starts: texture, subscription
  }

  GameObject& TruckTemplate() {
    GameObject& t = Templates::CreateEmpty("TestTruck");
    t.SetLayer(22);
    t.AddComponent<BoxCollider>();
    auto* body = t.AddComponent<Rigidbody>();
    body->SetIsKinematic(true);
    auto* turn = t.AddComponent<TweenRigidbody>();
    turn->property = TweenRigidbody::Property::Rotation;
    turn->duration = 0.1f;
    auto* drive = t.AddComponent<TweenVehiclePosition>();
    drive->duration = 0.1f;
    auto* grow = t.AddComponent<TweenTransform>();
    grow->property = TweenTransform::Property::Scale;
    grow->from = Vector3(0.01f, 0.01f, 0.01f);
    grow->to = Vector3(1, 1, 1);
    grow->duration = 0.1f;
    for (TweenBase* tween : std::initializer_list<TweenBase*>{turn, drive, grow}) tween->SetEnabled(false);
    auto* truck = t.AddComponent<City::Truck>();
    truck->integrity = 10.0f;
    return t;
  }

  // The pixel of grid point (x, y).
  Color Pixel(int x, int y) const { return roads->texture()->GetPixel(roads->ToPixel(x), roads->ToPixel(y)); }
  bool IsRoad(int px, int py) const { return roads->texture()->GetPixel(px, py).a > 0.5f; }
  // The cost of the edge leaving (x, y) in d; -1 when there is none.
  float Cost(int x, int y, Direction d) const {
    const City::Pathfinding::Graph& g = *roads->graph();
    return g.IsPassable(x, y, d) ? g.Cost(x, y, d) : -1.0f;
  }
  int RoadPixels() const {
    int n = 0;
    for (const Color& c : roads->texture()->GetPixels()) n += c.a > 0.5f;
    return n;
  }
  void Quiet() {
    roads->drawTrunkRoads = false;
    roads->pathfindOrphans = false;
    roads->outlineBuildings = false;
  }
  std::vector<City::Truck*> Trucks() const { return FindObjectsOfType<City::Truck>(); }

  FakeGrowth* growth = nullptr;
  City::PropManager* props = nullptr;
  City::RoadManager* roads = nullptr;
};
