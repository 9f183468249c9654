/*
 * Starts the colour, fill and size tweens of strike pips, and makes, removes and checks the pips.
 * It keeps no state of its own, so callers must drop their handles to pips they have removed here.
 */
#include "screens/hud/StrikePips.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/Log.h"
#include "engine/math/Mathf.h"
#include "engine/scene/Templates.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "toolkit/tween/UiTweens.h"

namespace StrikePips {

Vector2 Size(Vector2 minSize, Vector2 maxSize, float fill) {
  return minSize + (maxSize - minSize) * Mathf::Clamp01(fill);
}

void TweenColor(TweenGraphicColor* tween, const Color& color) {
  if (!tween) return;
  const Graphic* target = tween->target.Get();
  // Starting from the colour on screen lets a tween interrupted halfway carry on without a jump;
  // with no target, the tween's own start value serves.
  tween->Tween(target ? target->color : tween->from, color);
}

void TweenFill(TweenImageFill* tween, float fill) {
  if (!tween) return;
  const Image* target = tween->Target();
  tween->Tween(target ? target->fillAmount : tween->from, fill);
}

void TweenSize(TweenRectTransformSize* tween, Vector2 size) {
  if (!tween) return;
  const RectTransform* target = tween->rectTransform.Get();
  tween->Tween(target ? target->sizeDelta() : tween->from, size);
}

GameObject* Create(const GameObject& pipTemplate, Transform& parent) {
  GameObject* pip = Instantiate(pipTemplate, &parent);
  // The new pip is already counted among the children, so the third one gets the suffix 3.
  pip->SetName(pip->name() + " " + std::to_string(parent.childCount()));
  return pip;
}

void DestroyFrom(Transform& parent, int first) {
  // Runs backwards because each destroyed child leaves the row at once and would shift the indices
  // after it. With 5 children and first 3, index 4 goes, then 3.
  for (int i = parent.childCount() - 1; i >= first && i >= 0; --i)
    Object::DestroyImmediate(parent.GetChild(i).gameObject());
}

void Validate(const std::string& where, const char* meter, const GameObject* pipTemplate, bool templateHasView,
              bool hasLayoutGroup) {
  if (!pipTemplate)
    Log::Error("{0}: {1}.strikeTemplate is missing", where, meter);
  else if (!templateHasView)
    Log::Error("{0}: {1}.strikeTemplate carries no pip view", where, meter);
  if (!hasLayoutGroup) Log::Error("{0}: {1}.layoutGroup is missing", where, meter);
}

}  // namespace StrikePips
