// The render system's lists under mass destroys: what remains keeps its
// order (the draw order, the first main camera found), nothing destroyed
// stays listed, and the system hears only of the kinds it keeps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/Projector.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/particles/ParticleSystem.h"
#include "support/EngineFixture.h"

namespace {

class RenderListTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    render = &engine->AddSystem<RenderSystem>(std::make_unique<NullRenderBackend>(64, 64));
  }

  template <class T>
  static std::vector<std::string> Names(const std::vector<T*>& list) {
    std::vector<std::string> names;
    for (const T* item : list) names.push_back(item ? item->gameObject()->name() : "(null)");
    return names;
  }

  RenderSystem* render = nullptr;
};

// A renderer whose class skips the base OnDisable, so it stays listed until
// it is destroyed.
class ClingingRenderer : public MeshRenderer {
 protected:
  void OnDisable() override {}
};

TEST_F(RenderListTest, AMassDestroyInMixedOrderKeepsTheOrderOfWhatRemains) {
  constexpr int kCount = 30;
  std::vector<GameObject*> renderers, lights, cameras;
  for (int i = 0; i < kCount; ++i) {
    const std::string n = std::to_string(i);
    renderers.push_back(GameObject::Create("r" + n));
    renderers.back()->AddComponent<MeshRenderer>();
    lights.push_back(GameObject::Create("l" + n));
    lights.back()->AddComponent<Light>();
    cameras.push_back(GameObject::Create("c" + n));
    cameras.back()->AddComponent<Camera>();
  }
  Frame();
  // Every third of each kind, last first and the kinds interleaved, in one
  // frame; the rest keep the order they registered in.
  std::vector<std::string> keptRenderers, keptLights, keptCameras;
  for (int i = kCount - 1; i >= 0; --i) {
    if (i % 3 != 1) continue;
    Object::Destroy(cameras[static_cast<size_t>(i)]);
    Object::Destroy(renderers[static_cast<size_t>(i)]);
    Object::Destroy(lights[static_cast<size_t>(i)]);
  }
  for (int i = 0; i < kCount; ++i) {
    if (i % 3 == 1) continue;
    const std::string n = std::to_string(i);
    keptRenderers.push_back("r" + n);
    keptLights.push_back("l" + n);
    keptCameras.push_back("c" + n);
  }
  Frame();
  EXPECT_EQ(Names(render->renderers()), keptRenderers);
  EXPECT_EQ(Names(render->lights()), keptLights);
  EXPECT_EQ(Names(render->cameras()), keptCameras);

  // Those that join later come after, and a renderer that leaves and comes
  // back goes last, as it always did.
  GameObject* late = GameObject::Create("late");
  late->AddComponent<MeshRenderer>();
  renderers[0]->GetComponent<MeshRenderer>()->SetEnabled(false);
  renderers[0]->GetComponent<MeshRenderer>()->SetEnabled(true);
  keptRenderers.erase(keptRenderers.begin());
  keptRenderers.push_back("late");
  keptRenderers.push_back("r0");
  Frame();
  EXPECT_EQ(Names(render->renderers()), keptRenderers);

  // The rest, all at once: the frame renders with nothing dangling.
  for (int i = 0; i < kCount; ++i)
    if (i % 3 != 1) Object::Destroy(renderers[static_cast<size_t>(i)]);
  Frames(2);
  EXPECT_EQ(Names(render->renderers()), std::vector<std::string>{"late"});
}

TEST_F(RenderListTest, TheFirstMainCameraLeftIsTheMainCamera) {
  std::vector<Camera*> cameras;
  for (int i = 0; i < 5; ++i) {
    GameObject* g = GameObject::Create("main" + std::to_string(i));
    g->SetTag("MainCamera");
    cameras.push_back(g->AddComponent<Camera>());
  }
  Frame();
  EXPECT_EQ(render->mainCamera(), cameras[0]);
  Object::Destroy(cameras[2]->gameObject());
  Object::Destroy(cameras[0]->gameObject());
  Frame();
  EXPECT_EQ(render->mainCamera(), cameras[1]);
  Object::DestroyImmediate(cameras[1]->gameObject());
  EXPECT_EQ(render->mainCamera(), cameras[3]);
  EXPECT_EQ(Names(render->cameras()), (std::vector<std::string>{"main3", "main4"}));
}

TEST_F(RenderListTest, AComponentDestroyedBeforeItRegisteredLeavesTheListsAlone) {
  GameObject* before = GameObject::Create("before");
  before->AddComponent<MeshRenderer>();
  GameObject* sleeping = GameObject::Create("sleeping");
  sleeping->SetActive(false);
  auto* never = sleeping->AddComponent<MeshRenderer>();
  sleeping->AddComponent<Light>();
  GameObject* after = GameObject::Create("after");
  after->AddComponent<MeshRenderer>();
  Frame();
  Object::DestroyImmediate(never);
  Object::Destroy(sleeping);
  Frame();
  EXPECT_EQ(Names(render->renderers()), (std::vector<std::string>{"before", "after"}));
  EXPECT_TRUE(render->lights().empty());
}

TEST_F(RenderListTest, AnObjectOfSeveralKindsLeavesEveryListItWasIn) {
  GameObject* a = GameObject::Create("a");
  a->AddComponent<MeshRenderer>();
  GameObject* both = GameObject::Create("both");
  both->AddComponent<Camera>();
  both->AddComponent<MeshRenderer>();
  auto* light = both->AddComponent<Light>();
  both->AddComponent<Projector>();
  both->AddComponent<ParticleSystem>();
  GameObject* b = GameObject::Create("b");
  b->AddComponent<MeshRenderer>();
  b->AddComponent<Light>();
  Frame();
  EXPECT_EQ(Names(render->renderers()), (std::vector<std::string>{"a", "both", "b"}));
  EXPECT_EQ(Names(render->lights()), (std::vector<std::string>{"both", "b"}));
  // One kind off it first, then the whole object.
  Object::Destroy(light);
  Frame();
  EXPECT_EQ(Names(render->lights()), (std::vector<std::string>{"b"}));
  EXPECT_EQ(Names(render->renderers()), (std::vector<std::string>{"a", "both", "b"}));
  Object::Destroy(both);
  Frame();
  EXPECT_EQ(Names(render->renderers()), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(render->cameras().empty());
  EXPECT_EQ(Names(render->lights()), (std::vector<std::string>{"b"}));
}

TEST_F(RenderListTest, ARendererThatSkipsTheBaseOnDisableLeavesWhenDestroyed) {
  GameObject* a = GameObject::Create("a");
  a->AddComponent<ClingingRenderer>();
  GameObject* b = GameObject::Create("b");
  b->AddComponent<MeshRenderer>();
  Frame();
  Object::Destroy(a);
  Frame();
  EXPECT_EQ(Names(render->renderers()), std::vector<std::string>{"b"});
}

}  // namespace
