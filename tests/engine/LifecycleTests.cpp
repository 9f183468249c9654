#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "support/EngineFixture.h"

namespace {

std::vector<std::string> calls;

// Records every lifecycle call as "<name>.<hook>".
class Recorder : public Component {
 public:
  std::string label;
  std::function<void(Recorder&)> onUpdate;
  std::function<void(Recorder&)> onAwake;

 protected:
  void Awake() override {
    calls.push_back(label + ".Awake");
    if (onAwake) onAwake(*this);
  }
  void OnEnable() override { calls.push_back(label + ".OnEnable"); }
  void Start() override { calls.push_back(label + ".Start"); }
  void Update() override {
    calls.push_back(label + ".Update");
    if (onUpdate) onUpdate(*this);
  }
  void LateUpdate() override { calls.push_back(label + ".LateUpdate"); }
  void FixedUpdate() override { calls.push_back(label + ".FixedUpdate"); }
  void OnRenderObject() override { calls.push_back(label + ".Render"); }
  void OnDisable() override { calls.push_back(label + ".OnDisable"); }
  void OnDestroy() override { calls.push_back(label + ".OnDestroy"); }
};

class LifecycleTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    calls.clear();
  }
};

// Awake runs inside AddComponent on an active object, before the label is
// set; the recorder labels itself at creation for these tests.
class Labelled : public Recorder {
 public:
  explicit Labelled(std::string l) { label = std::move(l); }
};

// A class that runs ahead of the default order.
class Early : public Labelled {
 public:
  using Labelled::Labelled;

 protected:
  int ExecutionOrder() const override { return -100; }
};

class Late : public Labelled {
 public:
  using Labelled::Labelled;

 protected:
  int ExecutionOrder() const override { return 5; }
};

}  // namespace

TEST_F(LifecycleTest, ExecutionOrderRunsLowerOrdersFirstAndIsStableWithinOne) {
  GameObject* g = GameObject::Create("A");
  g->AddComponent<Labelled>("a");
  g->AddComponent<Late>("late");
  g->AddComponent<Early>("e1");
  g->AddComponent<Labelled>("b");
  g->AddComponent<Early>("e2");
  Frame(0.02f);
  auto hook = [](const std::string& name) {
    std::vector<std::string> out;
    const std::string suffix = "." + name;
    for (const std::string& c : calls)
      if (c.size() > suffix.size() && c.compare(c.size() - suffix.size(), suffix.size(), suffix) == 0)
        out.push_back(c.substr(0, c.size() - suffix.size()));
    return out;
  };
  const std::vector<std::string> order = {"e1", "e2", "a", "b", "late"};
  EXPECT_EQ(hook("Start"), order);
  EXPECT_EQ(hook("FixedUpdate"), order);
  EXPECT_EQ(hook("Update"), order);
  EXPECT_EQ(hook("LateUpdate"), order);
  EXPECT_EQ(hook("Render"), order);

  // One woken later with a low order still runs ahead of the others.
  g->AddComponent<Early>("e3");
  calls.clear();
  Frame(0.02f);
  EXPECT_EQ(hook("Update"), (std::vector<std::string>{"e1", "e2", "e3", "a", "b", "late"}));
}

TEST_F(LifecycleTest, OneFrameRunsTheHooksInEngineOrder) {
  GameObject* g = GameObject::Create("A");
  g->AddComponent<Labelled>("a");
  Frame(0.02f);
  std::vector<std::string> expected = {"a.Awake",  "a.OnEnable",   "a.Start", "a.FixedUpdate",
                                       "a.Update", "a.LateUpdate", "a.Render"};
  EXPECT_EQ(calls, expected);

  calls.clear();
  Object::Destroy(g);
  EXPECT_TRUE(g->isDestroyRequested());
  Frame();
  // Nothing of a destroyed object runs again; it is torn down at the frame's end.
  expected = {"a.OnDisable", "a.OnDestroy"};
  EXPECT_EQ(calls, expected);
}

