/*
 * Covers loading and replacing scenes, finding objects by type and copying templates, with a
 * marker component as the witness. A marker's id tells where it came from, its counter tells
 * whether it woke, and its teardown adds the id to a list shared by the whole file. The tests load
 * two small scenes by name, then look at which marker is found and which ids were destroyed. A
 * load made between frames takes effect at once, while one asked for within a frame waits for the
 * end of that frame.
 */
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/routine/Routine.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Templates.h"
#include "support/EngineFixture.h"

namespace {

// Holds ids in the order of teardown. It lives outside the markers, so it can be read after they
// are gone.
std::vector<std::string> destroyed;

class Marker : public Component {
 public:
  std::string id;
  int awakes = 0;
  Handle<Marker> partner;  // may point inside or outside the copied hierarchy
  Event<int> changed;      // listeners must not be copied
  std::vector<int> values;

 protected:
  void Awake() override { ++awakes; }
  void OnDestroy() override { destroyed.push_back(id); }
};

Marker* AddMarker(GameObject& g, std::string id) {
  auto* m = g.AddComponent<Marker>();
  // The id is set once AddComponent has returned, so code that runs during the add does not see it
  // yet.
  m->id = std::move(id);
  return m;
}

class SceneTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The list outlives each test, so ids left by an earlier one must go before the comparisons
    // here.
    destroyed.clear();
    SceneManager::RegisterScene("TestA", [](Scene&) { AddMarker(*GameObject::Create("A"), "a"); });
    SceneManager::RegisterScene("TestB", [](Scene&) { AddMarker(*GameObject::Create("B"), "b"); });
  }
};

}  // namespace

TEST_F(SceneTest, LoadingByNameReplacesTheScenesAndAnnounces) {
  std::vector<std::string> loaded;
  SceneManager::sceneLoaded().Add([&](Scene& s) { loaded.push_back(s.name()); });
  SceneManager::LoadScene("TestA");
  ASSERT_NE(FindFirstObjectOfType<Marker>(), nullptr);
  EXPECT_EQ(FindFirstObjectOfType<Marker>()->id, "a");
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "TestA");
  SceneManager::LoadScene("TestB");
  EXPECT_EQ(destroyed, (std::vector<std::string>{"a"}));
  EXPECT_EQ(FindFirstObjectOfType<Marker>()->id, "b");
  EXPECT_EQ(loaded, (std::vector<std::string>{"TestA", "TestB"}));
  EXPECT_THROW(SceneManager::LoadScene("NoSuchScene"), SceneLoadError);
}

TEST_F(SceneTest, ALoadAskedForDuringAFrameHappensAtItsEnd) {
  SceneManager::LoadScene("TestA");
  struct Loader : Component {
    void Update() override {
      // Asks only once; without the flag each later Update would request the load again.
      if (!asked) SceneManager::LoadScene("TestB");
      asked = true;
      // Looks after the request was made, so finding "a" shows that the load did not happen inside
      // the call.
      sawOldScene = FindFirstObjectOfType<Marker>() != nullptr && FindFirstObjectOfType<Marker>()->id == "a";
    }
    bool asked = false;
    bool sawOldScene = false;
  };
  GameObject* keeper = GameObject::Create("Keeper");
  auto* loader = keeper->AddComponent<Loader>();
  SceneManager::DontDestroyOnLoad(*keeper);
  Frame();
  EXPECT_TRUE(loader->sawOldScene);
  EXPECT_EQ(FindFirstObjectOfType<Marker>()->id, "b");
  EXPECT_EQ(FindFirstObjectOfType<Loader>(), loader);  // survived the load
}

TEST_F(SceneTest, ReloadingBuildsTheActiveSceneAgain) {
  SceneManager::LoadScene("TestA");
  // A handle, not a raw pointer, because it can still be tested after its marker has been
  // destroyed.
  Handle<Marker> first = FindFirstObjectOfType<Marker>();
  SceneManager::ReloadActiveScene();
  EXPECT_FALSE(first);
  ASSERT_NE(FindFirstObjectOfType<Marker>(), nullptr);
  EXPECT_EQ(FindFirstObjectOfType<Marker>()->id, "a");
}

TEST_F(SceneTest, AsynchronousLoadHoldsAtNinetyPercentUntilAllowed) {
  SceneManager::LoadScene("TestA");
  auto op = SceneManager::LoadSceneAsync("TestB");
  // Set before any frame runs, so the load cannot activate ahead of the checks. While held, it
  // stops at 0.9 and the old scene stays in place.
  op->allowSceneActivation = false;
  Frames(5);
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(FindFirstObjectOfType<Marker>()->id, "a");
  op->allowSceneActivation = true;
  Frame();
  EXPECT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(FindFirstObjectOfType<Marker>()->id, "b");
}

