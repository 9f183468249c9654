/*
 * Checks the chain from what sets the wind to what the wind moves. A prevailing direction comes
 * from a random start, a fit to building positions, a fan's schedule or the player's control;
 * WindState turns it into the current wind at its change times, and forces, drifting debris and
 * streaks work from that wind and its speed. Frame and Run advance game time, so an expectation
 * depends on the seconds added up before it, and changing one step shifts those after it. Values
 * set on the fixture's shared wind carry over to the later steps of a test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "DisasterFixture.h"
#include "disasters/wind/Fan.h"
#include "disasters/wind/WindComponents.h"
#include "disasters/wind/WindControl.h"
#include "disasters/wind/WindStreaks.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "foundation/persistence/Counter.h"
#include "screens/records/WindControlCamera.h"
#include "toolkit/tween/TransformTweens.h"

using Wind = DisasterTest;

TEST_F(Wind, TheCurrentWindIsZeroUntilItsFirstChangeThenNearThePrevailing) {
  auto* state = GameObject::Create("Gusty")->AddComponent<WindState>();
  // The time between changes lies between these two ends, and the waits below rest on them: 0.9 s
  // is too short for a first change, and 2.1 s is long enough for the next one.
  state->changeDirectionRange = Range(1.0f, 2.0f);
  state->randomize = true;
  Frame();
  const Vector3 prevailing = state->prevailingWind.Value();
  EXPECT_NEAR(prevailing.magnitude(), 1.0f, 1e-5f);
  EXPECT_EQ(state->WindVector(), Vector3::zero());
  Run(0.9f);
  EXPECT_EQ(state->WindVector(), Vector3::zero());
  float worst = 0.0f;
  for (int i = 0; i < 30; ++i) {
    Run(1.0f);
    ASSERT_NE(state->currentWind, Vector3::zero());
    worst = std::max(worst, Vector3::Angle(state->currentWind, prevailing));
  }
  EXPECT_LE(worst, 10.0f + 1e-3f);
  // A lower bound as well: a wind that merely copied the prevailing direction would pass the 10
  // degree limit above.
  EXPECT_GT(worst, 1.0f);
  // A new prevailing wind arrives at the next change, not before.
  state->prevailingWind.SetValue(-prevailing);
  EXPECT_LT(Vector3::Angle(state->currentWind, prevailing), 10.01f);
  Run(2.1f);
  EXPECT_LE(Vector3::Angle(state->currentWind, -prevailing), 10.0f + 1e-3f);
}

TEST_F(Wind, ForcesAreMassDependent) {
  wind->currentWind = Vector3(1, 0, 0);
  wind->windSpeed = 2.0f;
  std::vector<Rigidbody*> bodies;
  for (float mass : {1.0f, 4.0f}) {
    GameObject* g = GameObject::Create("Crate");
    // The crates sit at z = 13 and z = 22, far enough apart not to touch, so the wind alone
    // accounts for their speeds.
    g->transform().SetPosition(Vector3(10, 30, 10 + mass * 3));
    g->AddComponent<SphereCollider>();
    auto* body = g->AddComponent<Rigidbody>();
    body->SetMass(mass);
    body->SetUseGravity(false);
    g->AddComponent<WindForce>()->windState = wind;
    bodies.push_back(body);
  }
  Run(1.0f);
  const Vector3 light = bodies[0]->velocity(), heavy = bodies[1]->velocity();
  EXPECT_GT(light.x, 0.0f);
  // Both crates get the same force for the same time, so speed goes with 1 / mass: mass 1 ends up
  // 4 times as fast as mass 4.
  EXPECT_NEAR(light.x / heavy.x, 4.0f, 1e-3f);
  EXPECT_NEAR(light.z, 0.0f, 1e-4f);
}

TEST_F(Wind, TheFitToBuildings) {
  struct Case {
    const char* name;
    std::vector<Vector3> points;
    Vector3 expected;  // zero: "Invalid wind direction", nothing changes
  };
  // The "one x" points share x = 12, where a slope of z over x would divide by zero, yet a
  // direction along z must still come out. A set without any spread, repeated or empty, has no
  // direction.
  const Case cases[] = {
      {"north-east", {{10, 0, 10}, {20, 0, 20}, {30, 0, 30}}, Vector3(1, 0, 1).normalized()},
      {"one point", {{10, 0, 10}, {10, 0, 10}}, Vector3::zero()},
      {"none", {}, Vector3::zero()},
      {"one x", {{12, 0, 4}, {12, 0, 9}, {12, 0, 30}}, Vector3(0, 0, 1)},
      {"flat", {{4, 0, 7}, {20, 0, 7}}, Vector3(1, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts from a known direction that no case expects, so a fit that does nothing fails the
    // valid cases, and the invalid ones can show that the old value was kept.
    wind->prevailingWind.SetValue(Vector3(0, 0, -1));
    log->Clear();
    wind->FitToBuildings(c.points);
    if (c.expected == Vector3::zero()) {
      EXPECT_TRUE(log->Contains(LogLevel::Error, "Invalid wind direction"));
      EXPECT_EQ(wind->prevailingWind.Value(), Vector3(0, 0, -1));
    } else {
      EXPECT_LT(Vector3::Angle(wind->prevailingWind.Value(), c.expected), 0.01f);
    }
  }
  // A core south-west of the centre turns the north-east line round.
  wind->cityCore = Vector2(4, 4);
  wind->FitToBuildings(cases[0].points);
  EXPECT_LT(Vector3::Angle(wind->prevailingWind.Value(), -cases[0].expected), 0.01f);
}

// A command's time counts from the turn before it, and the list repeats: turns fall at 15 s, at 15
// + 10 = 25 s and at 25 + 15 = 40 s. The angles add up, so 90 then -90 brings currentAngle back to
// 0. The last check comes at 41.7 s, after the third turn.
TEST_F(Wind, AFanTurnsTheWindOnItsSchedule) {
  GameObject* g = GameObject::Create("Fan");
  auto* head = g->AddComponent<TweenTransform>();
  head->property = TweenTransform::Property::Rotation;
  // The head needs 1 s for a turn and the wind follows once it is done, which is why the wind is
  // checked 1.2 s after currentAngle has already changed.
  head->duration = 1.0f;
  head->transformTarget = g;
  auto* fan = g->AddComponent<Fan>();
  fan->windState = wind;
  fan->tweenRotation = head;
  fan->commands = {{15.0f, 90.0f}, {10.0f, -90.0f}};
  const float dt = 0.1f;
  Frame(dt);
  Run(1.5f, dt);
  const Vector3 start = wind->prevailingWind.Value();
  EXPECT_LT(Vector3::Angle(start, Vector3::right()), 0.01f);
  Run(8.0f, dt);  // 9.6 s in: no pin yet
  EXPECT_EQ(fan->pinTransitionState, Fan::TransitionState::Disabled);
  Run(0.6f, dt);  // 10.2 s in: 5 s before the turn the pin opens
  EXPECT_EQ(fan->pinTransitionState, Fan::TransitionState::Enabled);
  EXPECT_TRUE(fan->LabelShown());
  EXPECT_LT(Vector3::Angle(wind->prevailingWind.Value(), start), 0.01f);
  Run(4.9f, dt);  // 15.1 s: turned, the head still turning
  EXPECT_FLOAT_EQ(fan->currentAngle, 90.0f);
  Run(1.2f, dt);  // the head has finished: the wind follows it
  const Vector3 turned = Quaternion::AngleAxis(90.0f, Vector3::up()) * Vector3::right();
  EXPECT_LT(Vector3::Angle(wind->prevailingWind.Value(), turned), 0.5f);
  Run(9.0f, dt);  // 25.3 s: the second command has turned it back
  EXPECT_FLOAT_EQ(fan->currentAngle, 0.0f);
  Run(1.2f, dt);
  EXPECT_LT(Vector3::Angle(wind->prevailingWind.Value(), Vector3::right()), 0.5f);
  Run(15.2f, dt);  // and round again
  EXPECT_FLOAT_EQ(fan->currentAngle, 90.0f);
}

TEST_F(Wind, AFanWithoutCommandsNeverTurns) {
  for (const char* data : {"", "<ArrayOfCommand>", "not xml at all"}) {
    SCOPED_TRACE(data);
    auto* fan = GameObject::Create("Idle Fan")->AddComponent<Fan>();
    fan->windState = wind;
    // A command that would turn the fan within the 3 s run below. SetPacketData has to clear it
    // when the data yields no list, or the fan would act on stale commands.
    fan->commands = {{1.0f, 90.0f}};
    fan->SetPacketData(data);
    EXPECT_TRUE(fan->commands.empty());
    Run(3.0f, 0.1f);
    EXPECT_EQ(fan->currentAngle, 0.0f);
    EXPECT_EQ(fan->pinTransitionState, Fan::TransitionState::Disabled);
  }
}

TEST_F(Wind, TheCommandListAsText) {
  const std::vector<Fan::Command> list{{0.1f, -90.0f}, {15.0f, 90.0f}};
  const std::string text = Fan::WriteCommands(list);
  // The tag is searched for without its closing bracket, so attributes on the root element are
  // allowed. The reader must also take a root without them, as the plain text below shows.
  EXPECT_NE(text.find("<ArrayOfCommand"), std::string::npos);
  EXPECT_NE(text.find("<Command><time>0.1</time><angle>-90</angle></Command>"), std::string::npos) << text;
  auto back = Fan::ReadCommands(text);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, list);
  auto plain =
      Fan::ReadCommands("<ArrayOfCommand><Command><time>15</time><angle>90</angle></Command></ArrayOfCommand>");
  ASSERT_TRUE(plain.has_value());
  EXPECT_EQ(*plain, (std::vector<Fan::Command>{{15.0f, 90.0f}}));
  // Through the landmark's packet data, as the landmark manager keeps it.
  auto* fan = GameObject::Create("Stored Fan")->AddComponent<Fan>();
  City::ILandmarkPacketData& packet = *fan;
  packet.SetPacketData(text);
  EXPECT_EQ(fan->commands, list);
  EXPECT_EQ(packet.GetPacketData(), text);
}

TEST_F(Wind, StreaksShortenInStrongerWind) {
  EXPECT_NEAR(WindViewModel::WindSpeedModifier(1.0f), 0.9917f, 1e-6f);
  EXPECT_NEAR(WindViewModel::WindSpeedModifier(2.0f), 0.672852f, 1e-6f);
}

TEST_F(Wind, ResidualMotionDriftsAndComesToRest) {
  wind->currentWind = Vector3(0, 0, 1);
  wind->windSpeed = 1.0f;
  GameObject* g = GameObject::Create("Debris");
  auto* drift = g->AddComponent<ResidualMotion>();
  drift->Configure(wind, 2.0f);
  Run(1.0f);
  const float moved = g->transform().position().z;
  EXPECT_GT(moved, 0.5f);
  // Three seconds in all, past the 2 given to Configure. By then the component has switched itself
  // off, and the extra second below shows that the debris stays exactly where it stopped.
  Run(2.0f);
  EXPECT_FALSE(drift->enabled());
  const float rest = g->transform().position().z;
  Run(1.0f);
  EXPECT_EQ(g->transform().position().z, rest);
}

namespace {
// Stands in for the camera that the controller drives. It stores the state it is given and returns
// a fixed direction whatever the arguments, so the expected wind is simply the opposite of that
// vector.
struct FakeWindCamera : Component, IWindControlCamera {
  State state = State::Idle;
  Vector3 direction{0, 0, 1};
  State GetState() const override { return state; }
  void SetState(State s) override { state = s; }
  Vector3 GetDirection(float, float, const Vector3&) const override { return direction; }
};
}  // namespace

TEST_F(Wind, ThePlayersControlCountsOneChangeWhenItCloses) {
  auto* camera = GameObject::Create("Wind Camera")->AddComponent<FakeWindCamera>();
  GameObject* vane = GameObject::Create("Vane");
  auto* weathervane = vane->AddComponent<WeathervaneViewModel>();
  weathervane->windState = wind;
  auto* control = GameObject::Create("Control")->AddComponent<WindController>();
  control->windState = wind;
  control->weathervane = weathervane;
  // The controller is not handed the camera; it finds it and disables it by the end of this first
  // frame. The camera must therefore exist before the frame runs.
  Frame();
  EXPECT_EQ(camera->state, IWindControlCamera::State::Disabled);
  // The counter may already hold a value, so the test compares with this reading instead of with
  // 1.
  const int before = Counter::Read("WindChanged");
  control->isActive.SetValue(true);
  EXPECT_EQ(camera->state, IWindControlCamera::State::Idle);
  control->Rotate(0.5f, 0.5f);
  EXPECT_EQ(camera->state, IWindControlCamera::State::Active);
  // The wind blows from the weathervane toward the pointed place.
  EXPECT_EQ(wind->prevailingWind.Value(), Vector3(0, 0, -1));
  EXPECT_EQ(weathervane->windDirection, Vector3(0, 0, -1));
  control->isActive.SetValue(false);
  Run(0.5f);
  EXPECT_EQ(camera->state, IWindControlCamera::State::Disabled);
  EXPECT_EQ(Counter::Read("WindChanged"), before + 1);
  // Closing it again while the camera is off counts nothing.
  control->isActive.SetValue(true);
  // Opening the control has just set the camera to Idle, so it is put back to Disabled by hand.
  // Whether closing counts a change depends on the camera's state at that moment.
  camera->state = IWindControlCamera::State::Disabled;
  control->isActive.SetValue(false);
  EXPECT_EQ(Counter::Read("WindChanged"), before + 1);
  // A direction too short to have one leaves no wind.
  control->SetDirection(Vector3(0.000001f, 0, 0));
  EXPECT_EQ(wind->prevailingWind.Value(), Vector3::zero());
}

TEST_F(Wind, StreaksStartOneMapUpwindAtALateralOffset) {
  auto* streaks = GameObject::Create("Streaks")->AddComponent<WindEffectManager>();
  streaks->transform().SetPosition(Vector3(32, 5, 32));
  streaks->windState = wind;
  streaks->world = world;
  Frame();
  EXPECT_EQ(streaks->mapSize, 64);
  wind->currentWind = Vector3(1, 0, 0);
  wind->windSpeed = 2.0f;
  // Upwind by 64 x 2; across the wind (up x wind = -z) by 64 r - 32.
  EXPECT_EQ(streaks->SpawnPoint(0.75f), Vector3(32 - 128, 5, 32 - 16));
  // With r = 0.5 the lateral term is 64 x 0.5 - 32 = 0, so the streak starts straight upwind of
  // the manager; r from 0 to 1 covers -32 to 32.
  EXPECT_EQ(streaks->SpawnPoint(0.5f), Vector3(32 - 128, 5, 32));
}
