/*
 * Tests helpers that search and change the scene: child lookup, active children, adding and
 * removing components, copying templates, delayed actions and transform setters. Objects are built
 * under the engine fixture. Destruction and delayed actions take effect as frames pass, so the
 * tests call Frame or Frames between a request and the check of its result.
 */
#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "foundation/rules/GameExtensions.h"
#include "foundation/util/DebugHelpers.h"
#include "foundation/util/Extensions.h"
#include "foundation/util/Helpers.h"
#include "support/EngineFixture.h"

namespace {
// The two types are empty; the tests only need to tell one component type from another.
struct Marker : Component {};
struct Other : Component {};

// Starts a routine from a component so the engine drives it.
struct Runner : Component {};
}  // namespace

// Gives these tests a suite name of their own over the shared engine fixture.
class SceneExtensions : public EngineTest {};

TEST_F(SceneExtensions, HierarchySearch) {
  GameObject* root = GameObject::Create("Root");
  GameObject* a = GameObject::CreateChild("Alpha", *root);
  GameObject* b = GameObject::CreateChild("Beta", *root);
  GameObject* deep = GameObject::CreateChild("alphaDeep", *a);
  GameObject* shallow = GameObject::CreateChild("AlphaTwo", *b);
  // Makes the active counts below differ from the full child count. The search by name still has
  // to find AlphaTwo beneath this inactive object.
  b->SetActive(false);

  EXPECT_EQ(Extensions::FindChildByName(root->transform(), "roo"), &root->transform()) << "the parent itself first";
  // Matching ignores case and accepts part of a name. Three names contain this text, and the
  // direct child is met first.
  EXPECT_EQ(Extensions::FindChildByName(root->transform(), "ALPHA"), &a->transform());
  EXPECT_EQ(Extensions::FindChildByName(a->transform(), "deep"), &deep->transform());
  EXPECT_EQ(Extensions::FindChildByName(root->transform(), "two"), &shallow->transform()) << "breadth first";
  EXPECT_EQ(Extensions::FindChildByName(root->transform(), "gamma"), nullptr);

  EXPECT_TRUE(Extensions::HasParent(deep->transform(), root->transform()));
  // An object does not count as its own parent.
  EXPECT_FALSE(Extensions::HasParent(root->transform(), root->transform()));
  // The last argument chooses between direct children only and the whole subtree.
  EXPECT_FALSE(Extensions::HasChild(root->transform(), deep->transform(), false));
  EXPECT_TRUE(Extensions::HasChild(root->transform(), deep->transform(), true));

  EXPECT_EQ(Extensions::GetActiveChildCount(root->transform()), 1);
  EXPECT_EQ(Extensions::GetActiveChildren(root->transform()), (std::vector<Transform*>{&a->transform()}));
  Transform* child = nullptr;
  EXPECT_TRUE(Extensions::TryGetChild(root->transform(), 1, child));
  EXPECT_EQ(child, &b->transform());
  // An index past the end also clears the output, which still held the pointer from the call
  // above.
  EXPECT_FALSE(Extensions::TryGetChild(root->transform(), 2, child));
  EXPECT_EQ(child, nullptr);

  GameExtensions::SetActive({a, b}, true);
  EXPECT_EQ(Extensions::GetActiveChildCount(root->transform()), 2);

  Extensions::DestroyChildren(root->transform());
  EXPECT_EQ(root->transform().childCount(), 2) << "deferred to the end of the frame";
  Frame();
  EXPECT_EQ(root->transform().childCount(), 0);
}