TEST_F(SceneTest, ARoutineCanWaitForAnAsynchronousLoad) {
  GameObject* keeper = GameObject::Create("Keeper");
  struct Host : Component {};
  auto* host = keeper->AddComponent<Host>();
  // The load replaces the scene, and the routine would end with its host if the keeper went too,
  // leaving done false.
  SceneManager::DontDestroyOnLoad(*keeper);
  bool done = false;
  auto op = SceneManager::LoadSceneAsync("TestB");
  // The shared pointer is passed by value, so the coroutine frame keeps the operation alive while
  // it waits on it.
  host->StartRoutine([](std::shared_ptr<AsyncOperation> o, bool& d) -> Routine {
    co_await *o;
    d = true;
  }(op, done));
  Frames(3);
  EXPECT_TRUE(done);
}

TEST_F(SceneTest, FindSkipsInactiveObjectsUnlessAsked) {
  GameObject* off = GameObject::Create("Off");
  AddMarker(*off, "off");
  off->SetActive(false);
  EXPECT_EQ(FindFirstObjectOfType<Marker>(), nullptr);
  ASSERT_NE(FindFirstObjectOfType<Marker>(true), nullptr);
  AddMarker(*GameObject::Create("On"), "on");
  EXPECT_EQ(FindFirstObjectOfType<Marker>()->id, "on");
  EXPECT_EQ(FindObjectsOfType<Marker>(true).size(), 2u);
}

TEST_F(SceneTest, TemplateCopiesAreIndependentAndRemapInnerReferences) {
  Templates::Register("Pair", [](GameObject& root) {
    Marker* outer = AddMarker(root, "outer");
    Marker* inner = AddMarker(*GameObject::CreateChild("Inner", root), "inner");
    outer->partner = inner;
    outer->values = {1, 2, 3};
    // Gives the original a listener, so that a count of 0 on the copy proves something.
    outer->changed.Add([](int) {});
  });
  Marker* external = AddMarker(*GameObject::Create("External"), "external");
  GameObject* original = Templates::Get("Pair");
  ASSERT_NE(original, nullptr);
  EXPECT_EQ(original->GetComponent<Marker>()->awakes, 0);  // templates never run
  // Index 0 is the root's own marker and 1 is Inner's. Its new partner lies outside the template,
  // so copies must keep pointing at that same object.
  original->GetComponentsInChildren<Marker>(true)[1]->partner = external;

  GameObject* a = Instantiate(*original);
  GameObject* b = Instantiate(*original, Vector3(5, 0, 0), Quaternion::identity());
  Marker* outerA = a->GetComponent<Marker>();
  Marker* innerA = a->transform().GetChild(0).gameObject()->GetComponent<Marker>();
  EXPECT_EQ(outerA->awakes, 1);
  EXPECT_EQ(outerA->partner.Get(), innerA);    // inner reference points at the copy
  EXPECT_EQ(innerA->partner.Get(), external);  // outer reference kept
  EXPECT_EQ(outerA->values, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(outerA->changed.Count(), 0u);  // listeners are not copied
  EXPECT_EQ(b->transform().position(), Vector3(5, 0, 0));

  // Growing one copy's list must leave the other copy and the template at three values.
  outerA->values.push_back(4);
  EXPECT_EQ(b->GetComponent<Marker>()->values.size(), 3u);
  EXPECT_EQ(original->GetComponent<Marker>()->values.size(), 3u);
  EXPECT_EQ(Templates::Get("Pair"), original);  // made once
  EXPECT_EQ(Templates::Get("Nope"), nullptr);
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "Nope"));
}

TEST_F(SceneTest, InstantiatingAComponentReturnsTheCopysComponent) {
  GameObject& t = Templates::CreateEmpty("Lone");
  Marker* m = AddMarker(t, "lone");
  GameObject* parent = GameObject::Create("Parent");
  parent->transform().SetLocalPosition({1, 2, 3});
  Marker* copy = Instantiate(*m, &parent->transform());
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, m);
  EXPECT_EQ(copy->id, "lone");
  EXPECT_EQ(copy->transform().parent(), &parent->transform());
  // The template has no offset of its own. Its copy keeps that local placement under the parent
  // and so lands at the parent's (1, 2, 3).
  EXPECT_EQ(copy->transform().position(), Vector3(1, 2, 3));
}

TEST_F(SceneTest, ARootWhoseDestroyIsPendingIsTornDownWithItsScene) {
  SceneManager::LoadScene("TestA");
  auto* doomed = GameObject::Create("Doomed");
  AddMarker(*doomed, "doomed");
  auto* body = GameObject::Create("Body");
  body->AddComponent<Rigidbody>();
  Object::Destroy(doomed);
  Object::Destroy(body);
  // Unloading frees the scene's roots before the destroy queue runs.
  SceneManager::LoadScene("TestB");
  // Each id appears once: the unload tears down "doomed" along with the scene although its own
  // destroy is still queued.
  EXPECT_EQ(destroyed, (std::vector<std::string>{"a", "doomed"}));
  // Runs a frame after the queued objects are gone, Body's Rigidbody among them, so an entry left
  // behind for either would be met here.
  Frame(0.02f);
}
