// The disaster cursor and its touch driver over a flat test world: strike
// energy from trees, the planting rules, the merge pull, the drop area, the
// end of the game, the gestures that keep the cursor still, the water and
// the lightning rods, and the authored references.
#include <gtest/gtest.h>

#include <functional>

#include "PlayerFixture.h"
#include "control/input/DirectionIndicator.h"
#include "disasters/kinds/Lightning.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Projector.h"
#include "foundation/events/ApplicationEvents.h"
#include "foundation/events/EventAggregator.h"
#include "foundation/persistence/SaveState.h"
#include "toolkit/tween/SceneTweens.h"
#include "toolkit/tween/TweenCoordinator.h"
#include "water/records/HydrixSample.h"

// Exercises the disaster cursor, either directly through Activate, Move and Deactivate or through
// its touch driver with Press and Lift, which take positions as fractions of the screen. The
// results are read from what the fixture records: spawned disasters, energy added, strikes spent,
// sounds and requested effects. Many tests loop over a table of cases in one world, so state left
// by a case has to be cleared, or the next case placed on fresh ground, before its checks mean
// anything.
REGISTER_TYPE(TestKind)

namespace {

// The tolerance holds for each axis by itself, not for the distance between the points.
void ExpectNear(const Vector3& a, const Vector3& b, float tolerance, const char* what) {
  EXPECT_NEAR(a.x, b.x, tolerance) << what;
  EXPECT_NEAR(a.y, b.y, tolerance) << what;
  EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

}  // namespace

// The energies are 100 divided by the trees a strike takes, in whole numbers: five trees give 20,
// four give 25 and three give 33, the remainder dropped. Streaming costs the mouse and the gamepad
// one more tree per strike than planting by hand.
TEST_F(PlayerTest, ATreeEarnsAHundredOverTheTreesPerStrikeOfItsInputKind) {
  struct Case {
    InputType sender;
    bool stream;
    int energy;
  };
  const Case cases[] = {{InputType::Touch, false, 20},
                        {InputType::Mouse, false, 25},
                        {InputType::Mouse, true, 20},
                        {InputType::Gamepad, false, 33},
                        {InputType::Gamepad, true, 25}};
  player->disasterType.SetValue(DisasterType::Tree);
  // One strike leaves a slot to fill; with full slots a tree earns nothing, as the second loop
  // shows.
  level->strikes = 1;
  float dx = -12.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(Reflect::EnumName(c.sender)) + (c.stream ? " streamed" : " by hand"));
    player->massPlantTrees = c.stream;
    // The time of the last planting outlives a case. Setting it before the clock's start keeps the
    // previous tree from counting as a recent one.
    player->lastPlantTime = -1.0f;
    level->added.clear();
    // Each case moves four units on, from -8 to 8, and the second loop goes on to 12 and 16. The
    // tree counts of 1 below rely on ground where no earlier case has planted.
    const Vector3 at = Ground(dx += 4.0f, 0.0f);
    const City::MapTile tile = world->GetTileFromWorldPosition(at);
    player->Activate(c.sender, at, Vector3::up());
    EXPECT_EQ(player->autoPlantedTree, c.stream) << "a stream plants as the aim starts";
    player->Deactivate(c.sender, true, Vector3::zero(), Vector3::zero(), true);
    EXPECT_EQ(level->added, std::vector<int>{c.energy});
    EXPECT_EQ(world->GetTreeCount(tile.x, tile.y), 1) << "the release plants nothing more after a stream";
  }
  // Full slots, or a level whose trees earn nothing: the tree grows, no energy.
  for (const bool full : {true, false}) {
    // Each pass leaves a single reason for earning nothing: first the slots are full while
    // planting does charge, then the slots are empty but charging is switched off.
    level->strikes = full ? level->maxStrikes : 0;
    player->plantingChargesStrikes = full;
    player->massPlantTrees = false;
    level->added.clear();
    const Vector3 at = Ground(dx += 4.0f, 0.0f);
    player->Activate(InputType::Mouse, at, Vector3::up());
    player->Deactivate(InputType::Mouse, true, Vector3::zero(), Vector3::zero(), true);
    EXPECT_TRUE(level->added.empty()) << (full ? "at the most strikes" : "planting charges nothing");
    const City::MapTile tile = world->GetTileFromWorldPosition(at);
    EXPECT_EQ(world->GetTreeCount(tile.x, tile.y), 1);
  }
}

