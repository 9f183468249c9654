/*
 * Keeps a row of toggles and one chosen disaster kind in step, in both directions. A toggle change
 * marks the group dirty and starts a routine that reads the toggle group back at the end of the
 * frame, while a change of the kind switches toggles directly with that path shut off. `isDirty`
 * and `following_` are the two guards that stop one direction from setting off the other.
 * Availability decides which toggles are shown, and strike energy then sets input on the shown
 * ones, so they are applied in that order.
 */
#include "screens/hud/DisasterToggleGroup.h"

#include <algorithm>

#include "disasters/kinds/DataPlace.h"
#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "foundation/rules/GameExtensions.h"
#include "play/state/GameState.h"
#include "screens/hud/DisasterToggleValue.h"

void DisasterToggleGroup::OnEnable() {
  BindableBehaviour::OnEnable();
  for (const auto& value : managedToggles) {
    DisasterToggleValue* v = value.Get();
    if (!v || !v->toggle) continue;
    listening_.emplace_back(value, v->toggle->onValueChanged.AddListener([this](bool) { OnToggleChanged(); }));
  }
  // A read-back cut off by disabling runs again.
  if (isDirty) sequence_ = StartRoutine(UpdateToggleStateSequence());
}

void DisasterToggleGroup::OnDisable() {
  for (auto& [value, token] : listening_)
    if (DisasterToggleValue* v = value.Get(); v && v->toggle) v->toggle->onValueChanged.RemoveListener(token);
  listening_.clear();
  // `isDirty` stays set when the routine is stopped here, which is how OnEnable knows a read-back
  // is still owed.
  StopRoutine(sequence_);
  sequence_ = {};
  BindableBehaviour::OnDisable();
}

void DisasterToggleGroup::OnToggleChanged() {
  // Switching from one toggle to another can report two changes, one off and one on. The first
  // starts the routine and the second returns here, so one read-back serves both.
  if (following_ || isDirty) return;
  isDirty = true;
  sequence_ = StartRoutine(UpdateToggleStateSequence());
}

Routine DisasterToggleGroup::UpdateToggleStateSequence() {
  // Every toggle change of this frame is read once, after they all settled.
  co_await WaitForEndOfFrame();
  ReadBack();
}

void DisasterToggleGroup::ReadBack() {
  DisasterType chosen = DisasterType::None;
  if (ToggleGroup* group = toggleGroup.Get()) {
    for (Toggle* toggle : group->ActiveToggles()) {
      if (auto* value = toggle->GetComponent<DisasterToggleValue>()) {
        chosen = value->disasterType;
        break;
      }
      Log::Info(toggle->gameObject()->name() + " is missing DisasterToggleValue component");
    }
  }
  // With no group, or no lit toggle that carries a DisasterToggleValue, this writes None.
  // `isDirty` is cleared only afterwards, so a toggle change raised while the value is being set
  // starts no second read-back.
  disasterType.SetValue(chosen);
  isDirty = false;
}

void DisasterToggleGroup::OnDisasterTypeChanged(DisasterType value) {
  // Must be set before any toggle is switched. For a kind without a shown toggle, the switch-off
  // below would otherwise schedule ReadBack, which would find nothing lit and overwrite the new
  // kind with None.
  following_ = true;
  DisasterToggleValue* lastOn = nullptr;
  bool matched = false;
  for (DisasterToggleValue* toggle : ShownToggles()) {
    if (toggle->disasterType == value) {
      toggle->SetIsOn(true);
      matched = true;
      break;
    }
    if (toggle->IsOn()) lastOn = toggle;
  }
  // None, a setpiece kind or a hidden toggle's kind: nothing shows chosen.
  if (!matched && lastOn) lastOn->SetIsOn(false);
  following_ = false;
}

void DisasterToggleGroup::OnAvailableDisastersChanged(AvailableDisasters mask) {
  for (const auto& value : managedToggles)
    if (DisasterToggleValue* v = value.Get()) v->SetEnabled(GameExtensions::IsAvailable(mask, v->disasterType));
  // Runs after the showing and hiding because it skips hidden toggles; one that has just appeared
  // would otherwise keep the input state it had when hidden.
  OnStrikeEnergyChanged(strikeEnergy.Value());
}

void DisasterToggleGroup::OnStrikeEnergyChanged(int energy) {
  const bool wholeStrike = energy >= 100;
  for (DisasterToggleValue* toggle : ShownToggles()) {
    // At 100 or more every shown toggle accepts input. At 99 the core kinds are switched off,
    // while Tree and Wind are left as they were, not switched on.
    if (wholeStrike)
      toggle->SetInteractable(true);
    else if (IsCoreDisaster(toggle->disasterType))
      toggle->SetInteractable(false);
  }
}

void DisasterToggleGroup::LockAllToggles() {
  for (const auto& value : managedToggles)
    if (DisasterToggleValue* v = value.Get()) v->SetInteractable(false);
}

