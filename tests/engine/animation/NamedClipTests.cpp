// The named-clip animation: play, cross-fade and blend by weight and layer,
// per-clip speed, events, and colliders moved by clips meeting the world in
// the physics steps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../physics/PhysicsFixture.h"
#include "engine/animation/Animation.h"
#include "engine/physics/Collision.h"
#include "engine/reflect/TypeBuilder.h"

namespace {

class ClipReceiver : public Component {
 public:
  float level = 0.0f;
  // A list and not just the last string, so that tests see the order of events and any repeats.
  std::vector<std::string> said;
  void Say(const std::string& s) { said.push_back(s); }
  static void DescribeType(Reflect::TypeBuilder<ClipReceiver>& t) {
    t.Base<Component>();
    t.Field("level", &ClipReceiver::level);
    t.Method("Say", &ClipReceiver::Say);
  }
};

// Sits on the object with the Rigidbody and notes the names of what it hits, including hits by a
// collider on a child.
class Touches : public Component {
 public:
  std::vector<std::string> entered;

 protected:
  void OnCollisionEnter(const Collision& c) override { entered.push_back(c.collider->name()); }
};

// Packs a path, a component type and a property with the curve that drives them; an empty path
// means the object playing the clip.
AnimationCurveBinding Curve(const char* path, const char* type, const char* property, AnimationCurve curve) {
  AnimationCurveBinding b;
  b.binding = {path, type, property};
  b.curve = std::move(curve);
  return b;
}

// A clip that holds `level` at one value for a second.
AnimationState Hold(const char* name, float value, int layer = 0, bool loop = true) {
  AnimationState s;
  s.name = name;
  s.layer = layer;
  // With a constant curve the time within the clip does not matter, so `level` shows nothing but
  // the blend weights.
  s.clip.length = 1.0f;
  s.clip.loop = loop;
  s.clip.curves.push_back(Curve("", "ClipReceiver", "level", AnimationCurve::Constant(0, 1, value)));
  return s;
}

// Puts a receiver and an Animation on one host. The tests assign their own clips, and the level of
// 7 is what the property must return to when no clip holds it.
class NamedClipTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    host = GameObject::Create("Host");
    receiver = host->AddComponent<ClipReceiver>();
    receiver->level = 7.0f;  // the value before anything plays
    animation = host->AddComponent<Animation>();
  }
  GameObject* host = nullptr;
  ClipReceiver* receiver = nullptr;
  Animation* animation = nullptr;
};

}  // namespace

REGISTER_TYPE(ClipReceiver)

TEST_F(NamedClipTest, PlayRunsAClipAtItsSpeedFiresItsEventsAndStopsAtItsEnd) {
  AnimationState ramp;
  ramp.name = "ramp";
  ramp.clip.length = 1.0f;
  ramp.clip.curves.push_back(Curve("", "ClipReceiver", "level", AnimationCurve::Linear(0, 0, 1, 10)));
  // The events lie at the very start, the middle and the very end, to cover both limits of the
  // clip.
  ramp.clip.events = {{0.0f, "Say", AnimationEventArgument::String, 0, 0, "start"},
                      {0.5f, "Say", AnimationEventArgument::String, 0, 0, "middle"},
                      {1.0f, "Say", AnimationEventArgument::String, 0, 0, "end"}};
  // The list holds its own copy of `ramp`, so the speed is changed through GetClip below; changing
  // the local would have no effect.
  animation->clips = {Hold("idle", 1.0f), ramp};
  EXPECT_TRUE(animation->HasClip("ramp"));
  EXPECT_FALSE(animation->HasClip("walk"));
  ASSERT_NE(animation->GetClip("ramp"), nullptr);
  animation->GetClip("ramp")->speed = 2.0f;

  ASSERT_TRUE(animation->Play("idle"));
  animation->Advance(0.1f);
  EXPECT_FLOAT_EQ(receiver->level, 1.0f);
  ASSERT_TRUE(animation->Play("ramp"));  // stops the idle
  EXPECT_FALSE(animation->IsPlaying("idle"));
  animation->Advance(0.1f);  // at twice the speed: 0.2 s into the clip
  EXPECT_NEAR(receiver->level, 2.0f, 1e-4f);
  EXPECT_EQ(receiver->said, (std::vector<std::string>{"start"}));
  // 0.2 s at double speed moves the clip from 0.2 to 0.6 s, over the event at 0.5.
  animation->Advance(0.2f);
  EXPECT_NEAR(receiver->level, 6.0f, 1e-4f);
  EXPECT_EQ(receiver->said, (std::vector<std::string>{"start", "middle"}));
  // 0.6 + 0.6 = 1.2 s is cut to the length of 1 s; the event lying exactly there is still called,
  // once.
  animation->Advance(0.3f);  // past the end: the last frame, then it stops
  EXPECT_FLOAT_EQ(receiver->level, 10.0f);
  EXPECT_EQ(receiver->said, (std::vector<std::string>{"start", "middle", "end"}));
  EXPECT_FALSE(animation->IsPlaying("ramp"));
  EXPECT_FALSE(animation->isPlaying());
  // Nothing plays: the property is back to what it was before.
  animation->Advance(0.1f);
  EXPECT_FLOAT_EQ(receiver->level, 7.0f);

  // Empties the log first, so the warning found can only come from this Play.
  log->Clear();
  EXPECT_FALSE(animation->Play("walk"));
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Warning, "animation of Host has no clip walk"));
}

