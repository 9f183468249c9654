/*
 * Finds which canvas governs an element and fits screen canvases to the screen. Lookups climb the
 * object tree through Of, which skips disabled canvases, so disabling one makes those below it
 * nest in the next enabled canvas above, or become roots. Enabling and disabling keep the UiSystem
 * registration that ActiveCanvases reads.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

void Canvas::SetScaleFactor(float value) {
  // The negated test catches NaN as well as zero and negatives, which keeps the division in
  // PlaceOnScreen defined.
  if (!(value > 0.0f)) value = 1.0f;
  scaleFactor_ = value;
}

Canvas* Canvas::Of(const GameObject* g) {
  for (; g; g = g->parent())
    for (Canvas* c : g->GetComponents<Canvas>())
      if (c->enabled()) return c;
  return nullptr;
}

bool Canvas::isRootCanvas() const {
  GameObject* g = gameObject();
  return !g || !Of(g->parent());
}

Canvas* Canvas::rootCanvas() const {
  // Each step climbs to a canvas strictly above, and a false isRootCanvas means that Of has one to
  // find.
  Canvas* c = const_cast<Canvas*>(this);
  while (!c->isRootCanvas()) c = Of(c->gameObject()->parent());
  return c;
}

RenderMode Canvas::effectiveRenderMode() const { return rootCanvas()->renderMode; }

int Canvas::effectiveSortingOrder() const {
  if (drawsSeparately()) return sortingOrder;
  GameObject* g = gameObject();
  Canvas* parent = g ? Of(g->parent()) : nullptr;
  // With a root of order 5, an overriding child of order 10 and a plain grandchild, the grandchild
  // gets 10.
  return parent ? parent->effectiveSortingOrder() : sortingOrder;
}

Camera* Canvas::eventCamera() const {
  Canvas* root = rootCanvas();
  // Only the root's camera counts; one set on a nested canvas is not consulted here.
  if (Camera* c = root->worldCamera.Get()) return c;
  return Camera::main();
}

std::vector<Canvas*> Canvas::ActiveCanvases() {
  std::vector<Canvas*> out;
  if (UiSystem* ui = UiSystem::Find())
    for (const auto& h : ui->canvases())
      if (Canvas* c = h.Get()) out.push_back(c);
  return out;
}

void Canvas::PlaceOnScreen(Vector2 screenSize) {
  RectTransform* rt = RectTransform::Of(this);
  if (!rt) rt = gameObject()->AddComponent<RectTransform>();
  Transform& t = transform();
  Vector3 centre(screenSize.x * 0.5f, screenSize.y * 0.5f, 0.0f);
  if (t.position() != centre || t.rotation() != Quaternion::identity())
    t.SetPositionAndRotation(centre, Quaternion::identity());
  Vector3 parentScale = t.parent() ? t.parent()->lossyScale() : Vector3::one();
  auto safe = [](float v) { return v != 0.0f ? v : 1.0f; };
  // Cancels the parent's scale so that the world scale comes out as scaleFactor_: factor 3 under a
  // parent scaled by 2 gives 1.5. A zero parent scale counts as 1 to avoid dividing by zero.
  Vector3 scale(scaleFactor_ / safe(parentScale.x), scaleFactor_ / safe(parentScale.y), 1.0f / safe(parentScale.z));
  if (t.localScale() != scale) t.SetLocalScale(scale);
  // A 1920x1080 screen with factor 2 gives a rectangle of 960x540 units.
  Vector2 size = screenSize / scaleFactor_;
  if (!rt->isDrivenAsRoot() || rt->sizeDelta() != size) rt->DriveAsRoot(size);
}

void Canvas::OnEnable() { UiSystem::Of().Register(*this); }
void Canvas::OnDisable() {
  if (UiSystem* ui = UiSystem::Find()) ui->Unregister(*this);
}

void Canvas::DescribeType(Reflect::TypeBuilder<Canvas>& t) {
  t.Base<Component>();
  t.Field("renderMode", &Canvas::renderMode);
  t.Field("sortingOrder", &Canvas::sortingOrder);
  t.Field("overrideSorting", &Canvas::overrideSorting);
  t.Field("referencePixelsPerUnit", &Canvas::referencePixelsPerUnit);
  t.Field("planeDistance", &Canvas::planeDistance);
  t.Field("worldCamera", &Canvas::worldCamera);
  t.Property("scaleFactor", &Canvas::scaleFactor, &Canvas::SetScaleFactor);
}

REGISTER_TYPE(Canvas)
