// The animator (entry state on activation, parameters and transitions, clip
// curves and events calling methods by name) and the timeline player.
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/animation/PlayableDirector.h"
#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/reflect/TypeBuilder.h"
#include "support/EngineFixture.h"

namespace {

// What the clips and markers drive.
class AnimationReceiver : public Component {
 public:
  // Ramp's curve writes this field through its registered name, so its value shows how far a clip
  // has played.
  float level = 0.0f;
  Color tint = Color::white();
  int paused = 0, finished = 0;
  std::string said;
  void Paused() { ++paused; }
  void Finished() { ++finished; }
  void Say(const std::string& s) { said = s; }
  // Curves and events find members by these strings, not by the C++ names. A member left out here
  // could not be driven by a clip, and a changed string has to change in Ramp and in the events
  // too.
  static void DescribeType(Reflect::TypeBuilder<AnimationReceiver>& t) {
    t.Base<Component>();
    t.Field("level", &AnimationReceiver::level);
    t.Field("tint", &AnimationReceiver::tint);
    t.Method("Paused", &AnimationReceiver::Paused);
    t.Method("Finished", &AnimationReceiver::Finished);
    t.Method("Say", &AnimationReceiver::Say);
  }
};

// Builds a clip that moves `level` in a straight line over its length. The empty path binds to the
// object that plays the clip. The optional event sits exactly at the end, so it also shows that
// the last instant counts; null leaves the clip without events.
AnimationClip Ramp(const char* name, float from, float to, float length, const char* event) {
  AnimationClip clip;
  clip.name = name;
  clip.length = length;
  AnimationCurveBinding b;
  b.binding = {"", "AnimationReceiver", "level"};
  b.curve = AnimationCurve::Linear(0, from, length, to);
  clip.curves.push_back(b);
  if (event) clip.events.push_back({length, event, AnimationEventArgument::None, 0, 0, {}});
  return clip;
}

// Two half-second states, with Show first because the first state is the entry state the test
// expects. The one transition has no exit time, so the trigger alone moves Show to Hide.
AnimatorController ShowHide() {
  AnimatorController c;
  c.parameters = {{"Dismiss", AnimatorControllerParameterType::Trigger, 0, 0, false}};
  c.states = {{"Show", Ramp("Show", 0, 1, 0.5f, "Paused"), 1.0f}, {"Hide", Ramp("Hide", 1, 0, 0.5f, "Finished"), 1.0f}};
  AnimatorTransition t;
  t.from = "Show";
  t.to = "Hide";
  t.conditions = {{AnimatorConditionMode::If, "Dismiss", 0}};
  c.transitions = {t};
  return c;
}

}  // namespace

REGISTER_TYPE(AnimationReceiver)

TEST_F(EngineTest, AnAnimatorPlaysFromItsEntryStateOnEveryActivation) {
  GameObject* popup = GameObject::Create("Popup");
  auto* receiver = popup->AddComponent<AnimationReceiver>();
  auto* animator = popup->AddComponent<Animator>();
  animator->controller = ShowHide();
  // The controller was assigned after the component was already on an active object, so the object
  // is switched off and on to enter the entry state with it.
  popup->SetActive(false);
  popup->SetActive(true);
  EXPECT_EQ(animator->currentStateName(), "Show");
  animator->Advance(0.25f);
  EXPECT_NEAR(receiver->level, 0.5f, 1e-5f);
  // 0.25 + 0.5 = 0.75 s runs past the 0.5 s clip. It does not loop, so the level stays at 1 and
  // the event at the end is called once.
  animator->Advance(0.5f);
  EXPECT_FLOAT_EQ(receiver->level, 1.0f);  // held at the end
  EXPECT_EQ(receiver->paused, 1);
  animator->SetTrigger("Dismiss");
  animator->Advance(0.01f);
  EXPECT_EQ(animator->currentStateName(), "Hide");
  EXPECT_FALSE(animator->GetBool("Dismiss"));  // used up by the transition
  // This step alone covers Hide's 0.5 s, so its end event is due and the level has run from 1 down
  // to 0.
  animator->Advance(0.5f);
  EXPECT_EQ(receiver->finished, 1);
  EXPECT_FLOAT_EQ(receiver->level, 0.0f);
  // Switching the object off and on starts over, parameters reset.
  animator->SetTrigger(Animator::StringToHash("Dismiss"));
  // The trigger set just before is still pending here. If it survived the switch, the Advance
  // below would leave Show for Hide at once.
  popup->SetActive(false);
  popup->SetActive(true);
  EXPECT_EQ(animator->currentStateName(), "Show");
  animator->Advance(0.1f);
  EXPECT_EQ(animator->currentStateName(), "Show");
  // In a frame the animator moves on by the frame's game time.
  Frames(60);
  EXPECT_FLOAT_EQ(receiver->level, 1.0f);
}

