/*
 * Copies the translation of a key into a text component, on enable, on a language change and on
 * SetKey, all through Refresh.
 */
#include "toolkit/ui/LocalizedText.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/Text.h"
#include "foundation/util/Localization.h"

void LocalizedText::SetKey(std::string value) {
  key = std::move(value);
  Refresh();
}

void LocalizedText::Refresh() {
  // After SetKey with an empty string the previous text also stays.
  if (key.empty()) return;
  // An assigned label wins; the lookup runs just when the handle is dead.
  if (!label.IsAlive()) label = GetComponent<Text>();
  if (Text* t = label.Get()) t->text = Localization::Get(key);
}

void LocalizedText::OnEnable() {
  Refresh();
  Localization::OnLanguageChanged().Add(this, &LocalizedText::Refresh);
}

void LocalizedText::OnDisable() { Localization::OnLanguageChanged().Remove(this, &LocalizedText::Refresh); }

void LocalizedText::DescribeType(Reflect::TypeBuilder<LocalizedText>& t) {
  t.Base<Component>();
  t.Field("key", &LocalizedText::key);
  t.Field("label", &LocalizedText::label);
  t.Method("Refresh", &LocalizedText::Refresh);
}

REGISTER_TYPE(LocalizedText)
