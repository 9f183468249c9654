// The launch pad turns the goal around; its rocket breaks into its parts.
#include <gtest/gtest.h>

#include "MegastructureFixture.h"
#include "disasters/kinds/Lightning.h"
#include "disasters/megastructures/LaunchPadMegastructure.h"
#include "disasters/megastructures/LaunchRig.h"
#include "disasters/megastructures/Rocket.h"
#include "disasters/megastructures/RocketPart.h"
#include "engine/core/Time.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/particles/ParticleSystem.h"
#include "toolkit/tween/SceneTweens.h"

namespace {

// Adds a pad with its rocket to the shared fixture. The member rocket points at the one built by
// the latest PlacePad call, so a test that places several pads must finish with one before placing
// the next.
class LaunchPad : public MegastructureTest {
 protected:
  // A pad with a rocket of three parts of volumes 1 : 2 : 3 stacked above it.
  LaunchPadMegastructure* PlacePad(const Vector3& at = {20, 1, 20}) {
    // The rocket is built inside configure, while the pad is still inactive, so the pad finds it
    // complete when it wakes.
    return Place<LaunchPadMegastructure>(at, [this](LaunchPadMegastructure& pad) {
      GameObject* r = GameObject::Create("Rocket");
      r->transform().SetParent(&pad.transform(), false);
      auto* body = r->AddComponent<Rigidbody>();
      body->SetIsKinematic(true);  // held on the pad, as authored
      body->SetMass(60.0f);
      rocket = r->AddComponent<Rocket>();
      for (int i = 0; i < 3; ++i) {
        GameObject* p = GameObject::Create("Part");
        p->transform().SetParent(&r->transform(), false);
        // The parts sit at heights 5, 15 and 25. With capsule heights of 2, 4 and 6 they span 4 to
        // 6, 13 to 17 and 22 to 28, so they never touch one another.
        p->transform().SetLocalPosition(Vector3(0, 5.0f + 10.0f * static_cast<float>(i), 0));
        auto* c = p->AddComponent<CapsuleCollider>();
        c->SetRadius(0.5f);
        // With equal radii the shares follow the heights: 2, 4 and 6 out of 12. Of the body's mass
        // of 60 that makes 10, 20 and 30, which the breakup test expects.
        c->SetHeight(2.0f * static_cast<float>(i + 1));
        rocket->rocketParts.emplace_back(p->AddComponent<RocketPart>());
      }
      pad.rocket = rocket;
      // The pad stands in as its own cue; tests look only at whether a cue was handed over.
      pad.loseByTimeoutCues.emplace_back(&pad);
    });
  }
  Rocket* rocket = nullptr;
};

// Each limit is tried from both sides, one quantity at a time, so a failure names the limit that
// moved.
TEST_F(LaunchPad, TheRocketShovedOrTurnedPastItsLimitsLoses) {
  struct Case {
    const char* name;
    Vector3 move;
    float degrees;
    bool lost;
  };
  // Movement limit 0.02 x 15 = 0.3; rotation limit 2 degrees, not multiplied.
  const Case cases[] = {{"turned 1.5", {}, 1.5f, false},
                        {"shoved 0.25", {0.25f, 0, 0}, 0, false},
                        {"turned 3", {}, 3.0f, true},
                        {"shoved 0.35", {0, 0, 0.35f}, 0, true}};
  float x = 10.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fake level outlives each pad. If ended stayed true after a lost case, the next pad would
    // take the level as over and report nothing.
    level->calls.clear();
    level->ended = false;
    // Each pad on its own ground, clear of the last one's debris.
    LaunchPadMegastructure* pad = PlacePad({x += 10.0f, 1, 10});
    Frames(2);
    // The pose is set straight on the transform: the body is kinematic, so no force would move it.
    rocket->transform().SetPosition(rocket->transform().position() + c.move);
    rocket->transform().SetRotation(Quaternion::AngleAxis(c.degrees, Vector3::right()));
    Run(1.2f);
    const std::vector<std::string> lost{"setpiece Lose", "end Lose"};
    EXPECT_EQ(level->calls, c.lost ? lost : std::vector<std::string>());
    Object::Destroy(pad->gameObject());
    Object::Destroy(rocket->gameObject());
    Frame();
  }
}

// The pad stands on the ground (the fixture's terrain is well above y = 1),
// so its free rocket, clear of the ground, has nothing to push it about.
TEST_F(LaunchPad, AFreeRocketLeftAloneStaysWhereItStands) {
  LaunchPadMegastructure* pad = PlacePad({20, terrain->SampleHeight({20, 0, 20}), 20});
  Frame();
  auto* body = rocket->GetComponent<Rigidbody>();
  // Gravity is off and the body is free, so only a contact could move it. Any drift would mean the
  // rocket overlaps something at rest.
  body->SetUseGravity(false);
  body->SetIsKinematic(false);
  const Vector3 start = rocket->transform().position();
  const Quaternion turn = rocket->transform().rotation();
  Run(5.0f);
  // The tolerances are far inside the losing limits of 0.3 units and 2 degrees, so a slow creep
  // shows up long before it could cost the level.
  EXPECT_LT((rocket->transform().position() - start).magnitude(), 1e-3f);
  EXPECT_LT(Quaternion::Angle(turn, rocket->transform().rotation()), 0.05f);
  EXPECT_FALSE(pad->IsDestroyed());
  EXPECT_TRUE(level->calls.empty());
}