TEST_F(EngineTest, AnimatorTransitionsTestTheirConditionsAndExitTime) {
  GameObject* g = GameObject::Create("Figure");
  auto* receiver = g->AddComponent<AnimationReceiver>();
  auto* animator = g->AddComponent<Animator>();
  AnimatorController c;
  // The last three values of an entry are its float, int and bool defaults; `pose` starts at 2 and
  // `grounded` at true without a setter call.
  c.parameters = {{"speed", AnimatorControllerParameterType::Float, 0, 0, false},
                  {"grounded", AnimatorControllerParameterType::Bool, 0, 0, true},
                  {"pose", AnimatorControllerParameterType::Int, 0, 2, false}};
  AnimationClip loop = Ramp("Loop", 0, 1, 1.0f, nullptr);
  loop.loop = true;
  loop.events.push_back({0.5f, "Say", AnimationEventArgument::String, 0, 0, "half"});
  // The states share one clip and differ in speed, so a second of game time is two cycles in Run
  // and one in the others.
  c.states = {{"Idle", loop, 1.0f}, {"Run", loop, 2.0f}, {"Wave", loop, 1.0f}};
  // Both conditions have to hold. `grounded` is true from the start, so `speed` decides: 0.4 is
  // not above 0.5, 0.6 is.
  AnimatorTransition run{
      "Idle", "Run", {{AnimatorConditionMode::Greater, "speed", 0.5f}, {AnimatorConditionMode::If, "grounded", 0}}};
  // The empty source name means any state. The last two values switch the exit time on and set it
  // to 0.75 of the clip.
  AnimatorTransition wave{"", "Wave", {{AnimatorConditionMode::Equals, "pose", 3}}, true, 0.75f};
  c.transitions = {run, wave};
  animator->controller = c;
  g->SetActive(false);
  g->SetActive(true);
  EXPECT_EQ(animator->GetInteger("pose"), 2);
  animator->SetFloat("speed", 0.4f);
  animator->Advance(0.1f);
  EXPECT_EQ(animator->currentStateName(), "Idle");
  animator->SetFloat("speed", 0.6f);
  animator->Advance(0.1f);
  EXPECT_EQ(animator->currentStateName(), "Run");
  // A looping clip wraps and calls its event in every cycle.
  animator->Advance(0.6f);  // 1.2 s of a clip twice as fast
  // 0.6 s at speed 2 is 1.2 s, which wraps to 0.2. Run therefore began at 0: the step that took
  // the transition gave it no time, or the level would be 0.4.
  EXPECT_NEAR(receiver->level, 0.2f, 1e-4f);
  EXPECT_EQ(receiver->said, "half");
  // From any state, once the state has played three quarters.
  animator->SetInteger("pose", 3);
  // Run goes from 1.2 to 1.4 cycles. The exit time is compared with the place in the current
  // cycle, 0.4, and not with the total, which is already above 0.75.
  animator->Advance(0.1f);
  EXPECT_EQ(animator->currentStateName(), "Run");
  // 0.3 s more takes Run from 1.4 to 2.0 cycles, past 1.75, and the transition is taken.
  animator->Advance(0.3f);
  EXPECT_EQ(animator->currentStateName(), "Wave");
}

TEST_F(EngineTest, AnEventWithoutReceiverIsReported) {
  GameObject* g = GameObject::Create("Lonely");
  auto* animator = g->AddComponent<Animator>();
  AnimatorController c;
  c.states = {{"Only", Ramp("Only", 0, 1, 0.1f, "Nobody"), 1.0f}};
  animator->controller = c;
  g->SetActive(false);
  g->SetActive(true);
  // Crosses the event at 0.1 s, whose method no component on the object has.
  animator->Advance(0.2f);
  ASSERT_FALSE(log->entries().empty());
  EXPECT_NE(log->entries().back().message.find("Nobody"), std::string::npos);
}

