// The show/hide contract, its family and the activators.
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/core/Application.h"
#include "engine/platform/QualitySettings.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "toolkit/TweenFixture.h"
#include "toolkit/activable/ActivableAnimation.h"
#include "toolkit/activable/ActivableTransition.h"
#include "toolkit/activable/Activables.h"
#include "toolkit/activable/Activators.h"
#include "toolkit/activable/TweenReactions.h"

namespace {

// Counts what it was asked to do.
class ProbeActivable : public Activable {
 public:
  // These count calls, not changes of state, so a repeated Activate shows up as a higher number.
  int shown = 0;
  int hidden = 0;

 protected:
  void OnActivate() override { ++shown; }
  void OnDeactivate() override { ++hidden; }
};

using TweenDirection = TweenBase::Direction;

// Adds nothing to the tween fixture; it gives these tests a suite name of their own.
class ActivableTest : public TweenTest {};

TEST_F(ActivableTest, NothingChecksThePreviousState) {
  GameObject* target = GameObject::Create("Target");
  auto* node = GameObject::Create("Node")->AddComponent<ActivableNode>();
  node->target = target;
  node->Toggle();  // a fresh activable is inactive, so Toggle shows
  EXPECT_TRUE(node->IsActive());
  EXPECT_TRUE(target->activeSelf());
  // Switched off behind the node's back: the node still believes it is active. Activate must apply
  // its state again all the same, or the target would stay hidden.
  target->SetActive(false);
  node->Activate();
  node->Activate();
  EXPECT_TRUE(node->IsActive());
  EXPECT_TRUE(target->activeSelf());

  auto* probe = GameObject::Create("Probe")->AddComponent<ProbeActivable>();
  probe->Toggle();
  probe->Activate();
  // The argument says whether to deactivate, so false shows. With the Toggle and the Activate
  // before it that makes three.
  probe->SetDeactivationState(false);
  EXPECT_EQ(probe->shown, 3);
  // The opposite sense: false hides. The probe is then inactive, so the Toggle after it shows for
  // the fourth time.
  probe->SetActivationState(false);
  probe->Toggle();
  EXPECT_EQ(probe->hidden, 1);
  EXPECT_EQ(probe->shown, 4);
}

TEST_F(ActivableTest, BehaviourAndNodeReadTheirTargetBackWhenEnabledOrDisabled) {
  GameObject* g = GameObject::Create("Holder");
  auto* target = g->AddComponent<ProbeActivable>();
  auto* behaviour = g->AddComponent<ActivableBehaviour>();
  behaviour->target = target;
  behaviour->Activate();
  EXPECT_TRUE(behaviour->IsActive());
  // The behaviour keeps its own record and does not watch its target, so it goes on reporting
  // active until it is itself switched off or on.
  target->SetEnabled(false);  // by someone else
  EXPECT_TRUE(behaviour->IsActive());
  behaviour->SetEnabled(false);
  behaviour->SetEnabled(true);
  EXPECT_FALSE(behaviour->IsActive());

  GameObject* shown = GameObject::Create("Shown");
  auto* node = GameObject::Create("Node")->AddComponent<ActivableNode>();
  node->target = shown;
  // The node was never activated. Its state after this comes from the target alone, which is
  // active from its creation.
  node->SetEnabled(false);
  EXPECT_TRUE(node->IsActive());  // read back: the target is active
  node->target = nullptr;
  node->SetEnabled(true);
  EXPECT_FALSE(node->IsActive());  // no target reads as inactive
  node->Activate();                // a missing target does nothing
}

TEST_F(ActivableTest, TransitionHiddenHalfWayRunsBackAndDeactivatesItsObject) {
  ProbeTween* tween = MakeTween(1.0f, "Panel");
  auto* transition = tween->gameObject()->AddComponent<ActivableTransition>();
  transition->tween = tween;
  // Starts hidden, so Activate has to switch the object on before the tween can run on it.
  tween->gameObject()->SetActive(false);
  transition->Activate();
  EXPECT_TRUE(tween->gameObject()->activeSelf());
  // The tween runs from 0 to 10 in one second, so 30 frames of a sixtieth bring it to about 5.
  Frames(30);
  float halfWay = tween->value;
  EXPECT_NEAR(halfWay, 5.0f, 0.3f);
  transition->Deactivate();
  // The tolerance is what the tween covers in one frame, 10 / 60 or about 0.17. A tween restarted
  // from its end would jump to 10 and fail here.
  EXPECT_NEAR(tween->value, halfWay, 10.0f * kFrame + 1e-3f);  // no jump
  // The way back from the middle takes about 30 frames. After 28 the object must still be on, and
  // after 32 it must be off: it goes only when the tween has finished, not when hiding starts.
  Frames(28);
  EXPECT_TRUE(tween->gameObject()->activeSelf());
  Frames(4);
  EXPECT_EQ(tween->value, 0.0f);
  EXPECT_FALSE(tween->gameObject()->activeSelf());

  transition->Activate();
  EXPECT_TRUE(tween->gameObject()->activeSelf());
  EXPECT_LE(tween->value, 10.0f * kFrame + 1e-3f);  // forward from the start point
  // One second is 60 frames; the two more leave room for the frames in which the tween starts and
  // ends.
  Frames(62);
  EXPECT_EQ(tween->value, 10.0f);
  EXPECT_TRUE(tween->gameObject()->activeSelf());  // a forward finish leaves it

  transition->onFinishedBehavior = ActivableTransition::OnFinishedBehavior::None;
  transition->Deactivate();
  Frames(62);
  EXPECT_EQ(tween->value, 0.0f);
  EXPECT_TRUE(tween->gameObject()->activeSelf());  // stays visible at the start value
}

TEST_F(ActivableTest, QualityLevelTwoAtOneHidesTheTargets) {
  QualitySettings::SetQualityLevel(1);
  GameObject* g = GameObject::Create("Quality");
  // Kept off while the fields are set, so that the activator starts with its level and targets
  // already filled in.
  g->SetActive(false);
  auto* target = g->AddComponent<ProbeActivable>();
  auto* activator = g->AddComponent<ActivateOnQualityLevel>();
  activator->qualityLevel = 2;
  activator->targets.emplace_back(target);
  g->SetActive(true);
  Frame();
  // The current level 1 is below the activator's 2, so the target is told to hide rather than just
  // left alone.
  EXPECT_EQ(target->hidden, 1);
  EXPECT_EQ(target->shown, 0);
  Frames(3);
  EXPECT_EQ(target->hidden, 1);  // once, at start
}

TEST_F(ActivableTest, PlatformActivatorsFollowTheirTable) {
  using Type = ActivateOnPlatforms::ActivationType;
  struct Case {
    Type type;
    bool listed;
    int shown, hidden;
  };
  // A case that is not listed names Android instead, so the table holds on a host that is some
  // other platform.
  const int here = static_cast<int>(Application::platform());
  // An activator acts in one direction only. When its condition does not hold it leaves the target
  // alone instead of doing the opposite, hence the rows with 0, 0.
  for (Case c :
       {Case{Type::ActivateOnListedPlatforms, true, 1, 0}, Case{Type::ActivateOnListedPlatforms, false, 0, 0},
        Case{Type::DeactivateOnListedPlatforms, true, 0, 1}, Case{Type::DeactivateOnListedPlatforms, false, 0, 0},
        Case{Type::ActivateOnUnlistedPlatforms, true, 0, 0}, Case{Type::ActivateOnUnlistedPlatforms, false, 1, 0},
        Case{Type::DeactivateOnUnlistedPlatforms, true, 0, 0},
        Case{Type::DeactivateOnUnlistedPlatforms, false, 0, 1}}) {
    SCOPED_TRACE(static_cast<int>(c.type) * 10 + c.listed);
    GameObject* g = GameObject::Create("Platforms");
    g->SetActive(false);
    auto* target = g->AddComponent<ProbeActivable>();
    auto* activator = g->AddComponent<ActivateOnPlatforms>();
    activator->activationType = c.type;
    activator->platforms = {c.listed ? here : static_cast<int>(RuntimePlatform::Android)};
    activator->targets.emplace_back(target);
    g->SetActive(true);
    Frame();
    EXPECT_EQ(target->shown, c.shown);
    EXPECT_EQ(target->hidden, c.hidden);
  }
  // The single form is created active, so its fields must be set before the first frame, in which
  // it acts.
  auto* single = GameObject::Create("One")->AddComponent<ActivateOnPlatform>();
  auto* target = single->gameObject()->AddComponent<ProbeActivable>();
  single->platform = here;
  single->target = target;
  Frame();
  EXPECT_EQ(target->shown, 1);
}

TEST_F(ActivableTest, AnimationHidesByTriggerOnlyWithParameters) {
  // Builds two states, the first being the one the animator starts in. Only with the parameter is
  // there a trigger, and a transition on it, that leads from Shown to Gone.
  auto make = [](bool withParameter) {
    GameObject* g = GameObject::Create("Animated");
    auto* animator = g->AddComponent<Animator>();
    AnimatorState shown, gone;
    shown.name = "Shown";
    gone.name = "Gone";
    animator->controller.states = {shown, gone};
    if (withParameter) {
      AnimatorControllerParameter p;
      p.name = "Dismiss";
      p.type = AnimatorControllerParameterType::Trigger;
      animator->controller.parameters = {p};
      AnimatorTransition t;
      t.from = "Shown";
      t.to = "Gone";
      t.conditions = {AnimatorCondition{AnimatorConditionMode::If, "Dismiss", 0.0f}};
      animator->controller.transitions = {t};
    }
    auto* a = g->AddComponent<ActivableAnimation>();
    a->target = animator;
    g->SetActive(false);
    return a;
  };
  for (bool withParameter : {true, false}) {
    SCOPED_TRACE(withParameter);
    ActivableAnimation* a = make(withParameter);
    a->Activate();
    EXPECT_TRUE(a->gameObject()->activeSelf());
    Frame();
    Animator* animator = a->target.Get();
    EXPECT_EQ(animator->currentStateName(), "Shown");
    a->Deactivate();
    // Gives the animator time to take the trigger and change its state.
    Frames(2);
    EXPECT_FALSE(a->IsActive());
    // Without parameters there is nothing to trigger: the animator stays in Shown, though the
    // activable already counts as inactive.
    EXPECT_EQ(animator->currentStateName(), withParameter ? "Gone" : "Shown");
  }
}

TEST_F(ActivableTest, AnimationFinishedAppliesItsBehaviourAfterTheEvent) {
  GameObject* g = GameObject::Create("Animated");
  auto* a = g->AddComponent<ActivableAnimation>();
  GameObject* other = GameObject::Create("Other");
  a->objectToDisable = other;
  a->onFinishedBehavior = ActivableAnimation::OnFinishedBehavior::Deactivate;
  int paused = 0;
  bool activeAtFinish = false;
  a->OnPaused.Add([&] { ++paused; });
  // Records the other object's state from inside the event. It is still on there, which shows that
  // listeners run before the behaviour is applied.
  a->OnFinished.Add([&] { activeAtFinish = other->activeSelf(); });
  a->Paused();
  a->Finished();
  EXPECT_EQ(paused, 1);
  EXPECT_TRUE(activeAtFinish);
  EXPECT_FALSE(other->activeSelf());
  a->onFinishedBehavior = ActivableAnimation::OnFinishedBehavior::Destroy;
  a->Finished();
  // The object is gone only after a frame has run, so the reference is checked after one.
  Frame();
  EXPECT_FALSE(a->objectToDisable.IsAlive());
}

TEST_F(ActivableTest, TargetsThatLeadBackAreNotFollowedRoundAgain) {
  auto* first = GameObject::Create("First")->AddComponent<ActivableActivator>();
  auto* second = GameObject::Create("Second")->AddComponent<OverShoulderView>();
  auto* probe = GameObject::Create("Probe")->AddComponent<ProbeActivable>();
  // Two ways back to the start: through second, whose activable is first, and directly, as first
  // lists itself. The probe stands between them and must still be reached exactly once.
  first->targets = {second, probe, first};
  second->activable = first;
  first->Activate();
  EXPECT_EQ(probe->shown, 1);
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Warning, "leads back to itself"));
  // The guard against going round must be lifted when a pass ends. If it stayed set, this second
  // pass would be stopped and the probe never hidden.
  first->Deactivate();
  EXPECT_EQ(probe->hidden, 1);
}

