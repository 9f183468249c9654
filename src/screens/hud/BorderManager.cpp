/*
 * Tints the border pieces to match the disaster type: OnDisasterTypeChanged turns the new value
 * into a colour through ColorOf and tweens each piece towards it. OnEnable resets the pieces to
 * noColor, so a border that was hidden does not come back with an old tint.
 */
#include "screens/hud/BorderManager.h"

#include "disasters/kinds/DataPlace.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/Graphic.h"
#include "toolkit/tween/UiTweens.h"

Color BorderManager::ColorOf(DisasterType type) const {
  switch (type) {
    case DisasterType::Wind: return windColor;
    case DisasterType::Tree: return treeColor;
    case DisasterType::None: return noColor;
    default: return disasterColor;
  }
}

void BorderManager::OnEnable() {
  // Done before the base class is enabled: should that report the current type at once, its tween
  // starts from noColor and is not overwritten by this reset.
  for (const auto& piece : borderGraphics)
    if (TweenGraphicColor* tween = piece.Get(); tween && tween->target) tween->target->color = noColor;
  BindableBehaviour::OnEnable();
}

void BorderManager::OnDisasterTypeChanged(DisasterType value) {
  // Each tween starts from the piece's present colour, so a change halfway through a fade
  // continues without a jump.
  const Color target = ColorOf(value);
  for (const auto& piece : borderGraphics)
    if (TweenGraphicColor* tween = piece.Get())
      tween->Tween(tween->target ? tween->target->color : noColor, target, true, TweenBase::Direction::Forward);
}

void BorderManager::OnValidate() {
  BindableBehaviour::OnValidate();
  if (borderGraphics.empty()) Log::Error("{0}: BorderManager.borderGraphics is empty", DataPlace(*this));
}

void BorderManager::DescribeType(Reflect::TypeBuilder<BorderManager>& t) {
  t.Base<BindableBehaviour>();
  t.Field("borderGraphics", &BorderManager::borderGraphics);
  t.Field("noColor", &BorderManager::noColor);
  t.Field("treeColor", &BorderManager::treeColor);
  t.Field("disasterColor", &BorderManager::disasterColor);
  t.Field("windColor", &BorderManager::windColor);
  t.Field("disasterType", &BorderManager::disasterType);
  t.Method("OnDisasterTypeChanged", &BorderManager::OnDisasterTypeChanged, Reflect::Access::Private);
}

REGISTER_TYPE(BorderManager)