namespace {

struct Stage {
  GameObject* director;
  PlayableDirector* player;
  GameObject* banner;
  AnimationReceiver* receiver;
};

// Builds a two-second timeline: the banner is shown from 0.5 to 1.5 s, the figure's level climbs
// from 0 to 10 between 1 and 2 s, and a marker at 1.25 s pauses and calls Say. The director stays
// inactive meanwhile, so activating it later starts a finished timeline.
Stage MakeStage() {
  Stage s;
  s.banner = GameObject::Create("Banner");
  s.banner->SetActive(false);
  GameObject* figure = GameObject::Create("Figure");
  s.receiver = figure->AddComponent<AnimationReceiver>();
  s.director = GameObject::Create("Director");
  s.director->SetActive(false);
  s.player = s.director->AddComponent<PlayableDirector>();
  // Time moves only by the tests' own Advance and SetTime calls.
  s.player->timeUpdateMode = PlayableDirector::UpdateMode::Manual;
  TimelineAsset& a = s.player->playableAsset;
  TimelineTrack show;
  show.kind = TimelineTrackKind::Activation;
  show.target = s.banner;
  show.clips = {{0.5, 1.0, {}}};
  show.postPlaybackState = PostPlaybackState::Inactive;
  TimelineTrack move;
  move.kind = TimelineTrackKind::Animation;
  move.target = figure;
  move.clips = {{1.0, 1.0, Ramp("Move", 0, 10, 1.0f, nullptr)}};
  a.tracks = {show, move};
  TimelineMarker pause;
  pause.time = 1.25;
  pause.pause = true;
  SceneCall call;
  call.target = s.receiver;
  call.method = "Say";
  call.mode = SceneCallMode::String;
  call.stringArgument = "buttons";
  pause.onReached.calls = {call};
  a.markers = {pause};
  return s;
}

}  // namespace

TEST_F(EngineTest, ATimelinePlaysTracksPausesAtMarkersAndStopsAtTheEnd) {
  Stage s = MakeStage();
  // The end of the last clip, 1.0 + 1.0; the banner's clip already ends at 1.5.
  EXPECT_DOUBLE_EQ(s.player->duration(), 2.0);
  s.director->SetActive(true);  // plays on activation
  EXPECT_EQ(s.player->state(), PlayableDirector::PlayState::Playing);
  s.player->Advance(0.6);
  EXPECT_TRUE(s.banner->activeSelf());
  s.player->Advance(0.6);
  // 0.6 + 0.6 = 1.2 s is 0.2 s into the move clip, a fifth of the way to 10.
  EXPECT_NEAR(s.receiver->level, 2.0f, 1e-4f);
  // The step would reach 1.5, but time stops on the marker itself, so nothing behind it is played
  // early.
  s.player->Advance(0.3);  // passes the pause marker at 1.25
  EXPECT_EQ(s.player->state(), PlayableDirector::PlayState::Paused);
  EXPECT_DOUBLE_EQ(s.player->time(), 1.25);
  EXPECT_EQ(s.receiver->said, "buttons");
  EXPECT_TRUE(s.banner->activeSelf());
  s.player->Advance(1.0);
  EXPECT_DOUBLE_EQ(s.player->time(), 1.25);  // paused: no time passes
  s.player->Resume();
  // 1.25 + 1.0 passes the end at 2.0. The marker does not pause again, as playback resumes from
  // it.
  s.player->Advance(1.0);
  // Past the end of a timeline that does not hold: stopped, back at 0.
  EXPECT_EQ(s.player->state(), PlayableDirector::PlayState::Paused);
  EXPECT_DOUBLE_EQ(s.player->time(), 0.0);
  // The end was applied before the time went back to 0, and the level is not rewound with it.
  EXPECT_FLOAT_EQ(s.receiver->level, 10.0f);
  EXPECT_FALSE(s.banner->activeSelf());
}

TEST_F(EngineTest, SkippingATimelineJumpsToItsEnd) {
  Stage s = MakeStage();
  s.player->extrapolationMode = PlayableDirector::WrapMode::Hold;
  s.director->SetActive(true);
  // SetTime only moves the clock; Evaluate then applies the tracks at that time.
  s.player->SetTime(1.2);
  s.player->Evaluate();
  EXPECT_TRUE(s.banner->activeSelf());
  s.player->SetTime(s.player->duration());
  s.player->Evaluate();
  EXPECT_FLOAT_EQ(s.receiver->level, 10.0f);
  s.player->Stop();
  EXPECT_FALSE(s.banner->activeSelf());  // its post-playback state
  EXPECT_EQ(s.player->state(), PlayableDirector::PlayState::Paused);
  // Held at the end, a playing timeline stays Playing.
  s.player->Play();
  s.player->Advance(5.0);
  EXPECT_EQ(s.player->state(), PlayableDirector::PlayState::Paused);  // the pause marker stops it on the way
  s.player->Resume();
  // Would reach 6.25 s; Hold keeps the time at the duration instead of stopping and going back to
  // 0.
  s.player->Advance(5.0);
  EXPECT_EQ(s.player->state(), PlayableDirector::PlayState::Playing);
  EXPECT_DOUBLE_EQ(s.player->time(), 2.0);
}
