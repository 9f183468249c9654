/*
 * Stateless helpers, apart from one process-wide stack of render targets that BeginActive and
 * EndActive share; those two must be called in nested pairs.
 */
#include "water/hydrix/KestovHelper.h"

#include <cmath>
#include <vector>

#include "engine/platform/QualitySettings.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"

namespace KESTOV::Common {

namespace {
std::vector<std::shared_ptr<RenderTexture>>& ActiveStack() {
  static std::vector<std::shared_ptr<RenderTexture>> stack;
  return stack;
}
}  // namespace

void KestovHelper::BeginActive(const std::shared_ptr<RenderTexture>& texture) {
  // The earlier target may be null, and is pushed all the same so that EndActive can restore it.
  ActiveStack().push_back(RenderTexture::active());
  RenderTexture::SetActive(texture);
}

void KestovHelper::EndActive() {
  auto& stack = ActiveStack();
  // An unmatched call leaves the active target as it is.
  if (stack.empty()) return;
  RenderTexture::SetActive(stack.back());
  stack.pop_back();
}

std::shared_ptr<Material> KestovHelper::CreateTempMaterial(const std::string& name, std::shared_ptr<Shader> shader) {
  auto m = std::make_shared<Material>(std::move(shader));
  m->SetName(name);
  return m;
}

GameObject* KestovHelper::CreateNode(const std::string& name, int layer, Transform* parent,
                                     const Vector3& localPosition, const Quaternion& localRotation,
                                     const Vector3& localScale) {
  GameObject* g = parent ? GameObject::CreateChild(name, *parent->gameObject()) : GameObject::Create(name);
  g->SetLayer(layer);
  g->transform().SetLocalPosition(localPosition);
  g->transform().SetLocalRotation(localRotation);
  g->transform().SetLocalScale(localScale);
  return g;
}

// fmod keeps the sign of a, so for a positive b a negative remainder is lifted by b: Mod(-0.5, 2)
// gives 1.5, not -0.5.
float KestovHelper::Mod(float a, float b) {
  const float r = std::fmod(a, b);
  return r < 0.0f ? r + b : r;
}

Color KestovHelper::ToLinear(const Color& color) {
  if (QualitySettings::activeColorSpace() != ColorSpace::Linear) return color;
  // The sRGB curve, straight near black and a power above: 0.5 becomes about 0.214. Alpha is
  // passed through unchanged.
  auto linear = [](float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); };
  return {linear(color.r), linear(color.g), linear(color.b), color.a};
}

}  // namespace KESTOV::Common