// Three obstacles are tried by hand and streamed. A burst answers each refusal by hand, while a
// stream shows one only at a defense. The defense also sets the last planting time to now, which
// the other two leave alone.
TEST_F(PlayerTest, APlantingRefusedShowsALeafBurstByHandAndOnlyADefenseResetsThePace) {
  struct Case {
    const char* name;
    std::function<void(const Vector3&)> make;
    bool byHand;
    bool burst;
    bool paceReset;
  };
  const auto defended = [this](const Vector3& at) { Defense(DisasterType::Tree, at); };
  const auto built = [this](const Vector3& at) {
    const City::MapTile t = world->GetTileFromWorldPosition(at);
    Build(t.x, t.y);
  };
  // Water is a level for the whole world, so the position is ignored and the loop has to set the
  // level back to 0 before the next case.
  const auto wet = [this](const Vector3&) { world->worldData.waterLevel = 5; };
  const Case cases[] = {
      {"defended, by hand", defended, true, true, true}, {"defended, streamed", defended, false, true, true},
      {"built, by hand", built, true, true, false},      {"built, streamed", built, false, false, false},
      {"wet, by hand", wet, true, true, false},          {"wet, streamed", wet, false, false, false},
  };
  float dx = -14.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world->worldData.waterLevel = 0;
    const Vector3 at = Ground(dx += 4.0f, 6.0f);
    c.make(at);
    // TryPlantTree takes no position: it plants where the cursor stands, so the cursor is put on
    // the prepared spot first.
    player->transform().SetPosition(at);
    player->lastPlantTime = -5.0f;
    // The recorder keeps its effects from case to case, so the check compares with the count taken
    // just before the attempt.
    const size_t bursts = recorder->Count(EffectType::LeafBurst);
    level->added.clear();
    player->TryPlantTree(25, c.byHand);
    EXPECT_EQ(recorder->Count(EffectType::LeafBurst), bursts + (c.burst ? 1 : 0));
    // A value of -5 can only be the one set above, which tells an untouched time from one set to
    // now.
    EXPECT_EQ(player->lastPlantTime, c.paceReset ? Time::realtimeSinceStartup() : -5.0f);
    EXPECT_TRUE(level->added.empty());
    EXPECT_TRUE(player->clips.empty()) << "no planting sound";
    const City::MapTile t = world->GetTileFromWorldPosition(at);
    world->worldData.waterLevel = 0;
    EXPECT_EQ(world->GetTreeCount(t.x, t.y), 0);
  }
}

