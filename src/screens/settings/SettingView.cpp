/*
 * Start copies the saved value into settingEnabled and only then sets initialized. From then on
 * OnSettingEnabledChanged writes each new value back to SaveState under the same setting, so the
 * switch and the save stay in step.
 */
#include "screens/settings/SettingView.h"

#include "engine/reflect/TypeBuilder.h"

void SettingView::Start() {
  // Shown before the handler listens, so that showing it stores nothing.
  settingEnabled.SetValue(SaveState::GetSetting(setting, defaultValue));
  initialized = true;
}

void SettingView::OnSettingEnabledChanged(bool value) {
  if (!initialized) return;
  SaveState::SetSetting(setting, value);
}

void SettingView::DescribeType(Reflect::TypeBuilder<SettingView>& t) {
  t.Base<BindableBehaviour>();
  t.Field("setting", &SettingView::setting);
  t.Field("defaultValue", &SettingView::defaultValue);
  t.Field("settingEnabled", &SettingView::settingEnabled);
  t.Method("OnSettingEnabledChanged", &SettingView::OnSettingEnabledChanged, Reflect::Access::Private);
}

REGISTER_TYPE(SettingView)
