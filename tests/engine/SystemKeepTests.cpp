// Engine systems hear of the destroy of the components they keep, and only
// of those: destroying anything else costs them nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/scene/Templates.h"
#include "support/EngineFixture.h"

namespace {

class DestroyHearingSystem : public EngineSystem {
 public:
  // The name that comes back is that of the component's object, so `told` lists destroyed objects
  // in the order they were heard, and hearing one twice would show as a repeated entry.
  void ComponentDestroyed(Component& c) override { told.push_back(c.name()); }
  std::vector<std::string> told;
};

class UnkeptByDefault : public Component {};

TEST_F(EngineTest, ASystemHearsOnlyOfTheComponentsItKeeps) {
  auto& first = engine->AddSystem<DestroyHearingSystem>();
  auto& second = engine->AddSystem<DestroyHearingSystem>();
  std::vector<GameObject*> objects;
  for (const char* name : {"a", "b", "c", "d"}) {
    objects.push_back(GameObject::Create(name));
    objects.back()->AddComponent<UnkeptByDefault>();
  }
  // The two systems overlap on "c" alone: the first keeps a and c, the second keeps c and d, then
  // lets d go. So c has to be told to both, and b and d to neither.
  first.Keep(*objects[0]->GetComponent<UnkeptByDefault>());
  first.Keep(*objects[2]->GetComponent<UnkeptByDefault>());
  second.Keep(*objects[2]->GetComponent<UnkeptByDefault>());
  second.Keep(*objects[3]->GetComponent<UnkeptByDefault>());
  // Released: it holds it no more.
  second.Release(*objects[3]->GetComponent<UnkeptByDefault>());
  Frame();
  for (GameObject* g : objects) Object::Destroy(g);
  Frame();
  EXPECT_EQ(first.told, (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(second.told, std::vector<std::string>{"c"});
}

TEST_F(EngineTest, ACopyIsNotKeptForItsOriginal) {
  auto& system = engine->AddSystem<DestroyHearingSystem>();
  GameObject* original = GameObject::Create("original");
  system.Keep(*original->AddComponent<UnkeptByDefault>());
  GameObject* copy = Instantiate(*original);
  // Renamed so that a name in `told` shows which of the two was destroyed.
  copy->SetName("copy");
  Frame();
  Object::Destroy(copy);
  Frame();
  EXPECT_TRUE(system.told.empty());
  // The original is still kept after its copy has gone, and this destroy is heard with no frame in
  // between.
  Object::DestroyImmediate(original);
  EXPECT_EQ(system.told, std::vector<std::string>{"original"});
}

}  // namespace
