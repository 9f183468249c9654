/*
 * Runs scene lookups, singletons, a notification adapter and a delayed trigger inside the engine
 * fixture. The tests create objects in the current scene, move time on with Frame or StepSeconds,
 * and then check handles, object counts or a counter raised by a listener. Loading another scene
 * drops what the old one held, which separates state bound to a scene from state that outlives it.
 * Components that act on being enabled are configured on an inactive object, which is activated
 * last.
 */
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneManager.h"
#include "foundation/events/ApplicationEvents.h"
#include "foundation/events/DependencyLocator.h"
#include "foundation/events/EventAggregator.h"
#include "foundation/events/NotificationEventAdapter.h"
#include "foundation/events/SingletonBehaviour.h"
#include "foundation/events/TriggerEventOnDelay.h"
#include "support/EngineFixture.h"

class LocatedService : public Component {};
// Derived from LocatedService so that a lookup by this class can be told apart from one by its
// base: an object holding a plain LocatedService must not answer it.
class LocatedSpecialService : public LocatedService {};

// Carries no GlobalAttribute, so an instance goes away with the scene it lives in.
class LocalSingleton : public SingletonBehaviour<LocalSingleton> {
 public:
  using SingletonBehaviour::This;
  static void DescribeType(Reflect::TypeBuilder<LocalSingleton>& t) { t.Base<Component>(); }
};
REGISTER_TYPE(LocalSingleton)

class GlobalSingleton : public SingletonBehaviour<GlobalSingleton> {
 public:
  using SingletonBehaviour::This;
  static void DescribeType(Reflect::TypeBuilder<GlobalSingleton>& t) {
    t.Base<Component>();
    // The one difference from LocalSingleton: with this attribute the instance stays alive across
    // LoadScene.
    t.Attribute(GlobalAttribute::Name);
  }
};
REGISTER_TYPE(GlobalSingleton)

namespace {

// Looks at root objects only, so an object parented under another is not counted.
int CountNamed(const std::string& name) {
  int n = 0;
  for (Scene* s : SceneManager::SearchOrder())
    for (GameObject* g : s->GetRootGameObjects())
      if (g->name() == name) ++n;
  return n;
}

class LocatorTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    SceneManager::RegisterScene("LocatorEmpty", [](Scene&) {});
    // Registering does not build the scene's objects in the current one: the first lookup below
    // still finds no LocatedService.
    SceneManager::RegisterScene("LocatorWithService",
                                [](Scene&) { GameObject::Create("Service")->AddComponent<LocatedService>(); });
    SceneManager::RegisterScene("LocatorWithSingleton",
                                [](Scene&) { GameObject::Create("Placed")->AddComponent<LocalSingleton>(); });
  }
};

}  // namespace

TEST_F(LocatorTest, LookupsAreCachedPerSceneAndClassMissesIncluded) {
  // The lookup fails, yet it leaves a DependencyLocator object in the scene, and the miss is
  // remembered.
  EXPECT_FALSE(DependencyLocator::Locate<LocatedService>().IsAssigned());
  EXPECT_EQ(CountNamed("DependencyLocator"), 1);
  GameObject::Create("Late")->AddComponent<LocatedService>();
  // A service exists by now, but the remembered miss still answers. Code that needs an object
  // created late must not look it up earlier in the same scene.
  EXPECT_FALSE(DependencyLocator::Locate<LocatedService>().IsAssigned());
  EXPECT_EQ(CountNamed("DependencyLocator"), 1);

  SceneManager::LoadScene("LocatorWithService");
  // The old locator went with its scene, and its stored miss too. A new one appears at the next
  // lookup, not at the load.
  EXPECT_EQ(CountNamed("DependencyLocator"), 0);
  Handle<LocatedService> found = DependencyLocator::Locate<LocatedService>();
  ASSERT_TRUE(found.IsAlive());
  EXPECT_EQ(CountNamed("DependencyLocator"), 1);
  EXPECT_FALSE(DependencyLocator::Locate<LocatedSpecialService>().IsAssigned());  // its own entry
  // A second candidate must not change an answer already given.
  GameObject::Create("Second")->AddComponent<LocatedService>();
  EXPECT_EQ(DependencyLocator::Locate<LocatedService>(), found);

  Object::Destroy(found->gameObject());
  Frame();
  // The entry is not looked up again after its object died: the handle is still assigned but no
  // longer alive, so callers have to test IsAlive.
  Handle<LocatedService> stale = DependencyLocator::Locate<LocatedService>();
  EXPECT_TRUE(stale.IsAssigned());
  EXPECT_FALSE(stale.IsAlive());
  Handle<LocatedService> answer;
  // TryLocate judges the same entry by whether its object lives, so a dead one counts as not
  // found.
  EXPECT_FALSE(DependencyLocator::TryLocate(answer));
}

