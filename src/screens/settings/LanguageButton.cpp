/*
 * Lets a button switch the game's language and shows marks for the current language and the
 * device's. A click plays a sound, then stores and applies the language if it is known. The
 * selection mark is never set by the click itself: it is redrawn from the localization's current
 * language, on its change event and whenever the button is enabled or started. Missing marks are
 * tolerated throughout.
 */
#include "screens/settings/LanguageButton.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeBuilder.h"
#include "foundation/util/Localization.h"
#include "screens/settings/StoredSettings.h"

namespace {
void ShowLanguageMark(const Handle<GameObject>& mark, bool shown) {
  if (GameObject* g = mark.Get()) g->SetActive(shown);
}
}  // namespace

// Both marks are hidden first, because the later steps may leave them alone: the default mark is
// only ever switched on here, and OnLocalize does nothing with `highlightCurrentLanguage` off.
// Hiding the selection mark also undoes what OnEnable may have shown, so OnLocalize must run again
// at the end. On a device set to "de", only the "de" button shows the default mark.
void LanguageButton::Start() {
  ShowLanguageMark(selectionIndicator, false);
  ShowLanguageMark(defaultIndicator, false);
  if (markDefaultLanguage && Localization::DeviceLanguage() == language) ShowLanguageMark(defaultIndicator, true);
  OnLocalize();
}

void LanguageButton::Click() {
  // The sound is optional; without a source the language is still applied.
  if (AudioSource* sound = GetComponentInParent<AudioSource>()) sound->Play();
  ApplyLanguage();
}

// The check comes before the store, so a code without a language is neither saved nor made
// current, and the previous choice stays in force.
void LanguageButton::ApplyLanguage() {
  if (!Localization::HasLanguage(language)) return;
  StoredSettings::StoreLanguage(language);
  Localization::SetCurrentLanguage(language);
}

void LanguageButton::OnLocalize() {
  if (highlightCurrentLanguage) ShowLanguageMark(selectionIndicator, Localization::CurrentLanguage() == language);
}

void LanguageButton::OnEnable() {
  // The mark is right from the start, not only after the next change.
  OnLocalize();
  // The subscription lasts only while the button is enabled. A change missed in between is caught
  // up by the OnLocalize call above at the next enabling.
  Localization::OnLanguageChanged().Add(this, &LanguageButton::OnLocalize);
}

void LanguageButton::OnDisable() { Localization::OnLanguageChanged().Remove(this, &LanguageButton::OnLocalize); }

// Only marks that are not alive are looked up, so assigned ones are kept. The paths follow the
// button's child hierarchy: renaming a child there leaves the mark unset, and ShowLanguageMark
// then skips it.
void LanguageButton::OnValidate() {
  if (!selectionIndicator.IsAlive())
    if (Transform* t = transform().Find("Button Image/Content Fitter/Content Image"))
      selectionIndicator = t->gameObject();
  if (!defaultIndicator.IsAlive())
    if (Transform* t = transform().Find("Button Image/Item Icon")) defaultIndicator = t->gameObject();
}

void LanguageButton::DescribeType(Reflect::TypeBuilder<LanguageButton>& t) {
  t.Base<Component>();
  t.Field("selectionIndicator", &LanguageButton::selectionIndicator);
  t.Field("defaultIndicator", &LanguageButton::defaultIndicator);
  t.Field("language", &LanguageButton::language);
  t.Field("markDefaultLanguage", &LanguageButton::markDefaultLanguage);
  t.Field("highlightCurrentLanguage", &LanguageButton::highlightCurrentLanguage);
  t.Method("Click", &LanguageButton::Click);
  t.Method("ApplyLanguage", &LanguageButton::ApplyLanguage);
}

REGISTER_TYPE(LanguageButton)
