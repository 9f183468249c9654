/*
 * Pages through the controls help and keeps its labels in step. A click advances `mode`; the
 * toggle then shows the picture for that page, while each enabled label hears the same change and
 * looks its text up again under a key built from the page. A change of language takes the same
 * path through OnLocalize.
 */
#include "control/input/ControlsHelp.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/util/Localization.h"
#include "foundation/util/StringHelpers.h"

void MultiToggle::OnClick() {
  // Relies on the modes being numbered from 0 without gaps and on Menu being the last: if Menu is
  // 2, (2 + 1) % 3 gives 0.
  const int next = (static_cast<int>(mode.Value()) + 1) % (static_cast<int>(ControlMode::Menu) + 1);
  mode.SetValue(static_cast<ControlMode>(next));
}

void MultiToggle::OnModeChanged(ControlMode value) {
  for (const auto& [key, graphic] : graphics.entries)
    if (Graphic* g = graphic.Get()) g->SetEnabled(key == value);
}

void MultiToggle::DescribeType(Reflect::TypeBuilder<MultiToggle>& t) {
  t.Base<BindableSerializedBehaviour>();
  t.Field("mode", &MultiToggle::mode);
  t.Field("graphics", &MultiToggle::graphics);
  t.Method("OnClick", &MultiToggle::OnClick);
  // Bound by name to `mode`: the binding finds only non-public handlers.
  t.Method("OnModeChanged", &MultiToggle::OnModeChanged, Reflect::Access::Private);
}

std::string LocalizeControlMenuItem::Key(ControlMode mode, bool bindToInputControl, GamepadControl control) {
  // The enumerator names are part of the localization keys, so renaming one also means renaming
  // its texts.
  const std::string page(Reflect::EnumName(mode));
  if (!bindToInputControl) return "Menu/Controls/" + page + "/Header";
  // Only "X" goes: "LeftStickX" names the stick, "DPadX" the d-pad.
  std::string name(Reflect::EnumName(control));
  // Removes every capital X in the name, wherever it stands. LeftStickX on the Gameplay page gives
  // "Menu/Controls/Gameplay/LeftStick"; a name with a Y keeps it.
  std::erase(name, 'X');
  return "Menu/Controls/" + page + "/" + name;
}

void LocalizeControlMenuItem::OnLocalize() {
  const MultiToggle* help = multiToggle.Get();
  Text* text = label.Get();
  if (!help || !text) return;
  // Has to be assigned before the background is decided, as that test reads the new text. The
  // background comes back on the next page that has a text for this row.
  text->text = StringHelpers::Format(Localization::Get(Key(help->mode.Value(), bindToInputControl, inputControlType)),
                                     StringHelpers::FormattingOptions::None, stringCase);
  // Rows without a text on this page lose their background.
  if (const Transform* parent = text->transform().parent())
    if (Image* background = parent->gameObject()->GetComponent<Image>()) background->SetEnabled(!text->text.empty());
}

// The argument is not needed: OnLocalize reads the mode from the toggle itself, so page and
// language changes share one path.
void LocalizeControlMenuItem::OnModeChanged(ControlMode) { OnLocalize(); }

void LocalizeControlMenuItem::OnEnable() {
  if (MultiToggle* help = multiToggle.Get()) {
    // A lambda can't be found again by object and method, so its token is kept for the removal in
    // OnDisable.
    token_ = help->mode.OnValueChanged.Add([this](const ControlMode& m) { OnModeChanged(m); });
    heard_ = help;
  }
  Localization::OnLanguageChanged().Add(this, &LocalizeControlMenuItem::OnLocalize);
  // Catches up with any page or language change made while the label was disabled.
  OnLocalize();
}

void LocalizeControlMenuItem::OnDisable() {
  Localization::OnLanguageChanged().Remove(this, &LocalizeControlMenuItem::OnLocalize);
  if (MultiToggle* help = heard_.Get()) help->mode.OnValueChanged.Remove(token_);
  heard_ = nullptr;
}

void LocalizeControlMenuItem::OnValidate() {
  // Fills in only empty references, so links set by hand are kept.
  if (!multiToggle) multiToggle = FindFirstObjectOfType<MultiToggle>(true);
  if (!label) label = GetComponent<Text>();
}

void LocalizeControlMenuItem::DescribeType(Reflect::TypeBuilder<LocalizeControlMenuItem>& t) {
  t.Base<Component>();
  t.Field("multiToggle", &LocalizeControlMenuItem::multiToggle);
  t.Field("label", &LocalizeControlMenuItem::label);
  t.Field("bindToInputControl", &LocalizeControlMenuItem::bindToInputControl);
  t.Field("inputControlType", &LocalizeControlMenuItem::inputControlType);
  t.Field("stringCase", &LocalizeControlMenuItem::stringCase);
  t.Method("OnLocalize", &LocalizeControlMenuItem::OnLocalize);
}

REGISTER_TYPE(MultiToggle)
REGISTER_TYPE(LocalizeControlMenuItem)
