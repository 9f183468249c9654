#pragma once
// What the two strike meters share: the fill of a pip from the strikes and
// energy held, its size from its fill, the tweens that show both, and the
// making and removing of pips under the meter's layout group.
#include <string>

#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"

class GameObject;
class Transform;
class TweenGraphicColor;
class TweenImageFill;
class TweenRectTransformSize;

namespace StrikePips {

// 1 for the strikes held, the charged share of the next one, 0 beyond it.
inline float Fill(int index, int strikes, int energy) {
  if (index < strikes) return 1.0f;
  if (index > strikes) return 0.0f;
  return static_cast<float>(energy - 100 * strikes) / 100.0f;
}

// From the small size when empty to the large one when full.
Vector2 Size(Vector2 minSize, Vector2 maxSize, float fill);

// Each tween restarts from the current look, forward; a missing one is
// skipped.
void TweenColor(TweenGraphicColor* tween, const Color& color);
void TweenFill(TweenImageFill* tween, float fill);
void TweenSize(TweenRectTransformSize* tween, Vector2 size);

// A pip from the template under `parent`, named after it and its 1-based
// place; left for the caller to activate.
GameObject* Create(const GameObject& pipTemplate, Transform& parent);
// Destroys the children from `first` to the last, at once.
void DestroyFrom(Transform& parent, int first);

// The meter's authoring mistakes, logged at `where`: no pip template, a
// template without its pip view, no layout group.
void Validate(const std::string& where, const char* meter, const GameObject* pipTemplate, bool templateHasView,
              bool hasLayoutGroup);

}  // namespace StrikePips
