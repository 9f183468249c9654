#pragma once
// Small helpers of the water package: the active render target as a stack,
// temporary materials, scene nodes, and a few numeric guards.
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/SceneManager.h"

class Material;
class RenderTexture;
class Shader;

namespace KESTOV::Common {

class KestovHelper {
 public:
  // Makes `texture` the active render target, remembering the one before.
  static void BeginActive(const std::shared_ptr<RenderTexture>& texture);
  // Restores the target active before the matching BeginActive.
  static void EndActive();
  // A material of the shader under that name, never saved.
  static std::shared_ptr<Material> CreateTempMaterial(const std::string& name, std::shared_ptr<Shader> shader);
  // A new object on `layer` under `parent` (the active scene's root when
  // null) with that local placement.
  static GameObject* CreateNode(const std::string& name, int layer, Transform* parent, const Vector3& localPosition,
                                const Quaternion& localRotation, const Vector3& localScale);
  static float Divide(float a, float b) { return b == 0.0f ? 0.0f : a / b; }
  // The remainder of a / b, made non-negative by adding b.
  static float Mod(float a, float b);
  // Gamma to linear when the project renders in linear space.
  static Color ToLinear(const Color& color);
  template <class T>
  static T* FindAnyObjectByType(bool includeInactive = false) {
    return FindFirstObjectOfType<T>(includeInactive);
  }
};

}  // namespace KESTOV::Common
