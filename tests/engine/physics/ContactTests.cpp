#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/physics/Collision.h"
#include "engine/scene/Templates.h"

namespace {

std::vector<std::string> heard;

// Logs every contact and trigger callback as "<label>.<hook>(<other>)".
class Listener : public Component {
 public:
  explicit Listener(std::string l = "") : label(std::move(l)) {}
  std::string label;
  std::function<void(Collider&)> onTriggerEnter;
  std::function<void(const Collision&)> onCollisionEnter;
  Collision lastEnter;

 protected:
  void OnTriggerEnter(Collider& other) override {
    heard.push_back(label + ".TriggerEnter(" + other.name() + ")");
    if (onTriggerEnter) onTriggerEnter(other);
  }
  void OnTriggerStay(Collider& other) override { heard.push_back(label + ".TriggerStay(" + other.name() + ")"); }
  void OnTriggerExit(Collider& other) override { heard.push_back(label + ".TriggerExit(" + other.name() + ")"); }
  void OnCollisionEnter(const Collision& c) override {
    heard.push_back(label + ".CollisionEnter(" + c.collider->name() + ")");
    lastEnter = c;
    if (onCollisionEnter) onCollisionEnter(c);
  }
  void OnCollisionStay(const Collision& c) override {
    heard.push_back(label + ".CollisionStay(" + c.collider->name() + ")");
  }
  void OnCollisionExit(const Collision& c) override {
    heard.push_back(label + ".CollisionExit(" + c.collider->name() + ")");
  }
};

class ContactTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    heard.clear();
  }
  GameObject* Zone(const Vector3& position, const char* name) {
    GameObject* g = Box(position, {2, 2, 2}, false, name);
    g->GetComponent<Collider>()->SetTrigger(true);
    g->AddComponent<Listener>(name);
    return g;
  }
  // A weightless kinematic ball that the test moves by hand.
  Rigidbody* Mover(const Vector3& position) {
    GameObject* g = Ball(position, 0.25f, true, "mover");
    auto* rb = g->GetComponent<Rigidbody>();
    rb->SetIsKinematic(true);
    return rb;
  }
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(heard);
    return out;
  }
};

using Lines = std::vector<std::string>;

}  // namespace

TEST_F(ContactTest, TriggersReportEnterStayAndExitOnceEachInOrder) {
  // Two zones side by side (x -1..1 and 1..3); the mover jumps from the first
  // straight into the second.
  Zone({0, 0, 0}, "A");
  Zone({2, 0, 0}, "B");
  Rigidbody* mover = Mover({-5, 0, 0});
  Steps(1);
  EXPECT_EQ(Take(), Lines{});
  mover->MovePosition({-0.5f, 0, 0});
  Steps(1);
  EXPECT_EQ(Take(), Lines{"A.TriggerEnter(mover)"});
  Steps(2);
  EXPECT_EQ(Take(), (Lines{"A.TriggerStay(mover)", "A.TriggerStay(mover)"}));
  mover->MovePosition({2.5f, 0, 0});
  Steps(1);
  EXPECT_EQ(Take(), (Lines{"A.TriggerExit(mover)", "B.TriggerEnter(mover)"}));
  mover->MovePosition({9, 0, 0});
  Steps(1);
  EXPECT_EQ(Take(), Lines{"B.TriggerExit(mover)"});
  Steps(2);
  EXPECT_EQ(Take(), Lines{});
}

TEST_F(ContactTest, AMovingTriggerFindsWhatIsWhereItArrives) {
  // A kinematic funnel (a trigger on a body) swept onto a static house.
  GameObject* house = Box({10, 0, 0}, Vector3::one(), false, "house");
  house->AddComponent<Listener>("house");
  GameObject* funnel = Ball({0, 0, 0}, 1.0f, true, "funnel");
  funnel->GetComponent<Collider>()->SetTrigger(true);
  funnel->AddComponent<Listener>("funnel");
  auto* rb = funnel->GetComponent<Rigidbody>();
  rb->SetIsKinematic(true);
  Steps(1);
  rb->MovePosition({9.5f, 0, 0});
  Steps(1);
  EXPECT_EQ(Take(), (Lines{"house.TriggerEnter(funnel)", "funnel.TriggerEnter(house)"}));
}