TEST_F(NamedClipTest, ACrossFadeMovesTheWeightsLinearlyAndStopsWhatFadedOut) {
  // With values 0 and 10 the level is ten times the weight of `run`, so the weights can be read
  // from the property as well.
  animation->clips = {Hold("idle", 0.0f), Hold("run", 10.0f)};
  animation->Play("idle");
  animation->CrossFade("run", 0.4f);
  struct Step {
    float dt, idle, run, level;
  };
  // A step is a quarter of the 0.4 s fade: `run` gains 0.25 and `idle` loses the same, and the sum
  // stays 1.
  const Step steps[] = {{0.1f, 0.75f, 0.25f, 2.5f}, {0.1f, 0.5f, 0.5f, 5.0f}, {0.1f, 0.25f, 0.75f, 7.5f}};
  for (const Step& s : steps) {
    animation->Advance(s.dt);
    EXPECT_NEAR(animation->GetClip("idle")->weight, s.idle, 1e-4f);
    EXPECT_NEAR(animation->GetClip("run")->weight, s.run, 1e-4f);
    EXPECT_NEAR(receiver->level, s.level, 1e-3f);
  }
  // The fourth step completes the fade. A clip faded out to 0 is stopped, not left playing without
  // effect.
  animation->Advance(0.1f);
  EXPECT_FALSE(animation->IsPlaying("idle"));
  EXPECT_TRUE(animation->IsPlaying("run"));
  EXPECT_NEAR(animation->GetClip("run")->weight, 1.0f, 1e-5f);
  EXPECT_NEAR(receiver->level, 10.0f, 1e-4f);
}

TEST_F(NamedClipTest, BlendMixesByWeightWithinALayerAndAHigherLayerTakesItsShareFirst) {
  // `hit` lies on layer 1 and does not loop. It plays for 0.5 s in the cases below, less than its
  // length of 1 s, so it does not end by itself.
  animation->clips = {Hold("idle", 0.0f), Hold("wave", 4.0f), Hold("hit", 20.0f, 1, false)};
  animation->Play("idle");
  struct Case {
    const char* name;
    float target, fade, dt;
    float level;
  };
  // (1 × 0 + 0.5 × 4) / 1.5 = 1.333. Weights that add up to more than 1 are divided by their sum.
  const float below = 0.5f * 4.0f / 1.5f;  // 1 and 0.5 of one layer: scaled down to 1 in sum
  // The cases build on each other and must keep their order. In the second, `hit` is 0.1 s into a
  // 0.2 s fade: it takes half, 10, and the layer below fills the other half with 0.667.
  const Case cases[] = {
      {"wave", 0.5f, 0.0f, 0.1f, below},
      {"hit", 1.0f, 0.2f, 0.1f, 0.5f * 20.0f + 0.5f * below},  // half way in, above the layer below
      {"hit", 1.0f, 0.2f, 0.3f, 20.0f},                        // all of it: nothing of the layer below
      {"hit", 0.0f, 0.0f, 0.1f, below},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.level));
    animation->Blend(c.name, c.target, c.fade);
    animation->Advance(c.dt);
    EXPECT_NEAR(receiver->level, c.level, 1e-3f);
  }
  EXPECT_FALSE(animation->IsPlaying("hit"));  // blended to 0: stopped
  EXPECT_TRUE(animation->IsPlaying("wave"));
  // A weight below 1 in all leaves the rest to the value from before.
  animation->Stop();
  // `idle` was stopped with the rest, so `wave` is alone with a quarter: 0.25 × 4 + 0.75 × 7 =
  // 6.25. A fade of 0 sets the weight at once.
  animation->Blend("wave", 0.25f, 0.0f);
  animation->Advance(0.1f);
  EXPECT_NEAR(receiver->level, 0.25f * 4.0f + 0.75f * 7.0f, 1e-4f);
}

