/*
 * Shows one hint per disaster type and takes it away once its toggle is switched on.
 * DisasterToggleHints is the way in: Awake builds its dictionary, Find turns a type into a view,
 * and the calls are passed on to that view or dropped if there is none. A view plays its tween
 * when activated, listens to its toggle while enabled, and deactivates its own object when the
 * toggle turns on.
 */
#include "screens/hud/ToolbarHints.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/Toggle.h"
#include "toolkit/tween/TweenBase.h"

// The optional tells "not set" from a set zero, so the tween is read at most once. If its delay is
// 2 on the first call, later calls return 2 whatever the tween holds by then; a value given to
// OverrideDelay beforehand keeps the tween from being read at all.
float InterfaceTutorialView::Delay() {
  if (!delay) delay = tween ? tween->delay : 0.0f;
  return *delay;
}

void InterfaceTutorialView::Activate() {
  if (TweenBase* t = tween.Get()) t->Play(true, TweenBase::Direction::Forward);
  gameObject()->SetActive(true);
}

void InterfaceTutorialView::OnEnable() {
  if (!Application::isPlaying() || !toggle) return;
  // The listened toggle is kept apart from the public field, so OnDisable hands the token back to
  // the event that issued it even if the field has changed since.
  listened_ = toggle;
  token_ = toggle->onValueChanged.AddListener([this](bool on) { OnToggleValue(on); });
}

void InterfaceTutorialView::OnDisable() {
  // Null when OnEnable left early or the toggle is gone, and then there is nothing to remove.
  if (::Toggle* t = listened_.Get()) t->onValueChanged.RemoveListener(token_);
  listened_ = nullptr;
}

void InterfaceTutorialView::OnToggleValue(bool on) {
  if (!on) return;
  // The player took the toggle: the hint has done its work.
  if (TweenBase* t = tween.Get()) {
    // Puts the stored delay back for the next Activate: with 2 stored and the tween now at 0, it
    // becomes 2 again.
    if (resetDelay) t->delay = Delay();
    t->SetEnabled(false);  // stopped where it stands, without finishing
  }
  gameObject()->SetActive(false);
}

void InterfaceTutorialView::DescribeType(Reflect::TypeBuilder<InterfaceTutorialView>& t) {
  t.Base<Component>();
  t.Field("toggle", &InterfaceTutorialView::toggle);
  t.Field("tween", &InterfaceTutorialView::tween);
  t.Field("resetDelay", &InterfaceTutorialView::resetDelay);
  t.Method("Activate", &InterfaceTutorialView::Activate);
  t.Method("OverrideDelay", &InterfaceTutorialView::OverrideDelay);
}

REGISTER_TYPE(InterfaceTutorialView)

void DisasterToggleHints::Awake() { interfaceHints.Build("DisasterToggleHints.interfaceHints on " + name()); }

InterfaceTutorialView* DisasterToggleHints::Find(DisasterType type) const {
  // A type without an entry and an entry with an empty handle both end as null, so callers need a
  // single test.
  const Handle<InterfaceTutorialView>* hint = interfaceHints.Find(type);
  return hint ? hint->Get() : nullptr;
}

float DisasterToggleHints::GetDelay(::DisasterType type) const {
  InterfaceTutorialView* hint = Find(type);
  return hint ? hint->Delay() : 0.0f;
}

void DisasterToggleHints::Activate(::DisasterType type) {
  if (InterfaceTutorialView* hint = Find(type)) hint->Activate();
}

void DisasterToggleHints::Hide(::DisasterType type) {
  if (InterfaceTutorialView* hint = Find(type)) hint->gameObject()->SetActive(false);
}

void DisasterToggleHints::HideAll() {
  for (const auto& entry : interfaceHints.entries) Hide(entry.key);
}

void DisasterToggleHints::DescribeType(Reflect::TypeBuilder<DisasterToggleHints>& t) {
  t.Base<SerializedBehaviour>();
  t.Field("interfaceHints", &DisasterToggleHints::interfaceHints);
  t.Method("HideAll", &DisasterToggleHints::HideAll);
}

REGISTER_TYPE(DisasterToggleHints)
