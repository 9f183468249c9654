/*
 * Follows a building through its construction site and its destruction, with small templates made
 * on the spot in place of real floors, frames and curtains. A record under construction gets a
 * view that raises floors as frames run, plays a curtain, finishes the building halfway through it
 * and then goes away. Destroying a site or a custom building instead leaves loose bodies behind,
 * which the tests find by layer or by name. Objects are destroyed with a delay, so a frame has to
 * run before a handle is expected to be dead.
 */
#include <gtest/gtest.h>

#include "BuildingFixture.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/MeshShatter.h"
#include "engine/scene/SceneManager.h"
#include "foundation/persistence/Counter.h"
#include "toolkit/tween/TweenCoordinator.h"
#include "world/buildings/BuildingConstructionView.h"
#include "world/buildings/CustomBuildingBehaviour.h"

using City::BuildingConstructionView;
using City::SimpleBuildingBehaviour;

namespace {
// A curtain that takes its time and does nothing else.
class WaitTween : public TweenBase {
 protected:
  void Tween(float) override {}
};
}  // namespace

class Views : public BuildingTest {
 protected:
  void SetUp() override {
    BuildingTest::SetUp();
    GameObject& floor = Templates::CreateEmpty("TestFloor");
    floor.AddComponent<MeshFilter>()->SetPrimitive(PrimitiveType::Cube);
    floor.AddComponent<MeshRenderer>()->SetColor(Color(0.6f, 0.6f, 0.6f, 1));
    floor.AddComponent<BoxCollider>()->SetEnabled(false);
    GameObject& frame = Templates::CreateEmpty("TestFrame");
    frame.AddComponent<BoxCollider>()->SetEnabled(false);
    GameObject& curtain = Templates::CreateEmpty("TestCurtain");
    auto* tween = curtain.AddComponent<WaitTween>();
    tween->duration = 1.0f;
    // The curtain has to count game time, which is what Run advances; the timings below rest on
    // its length of one second.
    tween->ignoreTimeScale = false;
    curtain.AddComponent<TweenCoordinator>()->tweens.emplace_back(tween);

    GameObject& site = Templates::CreateEmpty("TestSite");
    GameObject* still = GameObject::CreateChild("Static", site);
    GameObject* moving = GameObject::CreateChild("Moving", site);
    auto* view = site.AddComponent<BuildingConstructionView>();
    view->floorTemplate = &floor;
    view->frameTemplate = &frame;
    view->curtainTemplate = &curtain;
    view->staticInstanceParent = still;
    view->movingInstanceParent = moving;
    view->SetEnabled(false);
    GameObject::Create("Construction")->AddComponent<City::ConstructionManager>()->constructionTemplate = &site;
  }

  // The construction state is left as a new record has it, which is under construction, and that
  // is what gives the building its site.
  SimpleBuildingBehaviour* Site(int height) {
    City::BuildingInstance r(Direction::North, 0);
    r.height = height;
    return manager->InstantiateBuilding(10, 10, r);
  }
};

TEST_F(Views, ASiteRisesFloorByFloorAndCompletesAtHalfTheCurtain) {
  SimpleBuildingBehaviour* b = Site(3);
  ASSERT_NE(b, nullptr);
  BuildingConstructionView* view = b->buildingConstructionView.Get();
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(b->GetComponent<Renderer>()->enabled());
  ASSERT_EQ(view->floors.size(), 5u) << "one rising and four standing";
  EXPECT_EQ(view->frames.size(), 4u);
  // Each floor has the inverse of the height as its scale, 1 / 3 for three floors.
  for (const auto& f : view->floors) EXPECT_NEAR(f->transform().localScale().y, 1.0f / 3.0f, 1e-6f);
  int changes = 0;
  // Added after the placement, so the one change counted below is the completion.
  manager->OnBuildingsChanged.Add([&] { ++changes; });
  const float dt = 0.05f;
  // The floors take 13 s and half of the curtain 0.5 s, so completion is due at 13.5 s. This run
  // stops at 13.35 s, just short of it, and the next ends at 13.8 s.
  Run(13.0f + 0.5f - 0.15f, dt);
  EXPECT_FALSE(b->IsComplete());
  EXPECT_EQ(view->currentFloor, 3);
  Run(0.45f, dt);  // a frame of rounding per floor
  EXPECT_TRUE(b->IsComplete());
  EXPECT_TRUE(b->GetComponent<Renderer>()->enabled());
  EXPECT_EQ(changes, 1);
  Handle<BuildingConstructionView> gone(view);
  // Half of the curtain, 0.5 s, is left after completion; the handle shows the view's end without
  // touching a dead pointer.
  Run(0.6f, dt);
  EXPECT_FALSE(gone.IsAlive()) << "removed once the curtain has finished";
}

