/*
 * Polls the listed keys each frame and passes each one's state to its PressState, from which the
 * base class raises press, click and release. Hooks are added on enabling and removed on
 * disabling, after the held keys have been released. The validation carries the superseded single
 * key over into the list and reports old or duplicated setups.
 */
#include "control/input/TriggerEventOnKey.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"

void TriggerEventOnKey::OnEnable() {
  for (KeyCode k : keys) pressStates.try_emplace(k);
  // This covers the states kept from an earlier enabling too. Keys added later are hooked by
  // StateFor in Update.
  for (auto& [k, state] : pressStates) Hook(state);
}

void TriggerEventOnKey::Update() {
  for (KeyCode k : keys) {
    const bool held = Input::GetKey(k);
    if (held) onHold.Invoke();
    StateFor(pressStates, k).SetValue(held);
  }
}

void TriggerEventOnKey::OnDisable() { ReleaseAll(pressStates, true); }

void TriggerEventOnKey::OnValidate() {
  // The old key is taken over only into an empty list, so an authored list is left as it is.
  if (keys.empty() && key != KeyCode::None) keys.push_back(key);
  if (trigger.GetPersistentEventCount() > 0)
    Log::Warning("{0} has obsolete TriggerEventOnKey configuration, move Trigger persistent event to On{1}",
                 gameObject()->name(), Reflect::EnumName(mode));
  // One warning per object: from the first of the copies.
  const std::vector<TriggerEventOnKey*> siblings = gameObject()->GetComponents<TriggerEventOnKey>();
  const auto same = [](const TriggerEventOnKey& a, const TriggerEventOnKey& b) {
    return SameCalls(a.onPress, b.onPress) && SameCalls(a.onHold, b.onHold) && SameCalls(a.onClick, b.onClick) &&
           SameCalls(a.onRelease, b.onRelease);
  };
  // If any trigger before this one has a copy further on, that earlier one gives the warning. With
  // A, A, B, B only the first A logs: the other three find the pair of As first and just mark
  // their events.
  for (size_t i = 0; i < siblings.size(); ++i) {
    if (siblings[i] == this) break;
    for (size_t j = i + 1; j < siblings.size(); ++j)
      if (same(*siblings[i], *siblings[j])) return MarkEvents();
  }
  const auto self = std::find(siblings.begin(), siblings.end(), this);
  // Everything before this trigger was ruled out above, so only the ones after it are searched.
  const bool hasCopy = std::any_of(std::next(self), siblings.end(), [&](const auto* o) { return same(*this, *o); });
  if (hasCopy)
    Log::Warning(
        "{0} copies of TriggerEventOnKey detected on {1}, consider consolidating if they exist solely to "
        "respond to different keys",
        siblings.size(), gameObject()->name());
  MarkEvents();
}

void TriggerEventOnKey::DescribeType(Reflect::TypeBuilder<TriggerEventOnKey>& t) {
  t.Base<PressTrigger>();
  t.Field("key", &TriggerEventOnKey::key);
  t.Field("mode", &TriggerEventOnKey::mode);
  t.Field("keys", &TriggerEventOnKey::keys);
  t.Field("trigger", &TriggerEventOnKey::trigger);
}

REGISTER_TYPE(TriggerEventOnKey)
