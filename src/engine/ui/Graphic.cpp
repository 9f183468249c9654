/*
 * Gives interface components their mesh, their material and a tint that can fade. BuildMesh clears
 * the mesh, lets PopulateMesh fill it and then hands it to the enabled effects on the same object.
 * CrossFadeColor records a fade and passes the graphic to UiSystem, after which AdvanceFade moves
 * the tint until the fade ends.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

RectTransform* Graphic::rectTransform() const { return RectTransform::Of(this); }
Canvas* Graphic::canvas() const { return Canvas::Of(gameObject()); }

std::shared_ptr<Material> Graphic::DefaultMaterial() {
  static const std::shared_ptr<Material> m = [] {
    auto material = std::make_shared<Material>("UI/Default");
    material->SetName("Default UI Material");
    return material;
  }();
  return m;
}

std::shared_ptr<Material> Graphic::materialForRendering() const {
  return material ? material.shared() : DefaultMaterial();
}

void Graphic::CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB) {
  if (!useRGB && !useAlpha) return;
  // Channels that were not chosen aim at their present tint, so the white that CrossFadeAlpha
  // passes in does not reach red, green or blue.
  Color to(useRGB ? target.r : tint_.r, useRGB ? target.g : tint_.g, useRGB ? target.b : tint_.b,
           useAlpha ? target.a : tint_.a);
  // Instant fades finish here, which also keeps a zero duration out of the division in
  // AdvanceFade.
  if (duration <= 0.0f || to == tint_) {
    tint_ = to;
    fade_.active = false;
    return;
  }
  // Starting from the present tint lets a new fade take over from a running one without a jump.
  fade_ = {tint_, to, duration, 0.0f, ignoreTimeScale, true};
  UiSystem::Of().StartFade(*this);
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
  CrossFadeColor(Color(1, 1, 1, alpha), duration, ignoreTimeScale, true, false);
}

void Graphic::AdvanceFade(float scaledDelta, float unscaledDelta) {
  if (!fade_.active) return;
  fade_.elapsed += fade_.ignoreTimeScale ? unscaledDelta : scaledDelta;
  float t = Mathf::Clamp01(fade_.elapsed / fade_.duration);
  tint_ = Color::LerpUnclamped(fade_.from, fade_.to, t);
  if (t >= 1.0f) fade_.active = false;
}

void Graphic::BuildMesh(UiMesh& mesh) {
  mesh.Clear();
  PopulateMesh(mesh);
  for (BaseMeshEffect* e : gameObject()->GetComponents<BaseMeshEffect>())
    if (e->enabled()) e->ModifyMesh(mesh);
}

void Graphic::PopulateMesh(UiMesh& mesh) {
  if (RectTransform* rt = rectTransform()) mesh.AddQuad(rt->rect(), Rect(0, 0, 1, 1), color);
}

bool Graphic::IsRaycastLocationValid(Vector2) const { return true; }

void Graphic::DescribeType(Reflect::TypeBuilder<Graphic>& t) {
  t.Base<Component>();
  t.Field("color", &Graphic::color);
  t.Field("material", &Graphic::material);
  t.Field("raycastTarget", &Graphic::raycastTarget);
  t.Method("CrossFadeAlpha", &Graphic::CrossFadeAlpha);
}

REGISTER_TYPE(Graphic)

REFLECT_INSTANTIATE(Graphic)