std::vector<DisasterToggleValue*> DisasterToggleGroup::ShownToggles() const {
  std::vector<DisasterToggleValue*> out;
  for (const auto& value : managedToggles)
    if (DisasterToggleValue* v = value.Get(); v && v->Enabled()) out.push_back(v);
  return out;
}

DisasterToggleValue* DisasterToggleGroup::SelectNextToggle(int increment, bool skipNonDisasters,
                                                           DisasterToggleValue* fallback, bool activate) {
  std::vector<DisasterToggleValue*> candidates;
  for (DisasterToggleValue* toggle : ShownToggles())
    if (toggle->Interactable() && (!skipNonDisasters || IsCoreDisaster(toggle->disasterType)))
      candidates.push_back(toggle);
  if (candidates.empty()) return fallback;
  const int count = static_cast<int>(candidates.size());
  auto lit = std::find_if(candidates.begin(), candidates.end(), [](DisasterToggleValue* t) { return t->IsOn(); });
  // The step starts from the lit candidate, else from `fallback` if it is a candidate itself, else
  // from index 0.
  if (lit == candidates.end() && fallback) lit = std::find(candidates.begin(), candidates.end(), fallback);
  const int first = lit == candidates.end() ? 0 : static_cast<int>(lit - candidates.begin());
  // One step past either end lands on the other end, however far it went.
  int target = first + increment;
  // With four candidates, +1 from index 3 gives 4 and lands on 0; -3 from index 1 gives -2 and
  // lands on 3. This is no modulo: the overshoot is dropped.
  if (target >= count)
    target = 0;
  else if (target < 0)
    target = count - 1;
  // `following_` is not set here, so the switch counts as a choice and reaches `disasterType`
  // through the read-back, not at once.
  if (activate) candidates[target]->SetIsOn(true);
  return candidates[target];
}

std::vector<IDisasterToggle*> DisasterToggleGroup::Toggles() const {
  std::vector<IDisasterToggle*> out;
  for (const auto& value : managedToggles)
    if (DisasterToggleValue* v = value.Get()) out.push_back(v);
  return out;
}

// Active here means shown, whereas ReadBack asks the toggle group for the toggles that are lit.
std::vector<IDisasterToggle*> DisasterToggleGroup::ActiveToggles() const {
  std::vector<IDisasterToggle*> out;
  for (DisasterToggleValue* v : ShownToggles()) out.push_back(v);
  return out;
}

IDisasterToggle* DisasterToggleGroup::SelectNextToggle(int increment, bool skipNonDisasters, IDisasterToggle* fallback,
                                                       bool activate) {
  // A fallback of another class casts to null and takes no part in the search, but is still
  // returned when there is no candidate.
  auto* own = dynamic_cast<DisasterToggleValue*>(fallback);
  DisasterToggleValue* chosen = SelectNextToggle(increment, skipNonDisasters, own, activate);
  return chosen ? chosen : fallback;
}

void DisasterToggleGroup::OnValidate() {
  BindableBehaviour::OnValidate();
  const std::string where = DataPlace(*this);
  if (!toggleGroup) Log::Error("{0}: DisasterToggleGroup.toggleGroup is missing", where);
  for (size_t i = 0; i < managedToggles.size(); ++i)
    if (!managedToggles[i]) Log::Error("{0}: DisasterToggleGroup.managedToggles[{1}] is empty", where, i);
}

void DisasterToggleGroup::DescribeType(Reflect::TypeBuilder<DisasterToggleGroup>& t) {
  t.Base<BindableBehaviour>();
  t.Field("gameState", &DisasterToggleGroup::gameState);
  t.Field("toggleGroup", &DisasterToggleGroup::toggleGroup);
  t.Field("availableDisasters", &DisasterToggleGroup::availableDisasters);
  t.Field("disasterType", &DisasterToggleGroup::disasterType);
  t.Field("strikeEnergy", &DisasterToggleGroup::strikeEnergy);
  t.Field("managedToggles", &DisasterToggleGroup::managedToggles);
  t.Field("isDirty", &DisasterToggleGroup::isDirty);
  t.Method("OnToggleChanged", &DisasterToggleGroup::OnToggleChanged);
  t.Method("LockAllToggles", &DisasterToggleGroup::LockAllToggles);
  t.Method("OnAvailableDisastersChanged", &DisasterToggleGroup::OnAvailableDisastersChanged, Reflect::Access::Private);
  t.Method("OnDisasterTypeChanged", &DisasterToggleGroup::OnDisasterTypeChanged, Reflect::Access::Private);
  t.Method("OnStrikeEnergyChanged", &DisasterToggleGroup::OnStrikeEnergyChanged, Reflect::Access::Private);
}

REGISTER_TYPE(DisasterToggleGroup)