TEST_F(ActivableTest, TweenActivableAndEditorChecks) {
  ProbeTween* tween = MakeTween(1.0f, "Tweened");
  auto* activable = tween->gameObject()->AddComponent<ActivableTween>();
  activable->Validate();  // exactly one tween on the object: taken
  ASSERT_EQ(activable->tween.Get(), tween);
  activable->Activate();
  Frames(61);
  EXPECT_EQ(tween->value, 10.0f);
  activable->Deactivate();
  Frames(61);
  EXPECT_EQ(tween->value, 0.0f);

  auto* trigger = tween->gameObject()->AddComponent<TriggerEventOnTweenFinish>();
  trigger->Validate();
  EXPECT_TRUE(log->Contains(LogLevel::Info, "Automatically set parameter tween with found component Tweened"));
  int raised = 0;
  trigger->trigger.AddListener([&] { ++raised; });
  // The component was enabled before Validate found the tween, so it had nothing to subscribe to
  // then. Switching it off and on makes it subscribe now.
  trigger->SetEnabled(false);
  trigger->SetEnabled(true);  // subscribes with the found tween
  tween->Play();
  Frames(61);
  EXPECT_EQ(raised, 1);
  trigger->SetEnabled(false);
  tween->Play();
  Frames(61);
  EXPECT_EQ(raised, 1);  // finishes while disabled are not heard

  // The object has no renderer, so Validate can only warn, and the calls after it must cope with
  // the missing target.
  GameObject* box = GameObject::Create("Box");
  auto* materials = box->AddComponent<ActivableMaterials>();
  materials->Validate();
  EXPECT_TRUE(
      log->Contains(LogLevel::Warning, "Missing Renderer target detected while validating Box's ActivableMaterials"));
  materials->Deactivate();
  EXPECT_TRUE(log->Contains(LogLevel::Warning, "Deactivate not supported"));
  materials->Activate();  // no renderer: nothing
}

}  // namespace
