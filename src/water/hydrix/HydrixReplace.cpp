/*
 * Draws rectangles into and out of textures on the GPU with two shared materials. Both operations
 * turn a pixel rectangle into fractions of a texture's size, set these on their material, draw
 * once and then take the texture off the material again. As the materials are shared, each call
 * must set every property its shader uses, since values from the previous call remain.
 */
#include "water/hydrix/HydrixReplace.h"

#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "water/hydrix/HydrixShader.h"
#include "water/hydrix/KestovHelper.h"
#include "water/hydrix/KestovRenderTextureManager.h"

namespace HYDRIX {

using KESTOV::Common::KestovHelper;

namespace {
// The name picks the slot and the shader is looked up only when that slot is empty. Any name other
// than "Replace" shares the crop slot, so a third pass needs a slot of its own.
Material& SharedMaterial(const char* shader, const char* name) {
  // One material per pass for every caller, made on first use.
  static std::shared_ptr<Material> replace, crop;
  std::shared_ptr<Material>& m = std::string_view(name) == "Replace" ? replace : crop;
  if (!m) m = KestovHelper::CreateTempMaterial(name, Shader::Find(shader));
  return *m;
}
}  // namespace

// Does nothing without a target; without a rectangle it covers the whole target.
void HydrixReplace::Replace(const std::shared_ptr<RenderTexture>& target, std::optional<RectInt> rect,
                            const std::shared_ptr<Texture>& replacement, const Vector4& values) {
  if (!target) return;
  target->Create();
  const RectInt r = rect.value_or(RectInt{0, 0, target->width(), target->height()});
  const float w = static_cast<float>(target->width()), h = static_cast<float>(target->height());
  Material& m = SharedMaterial("HYDRIX/Replace", "Replace");
  // Pixels become fractions of the target: x = 4 and width = 8 in a target 16 wide give offset
  // 0.25 and scale 0.5.
  m.SetVector(HydrixShader::ReplaceOffset, Vector4(r.x / w, r.y / h, 0, 0));
  m.SetVector(HydrixShader::ReplaceScale, Vector4(r.width / w, r.height / h, 0, 0));
  m.SetTexture(HydrixShader::ReplaceTexture, replacement);
  m.SetVector(HydrixShader::ReplaceValues, values);
  // Without a replacement the size is 1 by 1, so the shader is not handed a zero size.
  m.SetVector(HydrixShader::ReplaceSize, replacement ? Vector4(static_cast<float>(replacement->width()),
                                                               static_cast<float>(replacement->height()), 0, 0)
                                                     : Vector4(1, 1, 0, 0));
  KestovHelper::BeginActive(target);
  Graphics::DrawFullScreen(m, 0);
  KestovHelper::EndActive();
  // The replacement is not kept alive by the shared material.
  m.SetTexture(HydrixShader::ReplaceTexture, nullptr);
}

// Returns null for a missing source or an empty rectangle, so the caller must check before using
// or releasing the result.
std::shared_ptr<RenderTexture> HydrixCrop::CropToTemporary(const std::shared_ptr<RenderTexture>& source,
                                                           const RectInt& rect) {
  if (!source || rect.width <= 0 || rect.height <= 0) return nullptr;
  const float w = static_cast<float>(source->width()), h = static_cast<float>(source->height());
  Material& m = SharedMaterial("HYDRIX/Crop", "Crop");
  m.SetVector(HydrixShader::CropOffset, Vector4(rect.x / w, rect.y / h, 0, 0));
  m.SetVector(HydrixShader::CropScale, Vector4(rect.width / w, rect.height / h, 0, 0));
  m.SetTexture(HydrixShader::CropTexture, source);
  m.SetVector(HydrixShader::CropSize, Vector4(w, h, 0, 0));
  // Starting from the source's descriptor keeps its other settings, and only the size changes.
  RenderTextureDescriptor d = source->descriptor();
  d.width = rect.width;
  d.height = rect.height;
  auto out = KESTOV::Common::KestovRenderTextureManager::GetTemporary(d, "HydrixCrop");
  // The source reaches the shader through CropTexture, not as the blit's source argument.
  Graphics::Blit(nullptr, out, m, 0);
  m.SetTexture(HydrixShader::CropTexture, nullptr);
  return out;
}

}  // namespace HYDRIX
