/*
 * Pairs each source texture with a pooled temporary, so that a pass can draw into one side and a
 * later pass into the other. Set fills a slot, the two target methods bind one side of the filled
 * pairs, and ReleaseAll ends the use. The Size1 and Size4 sets live as long as the program, so
 * temporaries not released stay out of the pool between uses.
 */
#include "water/hydrix/HydrixBuffer.h"

#include "engine/render/Graphics.h"
#include "engine/render/RenderTexture.h"
#include "water/hydrix/KestovRenderTextureManager.h"

namespace HYDRIX {

using KESTOV::Common::KestovRenderTextureManager;

HydrixBuffer::HydrixBuffer(int count)
    : sources_(static_cast<size_t>(count)), temporaries_(static_cast<size_t>(count)) {}

void HydrixBuffer::Set(int index, const std::shared_ptr<RenderTexture>& source) {
  const auto i = static_cast<size_t>(index);
  // Refilling a slot returns its old temporary first, since the assignment below would drop the
  // pointer the pool needs back.
  if (temporaries_[i]) temporaries_[i] = KestovRenderTextureManager::ReleaseTemporary(temporaries_[i]);
  sources_[i] = source;
  if (source) temporaries_[i] = KestovRenderTextureManager::GetTemporary(source->descriptor(), "HydrixBuffer");
}

void HydrixBuffer::SetRenderTargets() const {
  std::vector<std::shared_ptr<RenderTexture>> targets;
  // Empty slots are skipped and the target numbers close up: with slots 0 and 2 filled, slot 2
  // becomes target 1.
  for (const auto& t : temporaries_)
    if (t) targets.push_back(t);
  Graphics::SetRenderTargets(std::move(targets));
}

void HydrixBuffer::InvertAndSetRenderTargets() const {
  std::vector<std::shared_ptr<RenderTexture>> targets;
  for (const auto& t : sources_)
    if (t) targets.push_back(t);
  Graphics::SetRenderTargets(std::move(targets));
}

void HydrixBuffer::ReleaseAll() {
  for (size_t i = 0; i < sources_.size(); ++i) {
    if (temporaries_[i]) temporaries_[i] = KestovRenderTextureManager::ReleaseTemporary(temporaries_[i]);
    sources_[i] = nullptr;
  }
}

HydrixBuffer& HydrixBuffer::Size1() {
  static HydrixBuffer buffer(1);
  return buffer;
}

HydrixBuffer& HydrixBuffer::Size4() {
  static HydrixBuffer buffer(4);
  return buffer;
}

}  // namespace HYDRIX