// The release point slides from the aimed point toward a standing disaster by a fixed share of the
// way: half for a tornado or an earthquake past its own kind, three quarters for lightning past a
// tornado. The other pairs stay at the cursor.
TEST_F(PlayerTest, AReleasePastADisasterOfItsKindInFrontOfTheAimIsPulledTowardIt) {
  struct Case {
    DisasterType aimed;
    DisasterType standing;
    float pull;  // 0: at the cursor
  };
  const Case cases[] = {{DisasterType::Lightning, DisasterType::Tornado, 0.75f},
                        {DisasterType::Tornado, DisasterType::Tornado, 0.5f},
                        {DisasterType::Earthquake, DisasterType::Earthquake, 0.5f},
                        {DisasterType::Meteor, DisasterType::Tornado, 0.0f},
                        {DisasterType::Rain, DisasterType::Earthquake, 0.0f}};
  // The test releases more often than the three strikes the level starts with, and spending the
  // last one would change the chosen type in the middle of the table.
  player->consumeStrikes = false;
  const Vector2 centre(0.5f, 0.5f);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(Reflect::EnumName(c.aimed)) + " past " + std::string(Reflect::EnumName(c.standing)));
    player->disasterType.SetValue(c.aimed);
    // Halfway between the camera and the ground it looks at.
    GameObject* other = Standing(c.standing, world->Center() + Vector3(0, 20, -20));
    spawned.clear();
    Press(centre);
    // Read between the press and the lift, this is the point the cursor aims at, before a pull has
    // moved it.
    const Vector3 aimed = touch->lastPosition;
    Lift(centre);
    ASSERT_EQ(spawned.size(), 1u);
    // The shift is worked out in space and then put on the ground. With the aim at the centre and
    // the other disaster at (0, 20, -20) from it, a pull of 0.5 gives (0, 10, -10), so the spawn
    // lands 10 units short in z; 0.75 makes it 15.
    const Vector3 expected = world->GetWorldPositionAtSurface(aimed + (other->transform().position() - aimed) * c.pull);
    EXPECT_NEAR(spawned[0].second.x, expected.x, 0.05f);
    EXPECT_NEAR(spawned[0].second.z, expected.z, 0.05f);
    // The standing disaster goes before the next case adds its own, or the following release could
    // be pulled to the wrong one.
    Object::DestroyImmediate(other);
    Frame();
  }
  // A tornado farther along the ray than the aimed point is not pulled to.
  player->disasterType.SetValue(DisasterType::Tornado);
  Press(centre);
  const Vector3 aimed = touch->lastPosition;
  const Vector2 up(0.5f, 0.7f);
  const Ray ray = rig->GetRay(up);
  // The tornado stands 15 percent farther from the camera than the aimed point: at 46 units if the
  // aim is at 40. It lies on the ray of the point where the button will be let go.
  Standing(DisasterType::Tornado, ray.origin + ray.direction * (Vector3::Distance(ray.origin, aimed) * 1.15f));
  RaycastHit hit;
  // Without this check the test would also pass if the picking had missed the tornado. It shows
  // that the distance is what prevents the pull.
  ASSERT_TRUE(picking->CastForDisasters(up, DisasterType::Tornado, hit)) << "the picking sees it";
  spawned.clear();
  // The lift comes higher on the screen than the press, yet the spawn is expected at the point
  // aimed at by the press, since no move came between them.
  Lift(up);
  ASSERT_EQ(spawned.size(), 1u);
  EXPECT_NEAR(spawned[0].second.x, aimed.x, 0.05f);
  EXPECT_NEAR(spawned[0].second.z, aimed.z, 0.05f);
}

// The press makes the drop area wait, and a lift inside it, near the bottom edge of the screen,
// turns waiting into hovering. Calling off spends no strike and spawns nothing, and it keeps the
// type chosen so that the player can aim again.
TEST_F(PlayerTest, ADropOnTheDropAreaCallsTheAimOffWithAShakeAndItsSound) {
  player->disasterType.SetValue(DisasterType::Meteor);
  Press(Vector2(0.5f, 0.5f));
  EXPECT_TRUE(player->isActive.Value());
  EXPECT_TRUE(dropAnimator->GetBool("IsWaiting"));
  EXPECT_FALSE(dropAnimator->GetBool("IsHovering"));
  Lift(Vector2(0.5f, 0.05f));
  EXPECT_FALSE(player->isActive.Value());
  EXPECT_TRUE(dropAnimator->GetBool("IsHovering"));
  EXPECT_FALSE(dropAnimator->GetBool("IsWaiting"));
  EXPECT_TRUE(spawned.empty());
  EXPECT_TRUE(strikes->spent.empty());
  EXPECT_EQ(level->StrikeCount(), 3);
  EXPECT_EQ(recorder->Count(EffectType::CameraShake), 1u);
  // The two camera effects tell the outcomes apart: a called-off aim shakes, and a spent strike
  // nods, as the next test checks.
  EXPECT_EQ(recorder->Count(EffectType::CameraNod), 0u);
  ASSERT_EQ(player->clips.size(), 1u);
  EXPECT_EQ(player->clips[0], std::make_pair(std::string("cancel"), 1.0f));
  EXPECT_EQ(player->disasterType.Value(), DisasterType::Meteor) << "still chosen";
}

