#pragma once
// Pooled render textures for the water passes.
#include <memory>
#include <string_view>

#include "engine/render/RenderTexture.h"

namespace KESTOV::Common {

class KestovRenderTextureManager {
 public:
  // A texture from the engine's pool of temporaries with exactly this
  // description; the name only labels it for diagnostics.
  static std::shared_ptr<RenderTexture> GetTemporary(const RenderTextureDescriptor& description, std::string_view name);
  // Returns a texture to the pool (contents discarded); always gives null,
  // which callers store in place of their reference.
  static std::shared_ptr<RenderTexture> ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture);
};

}  // namespace KESTOV::Common