TEST_F(NamedClipTest, AChildColliderSwungByAClipTouchesAnotherBodyInThePhysicsStep) {
  // The contact has to be reported whether the clip moves part of a kinematic body or of a dynamic
  // one.
  for (bool kinematic : {true, false}) {
    SCOPED_TRACE(kinematic ? "kinematic" : "dynamic");
    // A weightless body with a fist on a child, and a resting box ahead of it.
    GameObject* body = GameObject::Create("Body");
    auto* rb = body->AddComponent<Rigidbody>();
    rb->SetIsKinematic(kinematic);
    rb->SetUseGravity(false);
    body->AddComponent<BoxCollider>()->SetSize({1, 1, 1});
    auto* touches = body->AddComponent<Touches>();
    GameObject* fist = GameObject::CreateChild("Fist", *body);
    // The fist's front is at z 0.95 at rest and at 2.75 when the clip has it at 2.6. The near face
    // of a unit box centred at 3 is at 2.5, so only the swing can reach it.
    fist->transform().SetLocalPosition({0, 0, 0.8f});
    fist->AddComponent<BoxCollider>()->SetSize({0.3f, 0.3f, 0.3f});
    GameObject* target = Box({0, 0, 3}, {1, 1, 1}, true, "Target");
    target->GetComponent<Rigidbody>()->SetUseGravity(false);
    // The target sleeps, so the contact must be found through the moving fist alone.
    target->GetComponent<Rigidbody>()->Sleep();

    auto* swing = body->AddComponent<Animation>();
    // Ties the clip to the physics steps, so Steps drives the swing and the collider moves in time
    // with the simulation.
    swing->updateMode = Animation::UpdateMode::AnimatePhysics;
    AnimationState punch;
    punch.name = "punch";
    punch.clip.length = 0.4f;
    punch.clip.curves.push_back(Curve("Fist", "Transform", "localPosition.z",
                                      AnimationCurve({{0, 0.8f, 0, 0}, {0.2f, 2.6f, 0, 0}, {0.4f, 0.8f, 0, 0}})));
    swing->clips = {punch};
    // Without the clip nothing touches; this rules out a contact from the starting layout.
    Steps(10);
    EXPECT_TRUE(touches->entered.empty());
    swing->Play("punch");
    Steps(10);  // 0.2 s: the fist is out
    EXPECT_NEAR(fist->transform().localPosition().z, 2.6f, 1e-3f);
    EXPECT_EQ(touches->entered, (std::vector<std::string>{"Target"}));
    // 0.4 s more passes the end of the 0.4 s clip. The curve ends at the rest position, so the
    // fist is back at 0.8.
    Steps(20);
    EXPECT_FALSE(swing->isPlaying());
    EXPECT_NEAR(fist->transform().localPosition().z, 0.8f, 1e-4f);
    Object::Destroy(body);
    Object::Destroy(target);
    // Lets the destruction take effect, so the second round does not meet the bodies of the first.
    Steps(1);
  }
}

TEST_F(NamedClipTest, BindingsReachTheLocalPoseOfTheObjectsBelowAxisByAxis) {
  GameObject* arm = GameObject::CreateChild("Arm", *host);
  struct Case {
    const char* path;
    const char* property;
    float value;
    bool reached;
  };
  // The last three cases fail for different reasons: an axis that a position does not have, a
  // world-space property that cannot be bound, and a child that does not exist.
  const Case cases[] = {
      {"Arm", "localPosition.y", 2.0f, true}, {"Arm", "localEulerAngles.y", 30.0f, true},
      {"Arm", "localScale.z", 3.0f, true},    {"Arm", "localPosition.w", 1.0f, false},
      {"Arm", "position.x", 1.0f, false},     {"Leg", "localPosition.x", 1.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + c.property);
    const PropertyBinding b{c.path, "Transform", c.property};
    // Set and Get must agree on whether the binding reaches something; a failed one is reported by
    // false, not by an exception.
    EXPECT_EQ(b.Set(*host, c.value), c.reached);
    float read = 0.0f;
    EXPECT_EQ(b.Get(*host, read), c.reached);
    if (c.reached) {
      EXPECT_NEAR(read, c.value, 1e-4f);
    }
  }
  EXPECT_NEAR(arm->transform().localPosition().y, 2.0f, 1e-6f);
  EXPECT_NEAR(arm->transform().localScale().z, 3.0f, 1e-6f);
  // Compares the rotations by the angle between them, since one rotation can be written as
  // different Euler angles. The earlier writes to position and scale must have survived as well.
  EXPECT_NEAR(Quaternion::Angle(arm->transform().localRotation(), Quaternion::Euler(0, 30, 0)), 0.0f, 1e-2f);
}