TEST_F(LocatorTest, SingletonsAreMadeOnceAndDuplicatesRemoveThemselves) {
  // With no instance in the scene, This creates an object named after the class; the next call
  // returns that same one.
  Handle<LocalSingleton> made = LocalSingleton::This();
  ASSERT_TRUE(made.IsAlive());
  EXPECT_EQ(made->gameObject()->name(), "LocalSingleton");
  EXPECT_EQ(LocalSingleton::This(), made);
  GameObject* duplicate = GameObject::Create("Duplicate");
  duplicate->AddComponent<LocalSingleton>();
  Frame();
  // The whole object of the later instance is gone after a frame, not just its component, and the
  // first instance keeps its place.
  EXPECT_EQ(CountNamed("Duplicate"), 0);
  EXPECT_EQ(LocalSingleton::This(), made);

  Handle<GlobalSingleton> global = GlobalSingleton::This();
  SceneManager::LoadScene("LocatorEmpty");
  EXPECT_TRUE(global.IsAlive());
  // Made by This and then unloaded: never made again.
  EXPECT_FALSE(made.IsAlive());
  EXPECT_FALSE(LocalSingleton::This().IsAlive());
}

// The rule of making an instance once counts those made by This, not those a scene brings along.
TEST_F(LocatorTest, APlacedSingletonIsReplacedAfterItsSceneUnloads) {
  SceneManager::LoadScene("LocatorWithSingleton");
  Handle<LocalSingleton> placed = LocalSingleton::This();
  ASSERT_TRUE(placed.IsAlive());
  EXPECT_EQ(placed->gameObject()->name(), "Placed");
  SceneManager::LoadScene("LocatorEmpty");
  // The first instance was found rather than made, so This may still make one here. In the test
  // above it had already done so, and the same call gave a dead handle.
  Handle<LocalSingleton> made = LocalSingleton::This();
  ASSERT_TRUE(made.IsAlive());
  EXPECT_EQ(made->gameObject()->name(), "LocalSingleton");
}

namespace {

// The object stays inactive until name, mode and listener are set, so the adapter is first enabled
// with all of them in place. The listener keeps a reference to `raised`, which must outlive every
// later publication.
NotificationEventAdapter* MakeAdapter(const std::string& eventName, NotificationEventAdapter::ApplyChanges when,
                                      int& raised) {
  GameObject* g = GameObject::Create("Adapter");
  g->SetActive(false);
  auto* adapter = g->AddComponent<NotificationEventAdapter>();
  adapter->notificationEvent = eventName;
  adapter->applyChanges = when;
  adapter->event.AddListener([&raised] { ++raised; });
  g->SetActive(true);
  return adapter;
}

}  // namespace

