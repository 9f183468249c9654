/*
 * Ties one disaster kind to a UI toggle and passes state through to it, so the toolbar can treat
 * its entries alike. The lit and input states live in the toggle, the shown state in the game
 * object; nothing is cached here.
 */
#include "screens/hud/DisasterToggleValue.h"

#include "disasters/kinds/DataPlace.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/Toggle.h"

// Without a toggle the entry reads as off and not interactable, so stepping through the toolbar
// passes it over.
bool DisasterToggleValue::IsOn() const { return toggle && toggle->isOn(); }
void DisasterToggleValue::SetIsOn(bool value) {
  if (toggle) toggle->SetIsOn(value);
}
bool DisasterToggleValue::Interactable() const { return toggle && toggle->interactable(); }
void DisasterToggleValue::SetInteractable(bool value) {
  if (toggle) toggle->SetInteractable(value);
}
bool DisasterToggleValue::Enabled() const { return gameObject()->activeSelf(); }
// Switches the whole object, not just the toggle's input.
void DisasterToggleValue::SetEnabled(bool value) { gameObject()->SetActive(value); }

void DisasterToggleValue::Awake() {
  // A toggle already assigned is kept; the lookup only fills a gap.
  if (!toggle) toggle = GetComponent<::Toggle>();
}

void DisasterToggleValue::OnValidate() {
  if (!toggle) toggle = GetComponent<::Toggle>();
  if (!toggle) Log::Error("{0}: DisasterToggleValue.toggle is missing (no Toggle on its object)", DataPlace(*this));
}

void DisasterToggleValue::DescribeType(Reflect::TypeBuilder<DisasterToggleValue>& t) {
  t.Base<Component>();
  t.Field("toggle", &DisasterToggleValue::toggle);
  t.Field("disasterType", &DisasterToggleValue::disasterType);
  t.Property("IsOn", &DisasterToggleValue::IsOn, &DisasterToggleValue::SetIsOn);
  t.Property("Interactable", &DisasterToggleValue::Interactable, &DisasterToggleValue::SetInteractable);
  t.Property("Enabled", &DisasterToggleValue::Enabled, &DisasterToggleValue::SetEnabled);
}

REGISTER_TYPE(DisasterToggleValue)
