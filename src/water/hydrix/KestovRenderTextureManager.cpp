/*
 * Takes render textures from the engine's shared pool and gives them back.
 */
#include "water/hydrix/KestovRenderTextureManager.h"

namespace KESTOV::Common {

std::shared_ptr<RenderTexture> KestovRenderTextureManager::GetTemporary(const RenderTextureDescriptor& description,
                                                                        std::string_view) {
  // The pool matches whole descriptions, mip-map flag included.
  std::shared_ptr<RenderTexture> t = RenderTexture::GetTemporary(description);
  t->Create();
  return t;
}

std::shared_ptr<RenderTexture> KestovRenderTextureManager::ReleaseTemporary(
    const std::shared_ptr<RenderTexture>& texture) {
  // Null is accepted. Contents are discarded before the release, since afterwards the texture may
  // belong to another user of the pool.
  if (texture) {
    texture->DiscardContents();
    RenderTexture::ReleaseTemporary(texture);
  }
  return nullptr;
}

}  // namespace KESTOV::Common