TEST_F(PlayerTest, TheLastStrikeSpentSwitchesToTreeOrNoneAndTheNodFollowsTheShakeSetting) {
  struct Case {
    bool autoSelectTree;
    ShakePreference shake;
    DisasterType after;
    Vector3 nod;
  };
  const Case cases[] = {{true, ShakePreference::Default, DisasterType::Tree, Vector3(2, -1, 0)},
                        {false, ShakePreference::None, DisasterType::None, Vector3::zero()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.autoSelectTree ? "tree" : "none");
    SaveState::SetScreenShakePreference(c.shake);
    player->autoSelectTree = c.autoSelectTree;
    strikes->spent.clear();
    // With a single strike in hand the release spends the last one, which is what triggers the
    // switch of type.
    level->strikes = 1;
    player->disasterType.SetValue(DisasterType::Earthquake);
    player->clips.clear();
    player->Activate(InputType::Mouse, Ground(0, 0), Vector3::up());
    player->Deactivate(InputType::Mouse, true, Vector3::zero(), Vector3::zero(), true);
    EXPECT_EQ(strikes->spent, std::vector<int>{1});
    EXPECT_EQ(player->disasterType.Value(), c.after);
    ASSERT_EQ(player->clips.size(), 1u);
    EXPECT_EQ(player->clips[0], std::make_pair(std::string("spawn"), 0.5f));
    // The requests of both cases pile up in the recorder, so the newest is the one to look at.
    // With shaking set to None a nod is still requested and active, but its target is zero and the
    // camera stays where it is.
    const std::vector<GameObject*> nods = recorder->Requested(EffectType::CameraNod);
    ASSERT_FALSE(nods.empty());
    EXPECT_TRUE(nods.back()->activeSelf());
    ExpectNear(nods.back()->GetComponent<TweenTransform>()->to, c.nod, 1e-5f, "the nod's target");
  }
}

// Losing takes the cursor away at once in the Challenge but leaves it in a General game, where
// WinComplete does take it. Each case publishes the end during an aim, so a cursor put down must
// also drop that aim.
TEST_F(PlayerTest, TheEndPutsTheCursorDownAtTheFirstPhaseOnlyInTheChallenge) {
  struct Case {
    ObjectiveType objective;
    GameEndType end;
    bool down;
  };
  const Case cases[] = {{ObjectiveType::Challenge, GameEndType::Lose, true},
                        {ObjectiveType::General, GameEndType::Lose, false},
                        {ObjectiveType::General, GameEndType::WinComplete, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(Reflect::EnumName(c.objective)) + " " + std::string(Reflect::EnumName(c.end)));
    level->objective = c.objective;
    // The level's own end and the published one are set alike, so the result does not depend on
    // which of them a listener reads.
    level->end = c.end;
    player->disasterType.SetValue(DisasterType::Tornado);
    Press(Vector2(0.5f, 0.5f));
    GlobalEventAggregator::GetEvent<GameOverEvent>().Publish(c.end);
    EXPECT_EQ(player->disasterType.Value(), c.down ? DisasterType::None : DisasterType::Tornado);
    EXPECT_EQ(touch->IsGameOver(), c.down);
    // A put-down cursor's aim was called off without effects.
    EXPECT_EQ(player->isActive.Value(), !c.down);
    EXPECT_EQ(recorder->Count(EffectType::CameraShake), 0u);
    // Where the cursor stayed up, the aim is still running and its press was never lifted. Both
    // are cleared here, without a spawn, so that the next case starts with a new press.
    handler->inputs.clear();
    player->Deactivate(InputType::None, false, Vector3::zero(), Vector3::zero(), false);
  }
}