TEST_F(ContactTest, CollisionsReachBothSidesAndTheBodyObject) {
  GameObject* floor = Floor();
  floor->AddComponent<Listener>("floor");
  // The ball's collider sits on a child of the body's object.
  GameObject* ball = GameObject::Create("ballBody");
  ball->transform().SetPosition({0, 2, 0});
  ball->AddComponent<Rigidbody>();
  ball->AddComponent<Listener>("body");
  GameObject* shell = GameObject::CreateChild("shell", *ball);
  shell->AddComponent<SphereCollider>();
  shell->AddComponent<Listener>("shell");
  Steps(60);
  Lines got = Take();
  ASSERT_GE(got.size(), 3u);
  EXPECT_EQ(got[0], "floor.CollisionEnter(shell)");
  EXPECT_EQ(got[1], "shell.CollisionEnter(Floor)");
  EXPECT_EQ(got[2], "body.CollisionEnter(Floor)");

  const Collision& seenByFloor = floor->GetComponent<Listener>()->lastEnter;
  EXPECT_EQ(seenByFloor.rigidbody, ball->GetComponent<Rigidbody>());
  EXPECT_EQ(seenByFloor.gameObject, ball);
  ASSERT_GT(seenByFloor.contactCount(), 0);
  EXPECT_NEAR(seenByFloor.GetContact(0).normal.y, -1.0f, 1e-3f);  // from the ball towards the floor
  EXPECT_NEAR(seenByFloor.GetContact(0).point.y, 0.0f, 0.05f);
  const Collision& seenByBall = ball->GetComponent<Listener>()->lastEnter;
  EXPECT_NEAR(seenByBall.GetContact(0).normal.y, 1.0f, 1e-3f);
  EXPECT_GT(seenByBall.relativeVelocity.y, 3.0f);  // the floor rushes up at the falling ball
  EXPECT_GT(seenByBall.impulse.y, 0.0f);
  EXPECT_EQ(seenByBall.rigidbody, nullptr);
  EXPECT_EQ(seenByBall.GetContact(0).thisCollider, shell->GetComponent<Collider>());

  // Resting on the floor it stays in contact; lifted off, it leaves.
  Take();
  Steps(1);
  EXPECT_EQ(Take(), (Lines{"floor.CollisionStay(shell)", "shell.CollisionStay(Floor)", "body.CollisionStay(Floor)"}));
  ball->transform().SetPosition({0, 5, 0});
  Steps(1);
  EXPECT_EQ(Take(), (Lines{"floor.CollisionExit(shell)", "shell.CollisionExit(Floor)", "body.CollisionExit(Floor)"}));
}

TEST_F(ContactTest, ColliderDestroyedInACallbackGetsNoMoreCallbacks) {
  // The zone's first listener destroys what enters at once; its second
  // listener and the entering side hear nothing more of it.
  GameObject* zone = Zone({0, 0, 0}, "zone");
  zone->AddComponent<Listener>("second");
  zone->GetComponent<Listener>()->onTriggerEnter = [](Collider& other) {
    Object::DestroyImmediate(other.gameObject());
  };
  Rigidbody* doomed = Mover({-5, 0, 0});
  doomed->gameObject()->AddComponent<Listener>("doomed");
  Steps(1);
  doomed->MovePosition({0, 0, 0});
  Steps(1);
  EXPECT_EQ(Take(), Lines{"zone.TriggerEnter(mover)"});
  Steps(2);
  EXPECT_EQ(Take(), Lines{});

  // A deferred destroy skips the rest just the same, and no exit follows.
  zone->GetComponent<Listener>()->onTriggerEnter = [](Collider& other) { Object::Destroy(&other); };
  Rigidbody* next = Mover({-5, 0, 0});
  next->gameObject()->AddComponent<Listener>("next");
  Steps(1);
  next->MovePosition({0, 0, 0});
  Steps(1);
  EXPECT_EQ(Take(), Lines{"zone.TriggerEnter(mover)"});
  next->MovePosition({9, 0, 0});
  Steps(2);
  EXPECT_EQ(Take(), Lines{});

  // A listener switching its own trigger off ends that pair quietly too.
  zone->GetComponent<Listener>()->onTriggerEnter = [zone](Collider&) {
    zone->GetComponent<Collider>()->SetEnabled(false);
  };
  Rigidbody* third = Mover({0, 0, 0});
  Steps(3);
  EXPECT_EQ(Take(), Lines{"zone.TriggerEnter(mover)"});
  (void)third;
}

TEST_F(ContactTest, IgnoredLayersNeitherCollideNorReport) {
  Physics::IgnoreLayerCollision(8, 9);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
  GameObject* floor = Floor();
  floor->SetLayer(8);
  floor->AddComponent<Listener>("floor");
  GameObject* ghost = Ball({0, 1, 0}, 0.5f, true, "ghost");
  ghost->SetLayer(9);
  GameObject* solid = Ball({3, 1, 0}, 0.5f, true, "solid");
  Steps(60);
  EXPECT_LT(ghost->transform().position().y, -1.0f);
  EXPECT_NEAR(solid->transform().position().y, 0.5f, 0.02f);
  for (const std::string& line : Take()) EXPECT_EQ(line.find("ghost"), std::string::npos) << line;

  // Changing a layer at run time takes effect at the next step.
  Physics::IgnoreLayerCollision(8, 9, false);
  ghost->transform().SetPosition({0, 1, 0});
  ghost->GetComponent<Rigidbody>()->SetVelocity(Vector3::zero());
  Steps(60);
  EXPECT_NEAR(ghost->transform().position().y, 0.5f, 0.02f);
  solid->SetLayer(9);
  Physics::IgnoreLayerCollision(8, 9);
  Steps(30);
  EXPECT_LT(solid->transform().position().y, 0.0f);
}

