/*
 * While the component is enabled, each change of isTouching refreshes the label and then shows or
 * hides the target. The text is chosen from the sprite's name at that moment, so a picture swapped
 * earlier is picked up at the next touch.
 */
#include "screens/settings/SimpleTooltip.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/util/Localization.h"

void SimpleTooltip::OnIsTouchingChanged(bool value) {
  if (resolutionTip)
    if (Text* t = label.Get()) {
      // Cleared first, so that a picture with neither name leaves an empty text and not the
      // previous tip.
      t->text.clear();
      const Image* picture = image.Get();
      // Without an image or sprite the name is empty and matches neither case.
      const std::string name = picture && picture->sprite ? picture->sprite->name : std::string();
      if (name == "star") t->text = Localization::Get("Menu/Display/Resolution/Tooltip/Good");
      if (name == "warning") t->text = Localization::Get("Menu/Display/Resolution/Tooltip/Bad");
    }
  if (GameObject* tip = target.Get()) tip->SetActive(value);
}

void SimpleTooltip::OnEnable() {
  BindableHoverTarget::OnEnable();
  isTouching.OnValueChanged.Add(this, &SimpleTooltip::OnIsTouchingChanged);
}

void SimpleTooltip::OnDisable() {
  BindableHoverTarget::OnDisable();
  isTouching.OnValueChanged.Remove(this, &SimpleTooltip::OnIsTouchingChanged);
}

void SimpleTooltip::DescribeType(Reflect::TypeBuilder<SimpleTooltip>& t) {
  t.Base<BindableHoverTarget>();
  t.Field("target", &SimpleTooltip::target);
  t.Field("resolutionTip", &SimpleTooltip::resolutionTip);
  t.Field("image", &SimpleTooltip::image);
  t.Field("label", &SimpleTooltip::label);
}

REGISTER_TYPE(SimpleTooltip)