// The first finger owns the aim. A second one neither moves it nor ends it when lifted; the
// disaster comes only when no finger is left on the screen.
TEST_F(PlayerTest, ASecondFingerAndTheRightButtonKeepTheCursorStillAndTheLastLiftReleases) {
  player->disasterType.SetValue(DisasterType::Tornado);
  Press(Vector2(0.5f, 0.5f), InputType::Touch, 0);
  ASSERT_TRUE(player->isActive.Value());
  const Vector3 first = player->transform().position();
  Press(Vector2(0.3f, 0.6f), InputType::Touch, 1);
  ExpectNear(player->transform().position(), first, 1e-4f, "the second finger is ignored");
  Lift(Vector2(0.3f, 0.6f), InputType::Touch, 1);
  EXPECT_TRUE(player->isActive.Value()) << "a finger is still down";
  EXPECT_TRUE(spawned.empty());
  Lift(Vector2(0.5f, 0.5f), InputType::Touch, 0);
  EXPECT_FALSE(player->isActive.Value());
  EXPECT_EQ(spawned.size(), 1u);

  // The right button held: the press does nothing, its drag orbits.
  InputEvent down;
  down.type = InputEventType::MouseDown;
  // Button 1 is the right one. The event goes to the input system itself and is followed by a
  // frame, so the button already counts as held when the left press arrives.
  down.button = 1;
  down.position = Vector2(640, 360);
  input->Inject(down);
  Frame();
  const Quaternion before = rig->transform().rotation();
  Press(Vector2(0.5f, 0.5f));
  EXPECT_FALSE(player->isActive.Value());
  touch->OnMove({Vector2(0.6f, 0.5f), Vector2(0.5f, 0.5f), InputType::Mouse});
  EXPECT_GT(Quaternion::Angle(before, rig->transform().rotation()), 1.0f) << "orbited";
  // The left press above has no lift, so its entry is taken out of the handler by hand.
  handler->inputs.clear();
}

// Wind takes no aim, and while it is chosen a drag leaves the camera alone. The lift puts the tool
// away, which is why the same drag turns the camera afterwards.
TEST_F(PlayerTest, TheWindToolSteersForOneGestureAndNeverOrbits) {
  player->disasterType.SetValue(DisasterType::Wind);
  const Quaternion before = rig->transform().rotation();
  Press(Vector2(0.5f, 0.5f));
  EXPECT_FALSE(player->isActive.Value());
  touch->OnMove({Vector2(0.7f, 0.5f), Vector2(0.5f, 0.5f), InputType::Mouse});
  EXPECT_LT(Quaternion::Angle(before, rig->transform().rotation()), 1e-3f);
  Lift(Vector2(0.7f, 0.5f));
  EXPECT_EQ(player->disasterType.Value(), DisasterType::None);
  EXPECT_TRUE(spawned.empty());
  // With nothing chosen a drag orbits.
  touch->OnMove({Vector2(0.7f, 0.5f), Vector2(0.5f, 0.5f), InputType::Mouse});
  // The first drag left the camera still, so the rotation taken at the start serves here too and
  // the whole angle comes from the second drag.
  EXPECT_GT(Quaternion::Angle(before, rig->transform().rotation()), 1.0f);
}

