/*
 * Ties menu and HUD objects to progress kept in SaveState: which features are explained and which
 * upgrades are owned. Most of these components read that state in Start and then show, hide or
 * animate something, so a later change does not reach them by itself. DisableNodeOnDisasterUnlock
 * instead reacts to changes of its observable value.
 */
#include "screens/tutorial/ExplainableViews.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/TypeBuilder.h"
#include "foundation/persistence/SaveData.h"
#include "foundation/persistence/SaveState.h"
#include "foundation/rules/GameExtensions.h"
#include "toolkit/activable/Activable.h"

// The base class asks this in Start to decide whether the badge animates.
bool AlertExplainableSelectableView::Alert() const { return !SaveState::HasExplainedFeature(feature); }

void AlertExplainableSelectableView::OnClick() { SaveState::MarkFeatureExplained(feature); }

void AlertExplainableSelectableView::DescribeType(Reflect::TypeBuilder<AlertExplainableSelectableView>& t) {
  t.Base<AlertSelectableView>();
  t.Field("feature", &AlertExplainableSelectableView::feature);
  t.Method("OnClick", &AlertExplainableSelectableView::OnClick);
}

void ActivateOnExplainableFeature::Start() {
  if (!SaveState::HasExplainedFeature(explainableFeature)) StartRoutine(ActivateSequence());
}

// The feature is checked before the routine starts and not again after the wait. Marking does not
// depend on the target: with the flag set, the feature counts as explained even if the handle is
// empty.
Routine ActivateOnExplainableFeature::ActivateSequence() {
  if (delay > 0.0f) co_await WaitForSeconds(delay);
  if (Activable* a = target.Get()) a->Activate();
  if (markExplainedOnActivation) SaveState::MarkFeatureExplained(explainableFeature);
}

void ActivateOnExplainableFeature::DescribeType(Reflect::TypeBuilder<ActivateOnExplainableFeature>& t) {
  t.Base<Component>();
  t.Field("target", &ActivateOnExplainableFeature::target);
  t.Field("explainableFeature", &ActivateOnExplainableFeature::explainableFeature);
  t.Field("delay", &ActivateOnExplainableFeature::delay);
  t.Field("markExplainedOnActivation", &ActivateOnExplainableFeature::markExplainedOnActivation);
}

// Automatic saving is off during the loop so that the marks do not each cause a write; the single
// Save at the end stores them together. Saving is left switched on afterwards, whatever it was
// before.
void ResetTutorials::ResetAll() {
  SaveState::automaticallySaveChanges = false;
  for (ExplainableFeature f : Reflect::EnumValues<ExplainableFeature>()) SaveState::MarkFeatureExplained(f, false);
  SaveState::automaticallySaveChanges = true;
  SaveData::Save();
}

bool ResetTutorials::AnyExplained() {
  for (ExplainableFeature f : Reflect::EnumValues<ExplainableFeature>())
    if (SaveState::HasExplainedFeature(f)) return true;
  return false;
}

void ResetTutorials::DescribeType(Reflect::TypeBuilder<ResetTutorials>& t) {
  t.Base<Component>();
  t.Method("Reset", &ResetTutorials::Reset);
}

// Hides the object only if no feature at all is explained; one is enough to keep it.
void ResetTutorialsView::Start() {
  if (!ResetTutorials::AnyExplained()) gameObject()->SetActive(false);
}

void ResetTutorialsView::DescribeType(Reflect::TypeBuilder<ResetTutorialsView>& t) { t.Base<Component>(); }

void DisableNodeOnDisasterUnlock::OnAvailableDisastersChanged(AvailableDisasters value) {
  // Nothing here activates the object again, so a later value without this disaster leaves it
  // hidden.
  if (GameExtensions::IsAvailable(value, disasterType)) gameObject()->SetActive(false);
}

void DisableNodeOnDisasterUnlock::DescribeType(Reflect::TypeBuilder<DisableNodeOnDisasterUnlock>& t) {
  t.Base<BindableBehaviour>();
  t.Field("disasterType", &DisableNodeOnDisasterUnlock::disasterType);
  t.Field("availableDisasters", &DisableNodeOnDisasterUnlock::availableDisasters);
  t.Method("OnAvailableDisastersChanged", &DisableNodeOnDisasterUnlock::OnAvailableDisastersChanged,
           Reflect::Access::Private);
}

// Sets the active state both ways, from the upgrades owned at the time of Start.
void DisabledByDesignView::Start() { gameObject()->SetActive(SaveState::HasUpgrade(upgradeType)); }

void DisabledByDesignView::DescribeType(Reflect::TypeBuilder<DisabledByDesignView>& t) {
  t.Base<Component>();
  t.Field("upgradeType", &DisabledByDesignView::upgradeType);
}

REGISTER_TYPE(AlertExplainableSelectableView)
REGISTER_TYPE(ActivateOnExplainableFeature)
REGISTER_TYPE(ResetTutorials)
REGISTER_TYPE(ResetTutorialsView)
REGISTER_TYPE(DisableNodeOnDisasterUnlock)
REGISTER_TYPE(DisabledByDesignView)
