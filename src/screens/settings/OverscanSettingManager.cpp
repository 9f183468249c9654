/*
 * Turns a stored overscan step into a safe-area margin and keeps the two in agreement while the
 * setting is changed. Start loads the step and announces it, each change replaces the safe-area
 * override, and disabling or quitting saves the step. Values are clamped both when read and when
 * written, so a saved number out of bounds cannot reach the observable from storage. A small
 * companion component gives the slider the same bounds.
 */
#include "screens/settings/OverscanSettingManager.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/Slider.h"
#include "foundation/persistence/SaveData.h"
#include "foundation/persistence/SaveState.h"
#include "foundation/util/Helpers.h"
#include "toolkit/ui/SafeArea.h"

namespace {
// For example, 25 becomes 20 and -3 becomes 0.
int ClampOverscan(int value) {
  return std::clamp(value, OverscanSettingManager::MinOverscan, OverscanSettingManager::MaxOverscan);
}
}  // namespace

int OverscanSettingManager::StoredOverscan() { return ClampOverscan(SaveData::GetInt(kOverscanKey, DefaultOverscan)); }

// Interpolates from the full screen down to the smallest share: 10 gives t = 0.5 and 1 + 0.5 *
// (0.8 - 1) = 0.9. The division is done in floats, as integers would give 0 for every step below
// 20. Clamping t keeps the share within 0.8 to 1 even for an unclamped step.
float OverscanSettingManager::Scale(int value) {
  const float t = std::clamp(static_cast<float>(value) / static_cast<float>(MaxOverscan), 0.0f, 1.0f);
  return MaxSafeArea + t * (MinSafeArea - MaxSafeArea);
}

// `initialized` must be set before the value is announced, or OnOverscanChanged would drop it and
// no margin would be applied at the start.
void OverscanSettingManager::Start() {
  initialized = true;
  Application::quitting().Add(this, &OverscanSettingManager::OnQuitting);
  if (!invokeOnStart) return;
  overscan.SetValue(StoredOverscan());
  // Again, so that the margin is applied when the value was already shown.
  overscan.Invoke();
}

void OverscanSettingManager::OnOverscanChanged(int value) {
  if (!initialized) return;
  SafeAreaHelper::OverrideSafeArea(Helpers::GetScaledScreenMargin(Scale(value), DefaultMarginType));
}

// Without the check, a component disabled before its Start would save the default over the stored
// step.
void OverscanSettingManager::OnDisable() {
  BindableBehaviour::OnDisable();
  if (initialized) Store();
}

void OverscanSettingManager::OnQuitting() {
  if (initialized && isActiveAndEnabled()) Store();
}

// The step is put into the save data first, then the save is requested, so that a save made now
// includes it.
void OverscanSettingManager::Store() {
  SaveData::SetInt(kOverscanKey, ClampOverscan(overscan.Value()));
  SaveState::SaveIfAutomatic();
}

void OverscanSettingManager::DescribeType(Reflect::TypeBuilder<OverscanSettingManager>& t) {
  t.Base<BindableBehaviour>();
  t.Field("invokeOnStart", &OverscanSettingManager::invokeOnStart);
  t.Field("overscan", &OverscanSettingManager::overscan);
  t.Method("OnOverscanChanged", &OverscanSettingManager::OnOverscanChanged, Reflect::Access::Private);
}

// The bounds are set in Awake because the manager announces the stored step from its Start; a
// slider still holding other bounds might not be able to show it.
void ConfigureOverscanSlider::Awake() {
  if (Slider* s = slider.Get()) {
    s->minValue = static_cast<float>(OverscanSettingManager::MinOverscan);
    s->maxValue = static_cast<float>(OverscanSettingManager::MaxOverscan);
  }
}

void ConfigureOverscanSlider::OnValidate() {
  if (!slider.IsAlive()) slider = GetComponent<Slider>();
}

void ConfigureOverscanSlider::DescribeType(Reflect::TypeBuilder<ConfigureOverscanSlider>& t) {
  t.Base<Component>();
  t.Field("slider", &ConfigureOverscanSlider::slider);
}

REGISTER_TYPE(OverscanSettingManager)
REGISTER_TYPE(ConfigureOverscanSlider)