TEST_F(PlayerTest, DeepWaterLiftsTheAimToItsSurfaceAndARodTakesTheBolt) {
  auto* probe = player->gameObject()->AddComponent<HYDRIX::HydrixSample>();
  player->hydrixSample = probe;
  probe->groundHeight = 0.5f;
  // The tilt makes the water's normal differ from straight up, so the check can tell which of the
  // two the cursor took.
  probe->fluidNormal = Vector3(0.1f, 1.0f, 0.0f).normalized();
  player->disasterType.SetValue(DisasterType::Meteor);
  const Vector3 ground = Ground(0, 0);
  for (const float depth : {0.06f, 0.05f}) {
    SCOPED_TRACE(depth);
    probe->fluidDepth = depth;
    // The comparison is strict: a depth equal to the margin counts as dry. When wet, a depth of
    // 0.06 over ground at 0.5 puts the cursor at 0.56 with the water's normal; when dry, it keeps
    // the height and normal it was given.
    const bool wet = depth > Constants::HydrixErrorMargin;
    player->Move(InputType::Mouse, ground, Vector3::up());
    EXPECT_FLOAT_EQ(player->transform().position().y, wet ? 0.5f + depth : ground.y);
    ExpectNear(player->normal, wet ? probe->fluidNormal : Vector3::up(), 1e-5f, "the normal");
  }
  // The water is taken away so that only the rod can move the aim.
  probe->fluidDepth = 0.0f;
  player->disasterType.SetValue(DisasterType::Lightning);
  // The rod stands at x = 6 and reaches 6 units. The point at x = 3 is 3 away and covered; the one
  // at x = -8 is 14 away and keeps its own position.
  StandInDefense* rod = Defense(DisasterType::Lightning, Ground(6, 0), 6.0f);
  const Vector3 covered = Ground(3, 0);
  player->Move(InputType::Mouse, covered, Vector3::up());
  ExpectNear(player->transform().position(), rod->PinnaclePosition(), 1e-4f, "on the pinnacle");
  // The cursor sits on the pinnacle, but its tilt is worked out from the point the player aimed
  // at, so that point must not be lost when the position is replaced.
  ExpectNear(player->normal, Lightning::GetStrikeRotation(covered, rod->PinnaclePosition()) * Vector3::up(), 1e-4f,
             "bent from the aimed point");
  const Vector3 outside = Ground(-8, 0);
  player->Move(InputType::Mouse, outside, Vector3::up());
  ExpectNear(player->transform().position(), outside, 1e-4f, "beyond the rod's reach");
}

TEST_F(PlayerTest, TheDiscShowsTheRadiusAndATypeWithoutATemplateAimsWithoutOne) {
  GameObject* discObject = GameObject::Create("Disc");
  auto* projector = discObject->AddComponent<Projector>();
  projector->orthographic = true;
  auto* disc = discObject->AddComponent<TweenProjector>();
  disc->target = projector;
  disc->duration = 0.25f;
  GameObject* cone = GameObject::Create("Cone");
  player->tweenProjector = disc;
  player->coneProjectorPivot = cone;
  player->coneProjectorTweenCoordinator = cone->AddComponent<TweenCoordinator>();
  player->category.SetValue(3);
  player->disasterType.SetValue(DisasterType::Tornado);
  player->Activate(InputType::Mouse, Ground(0, 0), Vector3::up());
  EXPECT_FLOAT_EQ(player->radius, 6.0f) << "the template's radius at the category";
  EXPECT_TRUE(projector->enabled());
  EXPECT_TRUE(cone->activeSelf());
  // Twice the tween's 0.25 seconds, so the disc has reached its full size.
  Wait(0.5f);
  EXPECT_FLOAT_EQ(projector->orthographicSize, 6.0f);
  player->Cancel();
  EXPECT_FALSE(projector->enabled());
  // No time passes after the cancel: the disc is back at zero at once instead of shrinking over
  // its duration.
  EXPECT_FLOAT_EQ(projector->orthographicSize, 0.0f);
  EXPECT_FALSE(cone->activeSelf());
  EXPECT_EQ(recorder->Count(EffectType::CameraShake), 1u);

  // The fixture has no template for Volcano. The aim starts all the same, with radius 0 and no
  // disc, and the missing template is reported when the release tries to spawn.
  player->disasterType.SetValue(DisasterType::Volcano);
  player->Activate(InputType::Mouse, Ground(0, 0), Vector3::up());
  EXPECT_TRUE(player->isActive.Value());
  EXPECT_FLOAT_EQ(player->radius, 0.0f);
  EXPECT_FALSE(projector->enabled()) << "no disc";
  // Cleared just before the release, so the error found below must come from it and not from the
  // aim.
  log->Clear();
  player->Deactivate(InputType::Mouse, true, Vector3::zero(), Vector3::zero(), true);
  EXPECT_TRUE(spawned.empty());
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "no disaster template for Volcano"));
}

