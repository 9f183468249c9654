/*
 * Sizes, tints, shows and hides a projector that marks a rectangle of tiles. Initiating with a
 * size clears the dismissal, fits the projector and enables it; dismissing either disables it or
 * destroys the object, as the destroy flag says.
 */
#include "toolkit/effects/HighlightManager.h"

#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Projector.h"

void HighlightManager::Awake() {
  if (!projector) projector = GetComponent<Projector>();
}

void HighlightManager::Initiate() {
  if (Projector* p = projector.Get()) p->SetEnabled(true);
}

void HighlightManager::Initiate(int width, int length) {
  isDismissed = false;
  if (Projector* p = projector.Get()) {
    p->orthographicSize = static_cast<float>(length) * 1.015f;
    // A width of 3 and a length of 2 give an aspect of 1.5 and a size of 2.03; a zero length would
    // divide by zero.
    if (length > 0)
      p->aspectRatio = static_cast<float>(width) / static_cast<float>(length);
    else
      Log::Warning("HighlightManager on {0}: a length of {1} has no aspect ratio; the previous one is kept", name(),
                   length);
  }
  Initiate();
}

void HighlightManager::Dismiss() {
  if (isDismissed) return;
  if (destroy) {
    Object::Destroy(gameObject());
  } else if (Projector* p = projector.Get()) {
    p->SetEnabled(false);
    if (p->material) {
      OwnMaterial();
      // Back to white, so the next showing doesn't start in the last colour.
      p->material->SetColor(Color(1, 1, 1, 1));
    }
  }
  isDismissed = true;
}

void HighlightManager::OwnMaterial() {
  // The template's material is shared by every copy; colours go on our own.
  Projector* p = projector.Get();
  // The flag is set only after a copy, so a call made before there is a material leaves a later
  // one free to copy.
  if (*ownMaterial_ || !p || !p->material) return;
  p->material = std::make_shared<Material>(*p->material);
  *ownMaterial_ = true;
}

void HighlightManager::SetColor(const Color& color) {
  Projector* p = projector.Get();
  if (!p || !p->material) return;
  OwnMaterial();
  p->material->SetColor(color);
}

void HighlightManager::DescribeType(Reflect::TypeBuilder<HighlightManager>& t) {
  t.Base<SubsystemManager>();
  t.Field("projector", &HighlightManager::projector).sibling = true;
  t.Method("SetColor", &HighlightManager::SetColor);
}

REGISTER_TYPE(HighlightManager)
