/*
 * Makes a single decision in Start and passes it to activables, or for the delayed case to a plain
 * component. The Activator subclasses test a condition and hand the result to
 * SetTargetActivations, which reaches each target through its public state call. Most of the
 * conditions act one way only: when the test fails, the targets keep the state they had. The
 * quality level test is the one that sets a state either way.
 */
#include "toolkit/activable/Activators.h"

#include <algorithm>

#include "engine/platform/QualitySettings.h"
#include "engine/reflect/TypeBuilder.h"

void Activator::SetTargetActivations(bool activate) {
  // Live targets are gathered before the first call, because a target's hook may change the list
  // and so invalidate an iteration over it.
  std::vector<Activable*> live;
  for (const auto& h : targets)
    if (Activable* a = h.Get()) live.push_back(a);
  for (Activable* a : live) a->SetActivationState(activate);
}

void Activator::DescribeType(Reflect::TypeBuilder<Activator>& t) {
  t.Base<Component>();
  t.Field("targets", &Activator::targets);
}

void ActivateOnDebug::Start() {
  // A build that is not a debug build does not hide the targets; they stay as authored.
  if (Application::isDebugBuild()) SetTargetActivations(true);
}

void ActivateOnDebug::DescribeType(Reflect::TypeBuilder<ActivateOnDebug>& t) { t.Base<Activator>(); }

void ActivateOnPlatforms::Start() {
  // An empty list counts every platform as unlisted, so the two listed types then do nothing and
  // the two unlisted types act everywhere.
  bool listed =
      std::find(platforms.begin(), platforms.end(), static_cast<int>(Application::platform())) != platforms.end();
  // With platforms {2, 7} and ActivateOnListedPlatforms, platform 2 shows the targets and platform
  // 5 leaves them alone; DeactivateOnUnlistedPlatforms does the reverse, hiding them on 5 and
  // doing nothing on 2.
  switch (activationType) {
    case ActivationType::ActivateOnListedPlatforms:
      if (listed) SetTargetActivations(true);
      break;
    case ActivationType::DeactivateOnListedPlatforms:
      if (listed) SetTargetActivations(false);
      break;
    case ActivationType::ActivateOnUnlistedPlatforms:
      if (!listed) SetTargetActivations(true);
      break;
    case ActivationType::DeactivateOnUnlistedPlatforms:
      if (!listed) SetTargetActivations(false);
      break;
  }
}

void ActivateOnPlatforms::DescribeType(Reflect::TypeBuilder<ActivateOnPlatforms>& t) {
  t.Base<Activator>();
  t.Field("platforms", &ActivateOnPlatforms::platforms);
  t.Field("activationType", &ActivateOnPlatforms::activationType);
}

// With qualityLevel 2, levels 2 and 3 show the targets and level 1 hides them.
void ActivateOnQualityLevel::Start() { SetTargetActivations(QualitySettings::GetQualityLevel() >= qualityLevel); }

void ActivateOnQualityLevel::DescribeType(Reflect::TypeBuilder<ActivateOnQualityLevel>& t) {
  t.Base<Activator>();
  t.Field("qualityLevel", &ActivateOnQualityLevel::qualityLevel);
}

void ActivateOnPlatform::Start() {
  if (static_cast<int>(Application::platform()) != platform) return;
  if (Activable* a = target.Get()) a->Activate();
}

void ActivateOnPlatform::DescribeType(Reflect::TypeBuilder<ActivateOnPlatform>& t) {
  t.Base<Component>();
  t.Field("platform", &ActivateOnPlatform::platform);
  t.Field("target", &ActivateOnPlatform::target);
}

void ActivateOnDelay::Start() { StartRoutine(EnableLater()); }

Routine ActivateOnDelay::EnableLater() {
  if (Component* c = behaviour.Get()) c->SetEnabled(false);
  co_await WaitForSeconds(delay);
  // The handle is read again after the wait, since the component may have been destroyed in the
  // meantime; a pointer kept from before would dangle.
  if (Component* c = behaviour.Get()) c->SetEnabled(true);
}

void ActivateOnDelay::DescribeType(Reflect::TypeBuilder<ActivateOnDelay>& t) {
  t.Base<Component>();
  t.Field("behaviour", &ActivateOnDelay::behaviour);
  t.Field("delay", &ActivateOnDelay::delay);
}

REGISTER_TYPE(Activator)
REGISTER_TYPE(ActivateOnDebug)
REGISTER_TYPE(ActivateOnPlatforms)
REGISTER_TYPE(ActivateOnQualityLevel)
REGISTER_TYPE(ActivateOnPlatform)
REGISTER_TYPE(ActivateOnDelay)
