#pragma once
// What the key and gamepad triggers share: the scene events they fire on a
// press, on every frame an input is held, on a quick release (a click,
// within ClickTime of the press) and on a release, and their turning of one
// press state's changes into those events. With `validateSortOrder` the
// press and the click fire only when this object is the topmost interface
// element at its place; a release always fires, so listeners see one for
// every press.
#include <map>

#include "control/input/PressState.h"
#include "engine/core/Component.h"
#include "engine/reflect/EnumInfo.h"
#include "engine/reflect/SceneEvent.h"

class PressTrigger : public Component {
 public:
  REFLECT_NESTED_FLAGS(Events, int, None = 0, Press = 1, Hold = 2, Click = 4, Release = 8)

  Events events = Events::None;  // which events have listeners, for the editor
  SceneEvent onPress, onHold, onClick, onRelease;
  bool validateSortOrder = false;

  static void DescribeType(Reflect::TypeBuilder<PressTrigger>& t);

 protected:
  void OnPressStateChanged(PressState& state);
  void MarkEvents();
  // Starts and stops hearing a state's changes.
  void Hook(PressState& state) { state.OnValueChanged.Add(this, &PressTrigger::OnPressStateChanged); }
  void Unhook(PressState& state) { state.OnValueChanged.Remove(this, &PressTrigger::OnPressStateChanged); }
  // The input's state, made (and heard) when the input was added after enabling.
  template <class K>
  PressState& StateFor(std::map<K, PressState>& states, K key) {
    auto [it, made] = states.try_emplace(key);
    if (made) Hook(it->second);
    return it->second;
  }
  // Every state released (raising releases and clicks), then unhooked.
  template <class K>
  void ReleaseAll(std::map<K, PressState>& states, bool unhook) {
    for (auto& [key, state] : states) {
      state.SetValue(false);
      if (unhook) Unhook(state);
    }
  }
  // Same authored calls in the same order (targets and methods).
  static bool SameCalls(const SceneEvent& a, const SceneEvent& b);
};