TEST_F(SceneExtensions, ComponentsAndCopies) {
  GameObject* host = GameObject::Create("Host");
  Marker* marker = host->AddComponent<Marker>();
  EXPECT_FALSE(Extensions::HasComponent<Other>(*marker));
  Other* other = Extensions::GetOrAddComponent<Other>(*marker);
  // A second call returns the existing component instead of adding another.
  EXPECT_EQ(Extensions::GetOrAddComponent<Other>(*marker), other);
  Marker* found = nullptr;
  EXPECT_TRUE(Helpers::TryFindObjectOfType(found));
  EXPECT_EQ(found, marker);
  Extensions::RemoveComponent<Other>(*marker);
  // Runs a frame so that a removal deferred to its end is complete before the check.
  Frame();
  EXPECT_FALSE(Extensions::HasComponent<Other>(*marker));

  GameObject& bare = Templates::CreateEmpty("Bare");
  // Compared after the failed call to prove that no partly made copy stays alive.
  size_t before = ObjectTable::LiveCount();
  try {
    Extensions::Instantiate<Marker>(bare);
    FAIL() << "a template without the component must not be copied";
  } catch (const MissingComponentError& e) {
    std::string message = e.what();
    EXPECT_NE(message.find("Bare"), std::string::npos);
    // The message names the template before the missing component.
    EXPECT_LT(message.find("Bare"), message.find("Marker"));
  }
  EXPECT_EQ(ObjectTable::LiveCount(), before);

  GameObject& withMarker = Templates::CreateEmpty("WithMarker");
  withMarker.AddComponent<Marker>();
  withMarker.transform().SetLocalPosition({1, 0, 0});
  Marker* copy = Extensions::Instantiate<Marker>(withMarker);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->gameObject(), &withMarker);

  GameObject* parent = GameObject::Create("Parent");
  parent->transform().SetPosition({10, 0, 0});
  // The last argument says whether the position is in world space. True puts the copy at x = 5
  // although the parent is at 10; false makes 5 relative to the parent, giving 15 below.
  Marker* kept =
      Extensions::InstantiateChild<Marker>(parent->transform(), withMarker, {5, 0, 0}, Quaternion::identity(), true);
  EXPECT_EQ(kept->transform().parent(), &parent->transform());
  EXPECT_NEAR(kept->transform().position().x, 5, 1e-5f);
  Marker* local =
      Extensions::InstantiateChild<Marker>(parent->transform(), withMarker, {5, 0, 0}, Quaternion::identity(), false);
  EXPECT_NEAR(local->transform().position().x, 15, 1e-5f);
}

TEST_F(SceneExtensions, DelayedActionRunsOnceAfterItsWait) {
  Runner* runner = GameObject::Create("Runner")->AddComponent<Runner>();
  int gameTimeCalls = 0, endOfFrameCalls = 0;
  runner->StartRoutine(DebugHelpers::DelayedActionSequence([&] { ++gameTimeCalls; }, 0.5f, false));
  // Even a zero delay does not run inside StartRoutine; the action waits for the next frame.
  runner->StartRoutine(DebugHelpers::DelayedActionSequence([&] { ++endOfFrameCalls; }, 0.0f, false));
  EXPECT_EQ(endOfFrameCalls, 0);
  Frame(0.1f);
  EXPECT_EQ(endOfFrameCalls, 1);
  EXPECT_EQ(gameTimeCalls, 0);
  // The total is now 1.1 seconds, well past the wait of 0.5, so a count of one also shows that the
  // action does not repeat.
  Frames(10, 0.1f);
  EXPECT_EQ(gameTimeCalls, 1);
  EXPECT_EQ(endOfFrameCalls, 1);
}

TEST_F(SceneExtensions, TransformComponentSetters) {
  Transform& t = GameObject::Create("T")->transform();
  t.SetLocalPosition({1, 2, 3});
  Extensions::SetPosition(t, Axis::Y, 9);
  // A value that is no axis is ignored, so the 100 appears nowhere.
  Extensions::SetPosition(t, static_cast<Axis>(7), 100);
  EXPECT_EQ(t.localPosition(), Vector3(1, 9, 3));
  Extensions::SetScale(t, Axis::Z, 4);
  EXPECT_EQ(t.localScale(), Vector3(1, 1, 4));
  Extensions::SetRotationY(t, 90);
  EXPECT_NEAR(t.localEulerAngles().y, 90, 1e-3f);
}