// Each case builds a template with something missing, runs Validate on its components and looks in
// the log for both the template's file and the field's name. Cases with the same build differ only
// in the field they look for, since one bare component reports several.
TEST_F(PlayerTest, TheCursorAndItsDriverNameEachMissingReference) {
  struct Case {
    const char* field;
    std::function<void(GameObject&)> make;
  };
  const Case cases[] = {
      {"PlayerController.world", [](GameObject& g) { g.AddComponent<PlayerController>(); }},
      {"PlayerController.disasterManager", [](GameObject& g) { g.AddComponent<PlayerController>(); }},
      {"PlayerController.autoPlantTime", [](GameObject& g) { g.AddComponent<PlayerController>()->autoPlantTime = -1; }},
      {"TouchHandler.inputHandler", [](GameObject& g) { g.AddComponent<PlayerTouchHandler>(); }},
      {"TouchHandler.raycastManager", [](GameObject& g) { g.AddComponent<PlayerTouchHandler>(); }},
      {"TouchHandler.orbitCamera", [](GameObject& g) { g.AddComponent<PlayerTouchHandler>(); }},
      {"PlayerTouchHandler.playerController", [](GameObject& g) { g.AddComponent<PlayerTouchHandler>(); }},
      {"TouchHandler.dropAreas[0].animator",
       [](GameObject& g) {
         // A drop area is given as its transform and then its animator. Here only the animator is
         // missing; in the next case both are, and the transform's message is looked for.
         g.AddComponent<PlayerTouchHandler>()->dropAreas.push_back({g.AddComponent<RectTransform>(), nullptr});
       }},
      {"TouchHandler.dropAreas[0].transform",
       [](GameObject& g) {
         g.AddComponent<PlayerTouchHandler>()->dropAreas.push_back({nullptr, nullptr});
       }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    // A number of its own for each template ties the file name in the error to this case.
    GameObject& t = Templates::CreateEmpty("Cursor" + std::to_string(++n));
    c.make(t);
    log->Clear();
    for (const auto& component : t.components()) component->Validate();
    EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "templates/Cursor" + std::to_string(n) + ".json"));
    EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, c.field));
  }
  // The fixture's cursor and driver are whole.
  log->Clear();
  // The counterpart of the cases above: a check that complained about complete objects too would
  // pass them all and fail here.
  player->Validate();
  touch->Validate();
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
}

TEST_F(PlayerTest, TheLandingArrowTurnsAboutItsProjectionByTheFacing) {
  GameObject* g = GameObject::Create("Arrow");
  // Pitched by 90 degrees, the projector looks straight down, so turning the arrow must leave this
  // forward direction as it is.
  g->transform().SetRotation(Quaternion::Euler(90, 0, 0));
  auto* projector = g->AddComponent<Projector>();
  // Switched off first, so that it is Show that turns the projector on.
  projector->SetEnabled(false);
  auto* arrow = g->AddComponent<DirectionIndicator>();
  const Vector3 down = g->transform().forward();
  for (const auto& [facing, angle] : {std::pair{Direction::North, 0.0f}, std::pair{Direction::West, 270.0f}}) {
    arrow->Show(facing);
    EXPECT_TRUE(projector->enabled());
    ExpectNear(g->transform().forward(), down, 1e-4f, "about its own axis");
    // Quaternion::Angle gives the shorter way round, so West's turn of 270 degrees measures 360 -
    // 270 = 90.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(90, 0, 0), g->transform().rotation()), angle == 0 ? 0 : 90, 1e-2f);
  }
  arrow->Hide();
  EXPECT_FALSE(projector->enabled());
}