TEST_F(LocatorTest, NotificationAdapterRaisesItsEventWhenThePublicationAsks) {
  using Apply = NotificationEventAdapter::ApplyChanges;
  int unknown = 0;
  auto* lost = MakeAdapter("NoSuchEvent", Apply::Immediately, unknown);
  EXPECT_TRUE(log->Contains(LogLevel::Error,
                            "[NotificationEventAdapter] Could not find type 'NoSuchEvent'. Did you "
                            "rename or move the event class?"));
  // Each enabling looks the name up again, so the error is logged once at activation and once
  // here, two in all.
  lost->SetEnabled(false);
  lost->SetEnabled(true);
  EXPECT_EQ(log->Count(LogLevel::Error), 2);

  int now = 0, later = 0;
  bool payloadLoggedFirst = false;
  auto* immediate = MakeAdapter("GameOverEvent", Apply::Immediately, now);
  // Checked from inside the event, because after Publish returns the order of log line and event
  // could no longer be told.
  immediate->event.AddListener(
      [&] { payloadLoggedFirst = log->Contains(LogLevel::Info, "[NotificationEventAdapter] Received payload: Win"); });
  MakeAdapter("SafeAreaEvent", Apply::NextFrame, later);

  GlobalEventAggregator::GetEvent<GameOverEvent>().Publish(GameEndType::Win);
  EXPECT_EQ(now, 1);
  EXPECT_TRUE(payloadLoggedFirst);

  // Publications waiting for the next frame are not merged: two of them leave `later` at 0 and
  // then raise it to 2 in one frame.
  GlobalEventAggregator::GetEvent<SafeAreaEvent>().Publish();
  GlobalEventAggregator::GetEvent<SafeAreaEvent>().Publish();
  EXPECT_EQ(later, 0);
  Frame();
  EXPECT_EQ(later, 2);
  EXPECT_EQ(unknown, 0);

  // A disabled adapter no longer hears the publication, so `now` stays at 1.
  immediate->SetEnabled(false);
  GlobalEventAggregator::GetEvent<GameOverEvent>().Publish(GameEndType::Lose);
  EXPECT_EQ(now, 1);
}

TEST_F(LocatorTest, DelayedTriggerRestartsOnInvokeAndStandsStillWhenPaused) {
  GameObject* g = GameObject::Create("Delay");
  g->SetActive(false);
  auto* delayed = g->AddComponent<TriggerEventOnDelay>();
  delayed->mode = TriggerEventOnDelay::Mode::Manual;
  delayed->delay = 2.0f;
  int raised = 0;
  const Reflect::FieldInfo* trigger = Reflect::TypeOf<TriggerEventOnDelay>().FindField("trigger");
  // The field is reached by name and raw address, so the cast is right only while `trigger` is a
  // SceneEvent.
  static_cast<SceneEvent*>(trigger->address(delayed))->AddListener([&] { ++raised; });
  g->SetActive(true);

  // A quarter is exact in binary, so the summed steps carry no rounding error near the 2 second
  // limit.
  const float dt = 0.25f;
  delayed->Invoke();
  engine->StepSeconds(1.0f, dt);
  // Invoke during a running delay starts it over. At the first check 2.75 s have passed since the
  // first call but 1.75 s since this one, so nothing is raised; another 0.5 s makes 2.25 s and
  // raises once.
  delayed->Invoke();
  engine->StepSeconds(1.75f, dt);
  EXPECT_EQ(raised, 0);
  engine->StepSeconds(0.5f, dt);
  EXPECT_EQ(raised, 1);
  engine->StepSeconds(3.0f, dt);
  EXPECT_EQ(raised, 1);

  delayed->Invoke();
  engine->StepSeconds(1.0f, dt);
  // Reset drops the pending delay: 1 s before it and 3 s after it raise nothing.
  delayed->Reset();
  engine->StepSeconds(3.0f, dt);
  EXPECT_EQ(raised, 1);

  // The delay counts scaled time, so 3 s at scale 0 add nothing. It is kept, not cancelled, and
  // runs out within the 2.5 s after the scale returns to 1.
  Time::SetTimeScale(0.0f);
  delayed->Invoke();
  engine->StepSeconds(3.0f, dt);
  EXPECT_EQ(raised, 1);
  Time::SetTimeScale(1.0f);
  engine->StepSeconds(2.5f, dt);
  EXPECT_EQ(raised, 2);

  // WhenEnabled starts over at each enabling.
  delayed->mode = TriggerEventOnDelay::Mode::WhenEnabled;
  delayed->SetEnabled(false);
  delayed->SetEnabled(true);
  engine->StepSeconds(1.0f, dt);
  // The second of the first enabling is lost: 1.75 s after the new one is still short of 2, and
  // 2.25 s is past it.
  delayed->SetEnabled(false);
  delayed->SetEnabled(true);
  engine->StepSeconds(1.75f, dt);
  EXPECT_EQ(raised, 2);
  engine->StepSeconds(0.5f, dt);
  EXPECT_EQ(raised, 3);
}