TEST_F(LifecycleTest, ObjectCreatedInactiveHasNotAwokenUntilActivated) {
  GameObject* g = GameObject::Create("A");
  g->SetActive(false);
  auto* r = g->AddComponent<Labelled>("a");
  Frame();
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(r->isActiveAndEnabled());

  g->SetActive(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  Frame(0.0f);
  EXPECT_EQ(calls,
            (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate", "a.Render"}));
}

TEST_F(LifecycleTest, DisabledComponentAwakesButIsNotEnabledOrStarted) {
  GameObject* g = GameObject::Create("A");
  g->SetActive(false);
  auto* r = g->AddComponent<Labelled>("a");
  r->SetEnabled(false);
  g->SetActive(true);
  Frame(0.0f);
  EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake"}));
  calls.clear();
  r->SetEnabled(true);
  Frame(0.0f);
  EXPECT_EQ(calls, (std::vector<std::string>{"a.OnEnable", "a.Start", "a.Update", "a.LateUpdate", "a.Render"}));
}

TEST_F(LifecycleTest, StartRunsOnceAcrossDisableAndEnable) {
  GameObject* g = GameObject::Create("A");
  g->AddComponent<Labelled>("a");
  Frame(0.0f);
  g->SetActive(false);
  g->SetActive(true);
  Frame(0.0f);
  int starts = 0;
  for (const auto& c : calls) starts += c == "a.Start";
  EXPECT_EQ(starts, 1);
}

TEST_F(LifecycleTest, ObjectsCreatedDuringAFrameStartOnTheNext) {
  GameObject* g = GameObject::Create("Spawner");
  auto* spawner = g->AddComponent<Labelled>("spawner");
  bool spawned = false;
  spawner->onUpdate = [&](Recorder&) {
    if (spawned) return;
    spawned = true;
    GameObject::Create("Child")->AddComponent<Labelled>("child");
  };
  Frame(0.0f);
  // The child woke at once but neither started nor updated in this frame.
  EXPECT_EQ(calls, (std::vector<std::string>{"spawner.Awake", "spawner.OnEnable", "spawner.Start", "spawner.Update",
                                             "child.Awake", "child.OnEnable", "spawner.LateUpdate", "spawner.Render"}));
  calls.clear();
  Frame(0.0f);
  EXPECT_EQ(calls, (std::vector<std::string>{"child.Start", "spawner.Update", "child.Update", "spawner.LateUpdate",
                                             "child.LateUpdate", "spawner.Render", "child.Render"}));
}

TEST_F(LifecycleTest, DestroyMidFrameIsDeferredToTheEndOfTheFrame) {
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  auto* ra = a->AddComponent<Labelled>("a");
  b->AddComponent<Labelled>("b");
  Handle<GameObject> hb = b;
  Frame(0.0f);
  calls.clear();
  ra->onUpdate = [&](Recorder&) { Object::Destroy(hb.Get()); };
  Frame(0.0f);
  // b was asked to go during a's Update: it misses the rest of this frame and
  // is torn down at its end.
  EXPECT_EQ(calls, (std::vector<std::string>{"a.Update", "a.LateUpdate", "a.Render", "b.OnDisable", "b.OnDestroy"}));
  EXPECT_FALSE(hb);
}

TEST_F(LifecycleTest, HandlesReportDestroyedObjectsWithoutTouchingThem) {
  GameObject* g = GameObject::Create("A");
  auto* r = g->AddComponent<Labelled>("a");
  Handle<Recorder> hr = r;
  Handle<GameObject> hg = g;
  Handle<Component> asBase = hr;
  EXPECT_EQ(hr.Get(), r);
  EXPECT_EQ(asBase.Get(), r);
  Object::Destroy(g);
  EXPECT_TRUE(hr);  // still there until the end of the frame
  Frame();
  EXPECT_FALSE(hr);
  EXPECT_FALSE(hg);
  EXPECT_FALSE(asBase);
  EXPECT_TRUE(hr.IsAssigned());
  // A new object in the freed slot is not mistaken for the old one.
  GameObject* other = GameObject::Create("B");
  EXPECT_FALSE(hg);
  EXPECT_NE(other->GetInstanceID(), hg.id().index | (static_cast<uint64_t>(hg.id().generation) << 32));
}

TEST_F(LifecycleTest, AHandleToADestroyedObjectComparesAsEmpty) {
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  GameObject* live = GameObject::Create("Live");
  Handle<GameObject> ha = a, hb = b, hl = live, empty;
  EXPECT_NE(ha, hb);
  EXPECT_NE(ha, empty);
  Object::Destroy(a);
  Object::Destroy(b);
  Frame();
  EXPECT_EQ(ha, empty);
  EXPECT_EQ(empty, ha);
  EXPECT_EQ(ha, hb);  // both gone
  EXPECT_NE(ha, hl);
  EXPECT_NE(hl, ha);
  EXPECT_EQ(ha, nullptr);
  EXPECT_EQ(hl, Handle<GameObject>(live));
  EXPECT_NE(hl, nullptr);
  EXPECT_EQ(HandleHash<GameObject>()(ha), HandleHash<GameObject>()(empty));
  EXPECT_EQ(HandleHash<GameObject>()(ha), HandleHash<GameObject>()(hb));
}

namespace {
struct IHearer {
  virtual ~IHearer() = default;
  virtual void Hear(int value) = 0;
};
// Counts what it hears; the count lives outside so it can be read after the
// listener is gone.
class Listener : public Component, public IHearer {
 public:
  int* heard = nullptr;
  void On(int value) { *heard += value; }
  void Hear(int value) override { *heard += 100 * value; }
};
}  // namespace

TEST_F(LifecycleTest, EventsNeverCallADestroyedObject) {
  Event<int> event;
  int heardA = 0, heardB = 0, heardI = 0;
  auto* a = GameObject::Create("A")->AddComponent<Listener>();
  auto* b = GameObject::Create("B")->AddComponent<Listener>();
  auto* i = GameObject::Create("I")->AddComponent<Listener>();
  a->heard = &heardA;
  b->heard = &heardB;
  i->heard = &heardI;
  event.Add(a, &Listener::On);
  event.Add(b, &Listener::On);
  event.Add(static_cast<IHearer*>(i), &IHearer::Hear);
  event.Invoke(1);
  EXPECT_EQ(heardA + heardB + heardI, 102);
  Object::Destroy(a->gameObject());
  Object::Destroy(i);
  Frame();
  event.Invoke(1);  // neither a nor i is touched: they are freed
  EXPECT_EQ(heardA, 1);
  EXPECT_EQ(heardB, 2);
  EXPECT_EQ(heardI, 100);
  EXPECT_EQ(event.Count(), 1u);

  // Destroyed by an earlier listener in the same raise.
  Event<int> second;
  second.Add([&](int) { Object::DestroyImmediate(b); });
  second.Add(b, &Listener::On);
  second.Invoke(1);
  EXPECT_EQ(heardB, 2);
  EXPECT_EQ(second.Count(), 1u);
}

TEST_F(LifecycleTest, DestroyingAParentTakesItsChildren) {
  GameObject* parent = GameObject::Create("P");
  GameObject* child = GameObject::CreateChild("C", *parent);
  child->AddComponent<Labelled>("c");
  Handle<GameObject> hc = child;
  Object::Destroy(parent);
  Frame();
  EXPECT_FALSE(hc);
  EXPECT_EQ(calls.back(), "c.OnDestroy");
}

// A component that looks around as it goes.
class Looker : public Component {
 public:
  std::function<void()> onDestroy;
  void OnDestroy() override { onDestroy(); }
};

// Destroyed together, children leave their parent at the end of the frame's
// destroy pass; the others keep their order, and a parent destroyed in the
// same pass after them takes them along. While the pass runs, no search
// finds what it has torn down.
TEST_F(LifecycleTest, ChildrenDestroyedTogetherLeaveTheOthersInOrder) {
  GameObject* parent = GameObject::Create("P");
  std::vector<GameObject*> children;
  for (const char* name : {"0", "1", "2", "3", "4"}) children.push_back(GameObject::CreateChild(name, *parent));
  children[1]->AddComponent<Labelled>("one");
  children[2]->AddComponent<Labelled>("two");
  int found = -1;
  children[3]->AddComponent<Looker>()->onDestroy = [&] {
    found = static_cast<int>(parent->GetComponentsInChildren<Labelled>().size());
  };
  Handle<GameObject> h1 = children[1], h3 = children[3];
  Object::Destroy(children[1]);
  Object::Destroy(children[3]);
  Frame();
  EXPECT_EQ(found, 1) << "only the staying child's";
  EXPECT_FALSE(h1);
  EXPECT_FALSE(h3);
  ASSERT_EQ(parent->childCount(), 3);
  EXPECT_EQ(parent->GetChild(0)->name(), "0");
  EXPECT_EQ(parent->GetChild(1)->name(), "2");
  EXPECT_EQ(parent->GetChild(2)->name(), "4");

  Handle<GameObject> h0 = parent->GetChild(0), hp = parent;
  Object::Destroy(parent->GetChild(0));
  Object::Destroy(parent);
  Frame();
  EXPECT_FALSE(h0);
  EXPECT_FALSE(hp);
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForGameTime) {
  GameObject* g = GameObject::Create("A");
  Handle<GameObject> h = g;
  Object::Destroy(g, 0.5f);
  engine->StepSeconds(0.4f);
  EXPECT_TRUE(h);
  engine->StepSeconds(0.2f);
  EXPECT_FALSE(h);
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesTheChildrenOnly) {
  GameObject* parent = GameObject::Create("P");
  GameObject* child = GameObject::CreateChild("C", *parent);
  auto* r = child->AddComponent<Labelled>("c");
  Frame(0.0f);
  calls.clear();
  parent->SetActive(false);
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_FALSE(r->isActiveAndEnabled());
  EXPECT_EQ(calls, (std::vector<std::string>{"c.OnDisable"}));
  parent->SetActive(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"c.OnDisable", "c.OnEnable"}));
}

TEST_F(LifecycleTest, FixedStepsFollowGameTimeWithACap) {
  GameObject::Create("A")->AddComponent<Labelled>("a");
  auto fixedCount = [] {
    int n = 0;
    for (const auto& c : calls) n += c == "a.FixedUpdate";
    return n;
  };
  Frame(0.0f);
  calls.clear();
  Frame(0.05f);  // two and a half steps of 0.02
  EXPECT_EQ(fixedCount(), 2);
  calls.clear();
  Frame(0.01f);  // the half left over completes a third
  EXPECT_EQ(fixedCount(), 1);
  calls.clear();
  Frame(5.0f);  // a long frame is cut to the maximum delta of 1/3 s
  EXPECT_EQ(fixedCount(), 16);
  calls.clear();
  Time::SetTimeScale(0.0f);
  Frame(0.1f);
  EXPECT_EQ(fixedCount(), 0);
}

TEST_F(LifecycleTest, ASystemMayBeAddedWhileTheSystemsRun) {
  struct Late : EngineSystem {
    int frames = 0;
    void EndFrame() override { ++frames; }
  };
  struct Adder : EngineSystem {
    void BeginFrame() override {
      if (!Engine::Current()->GetSystem<Late>()) Engine::Current()->AddSystem<Late>();
    }
  };
  engine->AddSystem<Adder>();
  for (int i = 0; i < 20; ++i) engine->AddSystem<EngineSystem>();  // enough to make the list grow
  Frames(2);
  ASSERT_NE(engine->GetSystem<Late>(), nullptr);
  EXPECT_EQ(engine->GetSystem<Late>()->frames, 2);
}

TEST_F(LifecycleTest, AFailingHookIsLoggedAndTheFrameGoesOn) {
  struct Faulty : Component {
    void Update() override { throw std::runtime_error("broken"); }
  };
  GameObject::Create("Bad")->AddComponent<Faulty>();
  GameObject::Create("Good")->AddComponent<Labelled>("good");
  Frame(0.0f);
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "Update on Bad: broken"));
  EXPECT_NE(std::find(calls.begin(), calls.end(), "good.Update"), calls.end());
}