// For the pad, running out of time can be a win. FakeLevel's winning size is 10: coverage 5 is
// below it and wins, while exactly 10 already loses.
TEST_F(LaunchPad, TheTimeoutWinsOnlyBelowTheWinningSize) {
  struct Case {
    const char* name;
    float coverage;
    std::vector<std::string> calls;
    bool timeoutCues;
  };
  const Case cases[] = {{"below", 5.0f, {"setpiece Win", "end Win"}, false},
                        {"at it", 10.0f, {"setpiece Lose", "end Lose"}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    level->calls.clear();
    level->ended = false;
    // Cleared as well, because a case that wins sets no cues and would otherwise see those of an
    // earlier loss.
    level->loseCues.clear();
    LaunchPadMegastructure* pad = PlacePad();
    Frame();
    // Coverage goes first: its event brings the pad's standing up to date, and the state change
    // then decides the end from it.
    level->SetCoverage(c.coverage);
    level->SetState(ILevelTimer::Disabled);
    EXPECT_EQ(level->calls, c.calls);
    EXPECT_EQ(level->loseCues.size(), c.timeoutCues ? 1u : 0u);
    Object::Destroy(pad->gameObject());
    Object::Destroy(rocket->gameObject());
    Frame();
  }
}

// Unlike the other kinds, the pad loses the level when it is destroyed, and the point of the hit
// decides whether it is.
TEST_F(LaunchPad, OnlyAHitOnARocketPartDestroysIt) {
  LaunchPadMegastructure* pad = PlacePad();
  Frame();
  // Three units from the rocket's axis, well outside the parts' radius of 0.5. The refusal must
  // leave the pad able to be destroyed by the next hit.
  pad->Destroy(Vector3(23, 1, 20));  // on the base, beside the rocket
  EXPECT_FALSE(pad->IsDestroyed());
  EXPECT_EQ(level->Ends(), 0);
  pad->Destroy(rocket->rocketParts[1]->transform().position());
  EXPECT_TRUE(pad->IsDestroyed());
  EXPECT_TRUE(rocket->isDestroyed);
  EXPECT_EQ(level->calls, (std::vector<std::string>{"setpiece Lose", "end Lose"}));
}

TEST_F(LaunchPad, DestroyedPartsTakeTheirShareOfMassAndTheVelocity) {
  LaunchPadMegastructure* pad = PlacePad();
  Frame();
  (void)pad;
  auto* body = rocket->GetComponent<Rigidbody>();
  body->SetUseGravity(false);
  body->SetIsKinematic(false);
  body->SetVelocity(Vector3(0, 0, 2));
  rocket->Destroy();
  // The parts' shares of 60 in list order: 1/6, 2/6 and 3/6.
  const float masses[] = {10.0f, 20.0f, 30.0f};
  for (int i = 0; i < 3; ++i) {
    RocketPart* p = rocket->rocketParts[static_cast<size_t>(i)].Get();
    ASSERT_TRUE(p->IsDetached());
    const Rigidbody* b = p->GetComponent<Rigidbody>();
    EXPECT_NEAR(b->mass(), masses[i], 1e-3f);
    // Each part carries on at the rocket's speed instead of dropping from rest.
    EXPECT_NEAR(b->velocity().z, 2.0f, 1e-4f);
  }
  rocket->Launch();
  EXPECT_FALSE(rocket->isLaunched);  // destroyed: never launched
}

// The tween only shapes the slowdown. It ends at 0.5 after half a second, so the full speed
// checked a second later must come from the rocket restoring it.
TEST_F(LaunchPad, TheCollapseSlowsTheGameAndEndsAtFullSpeed) {
  PlacePad();
  auto* tween = rocket->gameObject()->AddComponent<TweenTimeScale>();
  tween->from = 0.2f;
  tween->to = 0.5f;  // an authored curve that would leave the game slowed
  tween->duration = 0.5f;
  rocket->timeScaleTween = tween;
  Frame();
  rocket->Destroy();
  Frames(3);
  EXPECT_LT(Time::timeScale(), 0.6f);
  Run(1.0f);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

// The counterpart of the test above where Destroy came first: whichever of Launch and Destroy
// happens first shuts out the other.
TEST_F(LaunchPad, ALaunchedRocketNeverBreaksUp) {
  PlacePad();
  Frame();
  rocket->Launch();
  rocket->Destroy();
  EXPECT_TRUE(rocket->isLaunched);
  EXPECT_FALSE(rocket->isDestroyed);
  for (const Handle<RocketPart>& p : rocket->rocketParts) EXPECT_FALSE(p->IsDetached());
}

TEST_F(LaunchPad, BoltsInsideItsRadiusGoToTheTipAndOnlySpark) {
  LaunchPadMegastructure* pad = PlacePad();
  std::vector<ParticleSystem*> sparks;
  for (int i = 0; i < 4; ++i) {
    auto* p = GameObject::Create("Spark")->AddComponent<ParticleSystem>();
    // Stopped by hand, so that a system found playing later was started by the pad.
    p->Stop();
    sparks.push_back(p);
    pad->electricParticleSystems.emplace_back(p);
  }
  Frame();
  int strikes = 0;
  // Counts the event a lightning rod raises on a strike; the pad is expected never to raise it.
  pad->OnStrike.Add([&](ILightningRod*, int) { ++strikes; });
  const float r = pad->InfluenceRadius();
  // The radius itself is outside: a bolt at r - 0.5 is taken, one at exactly r is left alone.
  for (float d : {r - 0.5f, r}) {
    auto* bolt = GameObject::Create("Bolt")->AddComponent<Lightning>();
    bolt->position = pad->Position() + Vector3(d, 0, 0);
    bolt->normal = Vector3::up();
    pad->RespondToDisaster(*bolt);
    EXPECT_EQ(bolt->lightningRod.Get() == pad, d < r) << d;
    // A bolt the pad takes can start no fire; the other keeps its chance of 1.
    EXPECT_EQ(bolt->chanceOfFire, d < r ? 0.0f : 1.0f);
    if (d < r) {
      EXPECT_NEAR((bolt->transform().position() - pad->PinnaclePosition()).magnitude(), 0.0f, 1e-3f);
    }
  }
  // Three of the four systems are asked for, and they start one after another. In whole numbers 3
  // / 2 is 1, so the sound comes with sparks[1]: silence after the first frame, one sound by 0.25
  // s and no more after that.
  pad->Strike(3);
  Frame();
  EXPECT_TRUE(sparks[0]->isPlaying());
  EXPECT_FALSE(sparks[1]->isPlaying());
  EXPECT_EQ(recorder->Sounds().size(), 0u);
  Run(0.25f);
  EXPECT_TRUE(sparks[2]->isPlaying());
  EXPECT_EQ(recorder->Sounds().size(), 1u);  // with the spark at count / 2
  Run(0.5f);
  EXPECT_EQ(recorder->Sounds().size(), 1u);
  EXPECT_EQ(strikes, 0);
}

}  // namespace

namespace {

using LaunchRig = MegastructureTest;

// Two helpers of the rig: a leg that stretches its visible part down to the ground, and a
// component that registers a building placed by hand.
TEST_F(LaunchRig, LegsReachTheGroundAndHandPlacedBuildingsRegister) {
  struct Case {
    const char* name;
    Vector3 at;
    float scaleY;
  };
  const float ground = world->GetHeight(Vector3(20, 0, 20));
  // The leg's sphere touches the ground when its centre is 0.5 above it.
  const Case cases[] = {{"over the ground", {20, ground + 4.5f, 20}, (4.0f + 0.5f) * 0.5f},
                        {"out of reach", {20, ground + 40.0f, 20}, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* g = GameObject::Create("Leg");
    // Held inactive until position and visible part are set, because the leg measures the ground
    // when it wakes.
    g->SetActive(false);
    g->transform().SetPosition(c.at);
    GameObject* visible = GameObject::Create("Visible");
    visible->transform().SetParent(&g->transform(), false);
    g->AddComponent<RigLeg>()->legTransform = visible;
    g->SetActive(true);
    Frame();
    EXPECT_NEAR(visible->transform().localScale().y, c.scaleY, 0.05f);
    if (c.scaleY != 1.0f) {
      // Moving down by the scale keeps the top in place: a part 2 units tall scaled by 2.25 is 4.5
      // long, and centred at -2.25 it runs from 0 to -4.5.
      EXPECT_NEAR(visible->transform().localPosition().y, -c.scaleY, 0.05f);
    }
  }

  const Vector3 centre = world->GetWorldPositionFromTile(10, 10);
  GameObject* g = GameObject::Create("Hand Placed");
  g->SetActive(false);
  g->transform().SetPosition(centre);
  auto* b = g->AddComponent<City::SimpleBuildingBehaviour>();
  b->width = 2;
  b->length = 2;
  b->isSceneBuilding = true;
  b->maxIntegrity = 50.0f;
  g->AddComponent<SetupBuilding>()->buildingManager = buildings;
  g->SetActive(true);
  Frames(2);
  // The building's position is its centre while its tile is a corner: 10 - 2 / 2 = 9 on both axes.
  EXPECT_EQ(b->instanceData.x, 9);
  EXPECT_EQ(b->instanceData.y, 9);
  EXPECT_TRUE(b->IsComplete());
  EXPECT_EQ(b->integrity, 50.0f);
  // The component has done its work once the building is registered, and removes itself.
  EXPECT_EQ(g->GetComponent<SetupBuilding>(), nullptr);
  const std::vector<City::SimpleBuildingBehaviour*> all = buildings->AllBuildings();
  EXPECT_NE(std::find(all.begin(), all.end(), b), all.end());
}

}  // namespace