TEST_F(Views, AGrowthPauseStopsTheSite) {
  SimpleBuildingBehaviour* b = Site(1);
  // Progress is made by the view itself, so disabling it holds the site. The 12 s would have been
  // enough to finish, as the 10 s after enabling show, and none of them may count.
  b->buildingConstructionView->SetEnabled(false);
  Run(12.0f, 0.1f);
  EXPECT_FALSE(b->IsComplete());
  b->buildingConstructionView->SetEnabled(true);
  Run(10.0f, 0.1f);
  EXPECT_TRUE(b->IsComplete());
}

TEST_F(Views, DestroyedSitesFallApartWithAScrapeByTheirFloor) {
  struct Case {
    int floor;
    size_t scrapes;
    float volume, pitch;
  };
  for (Case c : {Case{0, 0, 0, 0}, Case{15, 1, 0.5f, 1.0f}}) {
    // Sounds of the previous case are removed, and the frame lets the removal take effect, or they
    // would be counted again.
    for (GameObject* g : Requested(EffectType::OneOffSoundEffect)) Object::Destroy(g);
    Frame();
    SimpleBuildingBehaviour* b = Site(20);
    Handle<GameObject> object(b->gameObject());
    // The floor is set directly rather than waited for. At floor 0 nothing scrapes; at 15 of 20
    // floors one sound plays at volume 0.5 and pitch 1.
    b->buildingConstructionView->currentFloor = c.floor;
    // The counter keeps its value from one case to the next, so only the difference is checked.
    const int before = Counter::Read("ConstructionsDestroyed");
    b->Destroy(Vector3::zero());
    EXPECT_EQ(Counter::Read("ConstructionsDestroyed") - before, 1);
    const auto sounds = Sounds();
    ASSERT_EQ(sounds.size(), c.scrapes);
    if (c.scrapes) {
      EXPECT_FLOAT_EQ(sounds[0]->volume(), c.volume);
      EXPECT_FLOAT_EQ(sounds[0]->pitch(), c.pitch);
    }
    Frame();
    EXPECT_FALSE(object.IsAlive());
    int pieces = 0;
    for (Rigidbody* body : FindObjectsOfType<Rigidbody>())
      if (body->gameObject()->layer() == 14) ++pieces;
    EXPECT_GE(pieces, 5) << "the four posts and the rising floor at least";
    // The pieces are cleared away so that the next case counts only its own.
    for (Rigidbody* body : FindObjectsOfType<Rigidbody>())
      if (body->gameObject()->layer() == 14) Object::Destroy(body->gameObject());
    Frame();
  }
}

TEST_F(Views, CustomBuildingsReleaseEveryMeshShatteringOnlyThoseWithMeshColliders) {
  GameObject& t = Templates::CreateEmpty("TwoPart");
  t.SetLayer(10);
  t.AddComponent<BoxCollider>();
  auto* custom = t.AddComponent<City::CustomBuildingBehaviour>();
  custom->destructionFlags = City::SimpleBuildingBehaviour::DestructionFlags::Breakable;
  int fired = 0;
  GameObject* glassy = GameObject::CreateChild("Glass", t);
  glassy->AddComponent<MeshFilter>()->SetPrimitive(PrimitiveType::Cube);
  glassy->AddComponent<MeshRenderer>()->SetColor(Color(0.5f, 0.7f, 1, 1));
  auto* mc = glassy->AddComponent<MeshCollider>();
  mc->SetConvex(true);
  GameObject* base = GameObject::CreateChild("Base", t);
  base->AddComponent<MeshFilter>()->SetPrimitive(PrimitiveType::Cube);
  base->AddComponent<MeshRenderer>()->SetColor(Color(0.9f, 0.8f, 0.7f, 1));
  // Only Base is listed, which is why the copy ends up with one tinted material although it has
  // two meshes. Glass alone has a mesh collider, and that decides which part shatters.
  custom->renderers.emplace_back(base->GetComponent<Renderer>());
  manager->buildingTypes[0] = Type("TwoPart", 1, 1);
  manager->buildingTypes[0].templateObject = &t;
  SimpleBuildingBehaviour* b = Build(10, 10, 0, 2);
  // The cast holds because the template carries this behaviour. The listener goes on the placed
  // copy, since that is the one destroyed.
  auto* live = static_cast<City::CustomBuildingBehaviour*>(b);
  live->customEvent.AddListener([&] { ++fired; });
  ASSERT_EQ(live->materials.size(), 1u) << "only the listed renderers are tinted";
  Handle<GameObject> object(b->gameObject());
  b->Destroy(b->transform().position());
  Run(0.2f);
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(object.IsAlive()) << "its own object goes";
  // Base was a child of the destroyed object and still exists, so it must have been detached
  // before its parent went.
  GameObject* baseLeft = GameObject::Find("Base");
  ASSERT_NE(baseLeft, nullptr) << "released whole";
  EXPECT_NE(baseLeft->GetComponent<Rigidbody>(), nullptr);
  EXPECT_EQ(baseLeft->layer(), 13);
  EXPECT_EQ(GameObject::Find("Glass"), nullptr) << "shattered into pieces";
  EXPECT_NE(GameObject::Find("Glass piece 0"), nullptr);
}