TEST_F(ContactTest, StaticCollidersDoNotTriggerEachOther) {
  Zone({0, 0, 0}, "zone");
  Box({0.5f, 0, 0}, Vector3::one(), false, "wall");
  Steps(3);
  EXPECT_EQ(Take(), Lines{});
}

TEST_F(ContactTest, AListenerAddedDuringAContactHearsItStayAndEnd) {
  // Nobody listens while the mover enters the zone; the pair is still kept,
  // so a listener that comes later hears the contact go on, then end.
  GameObject* zone = Box({0, 0, 0}, {2, 2, 2}, false, "zone");
  zone->GetComponent<Collider>()->SetTrigger(true);
  Rigidbody* mover = Mover({-5, 0, 0});
  Steps(1);
  mover->MovePosition({0, 0, 0});
  Steps(2);
  EXPECT_EQ(Take(), Lines{});
  zone->AddComponent<Listener>("late");
  Steps(1);
  EXPECT_EQ(Take(), Lines{"late.TriggerStay(mover)"});
  mover->MovePosition({9, 0, 0});
  Steps(1);
  EXPECT_EQ(Take(), Lines{"late.TriggerExit(mover)"});
}

TEST_F(ContactTest, ALateListenerOnTheBodyOfARestingBallHearsItLeaveButNoEnter) {
  // Nobody listens while the ball lands and falls asleep on the floor; a
  // listener then put on the body's object (its collider is on a child)
  // hears the contact end when the ball is lifted, and no new beginning.
  Floor();
  GameObject* ball = GameObject::Create("ballBody");
  ball->transform().SetPosition({0, 0.6f, 0});
  auto* rb = ball->AddComponent<Rigidbody>();
  GameObject::CreateChild("shell", *ball)->AddComponent<SphereCollider>();
  Steps(200);
  ASSERT_TRUE(rb->IsSleeping());
  ball->AddComponent<Listener>("late");
  Steps(2);
  EXPECT_EQ(Take(), Lines{}) << "a pair at rest stays quietly";
  ball->transform().SetPosition({0, 5, 0});
  Steps(1);
  EXPECT_EQ(Take(), Lines{"late.CollisionExit(Floor)"});
}

namespace {
struct Quiet : Component {};
struct Hit : Component {
 protected:
  void OnCollisionStay(const Collision&) override {}
};
struct HitToo : Hit {};
struct Zoned : Component {
  void OnTriggerExit(Collider&) override {}
};
}  // namespace

TEST_F(ContactTest, ComponentsAreMadeKnowingWhichContactHooksTheirClassDeclares) {
  static_assert(ComponentCallbacks::DeclaredContactHooks<Quiet>() == 0);
  static_assert(ComponentCallbacks::DeclaredContactHooks<Hit>() == ComponentCallbacks::kCollisionStay);
  static_assert(ComponentCallbacks::DeclaredContactHooks<HitToo>() == ComponentCallbacks::kCollisionStay);
  static_assert(ComponentCallbacks::DeclaredContactHooks<Zoned>() == ComponentCallbacks::kTriggerExit);
  static_assert(ComponentCallbacks::DeclaredContactHooks<Listener>() ==
                (ComponentCallbacks::kCollisionHooks | ComponentCallbacks::kTriggerHooks));
  GameObject* g = GameObject::Create("g");
  EXPECT_EQ(ComponentCallbacks::ContactHooks(*g->AddComponent<Quiet>()), 0);
  EXPECT_EQ(ComponentCallbacks::ContactHooks(*g->AddComponent<BoxCollider>()), 0);
  EXPECT_EQ(ComponentCallbacks::ContactHooks(*g->AddComponent<HitToo>()), ComponentCallbacks::kCollisionStay);
  GameObject* copy = Instantiate(*g);
  EXPECT_EQ(ComponentCallbacks::ContactHooks(*copy->GetComponent<Quiet>()), 0);
  EXPECT_EQ(ComponentCallbacks::ContactHooks(*copy->GetComponent<HitToo>()), ComponentCallbacks::kCollisionStay);
}