TEST_F(LifecycleTest, HooksSkipComponentsWithoutThemAndSurviveDestructionMidWalk) {
  // "idle" overrides no per-frame hook; "a" destroys "b" (later in the walk)
  // at once and adds "c", which first updates on the next frame.
  GameObject::Create("Idle")->AddComponent<Component>();
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  auto* ra = a->AddComponent<Labelled>("a");
  b->AddComponent<Labelled>("b");
  Frame(0.0f);
  calls.clear();
  ra->onUpdate = [&](Recorder& self) {
    self.onUpdate = nullptr;
    Object::DestroyImmediate(b);
    self.gameObject()->AddComponent<Labelled>("c");
  };
  Frame(0.0f);
  Frame(0.0f);
  const std::vector<std::string> expected = {"a.Update",     "b.OnDisable",  "b.OnDestroy", "c.Awake",  "c.OnEnable",
                                             "a.LateUpdate", "a.Render",     "c.Start",     "a.Update", "c.Update",
                                             "a.LateUpdate", "c.LateUpdate", "a.Render",    "c.Render"};
  EXPECT_EQ(calls, expected);
}

TEST_F(LifecycleTest, WalksStayInOrderAsComponentsLeaveOverSeveralFrames) {
  // Gaps left in the walk lists (by idle components and by destruction)
  // are closed between frames; each later destruction must still find
  // its own entry.
  std::vector<GameObject*> objects;
  for (int i = 0; i < 6; ++i) {
    objects.push_back(GameObject::Create("O"));
    objects.back()->AddComponent<Component>();
    objects.back()->AddComponent<Labelled>(std::to_string(i));
  }
  auto updates = [&] {
    calls.clear();
    Frame(0.0f);
    std::vector<std::string> out;
    for (const std::string& c : calls)
      if (c.ends_with(".Update")) out.push_back(c.substr(0, c.size() - 7));
    return out;
  };
  EXPECT_EQ(updates(), (std::vector<std::string>{"0", "1", "2", "3", "4", "5"}));
  Object::DestroyImmediate(objects[1]);
  EXPECT_EQ(updates(), (std::vector<std::string>{"0", "2", "3", "4", "5"}));
  Object::DestroyImmediate(objects[4]);
  Object::Destroy(objects[0]);
  EXPECT_EQ(updates(), (std::vector<std::string>{"2", "3", "5"}));
  Object::DestroyImmediate(objects[5]);
  objects[2]->AddComponent<Labelled>("6");
  EXPECT_EQ(updates(), (std::vector<std::string>{"2", "3", "6"}));
  Object::DestroyImmediate(objects[3]);
  EXPECT_EQ(updates(), (std::vector<std::string>{"2", "6"}));
}
