/*
 * Allocates and frees the texels of render targets and recycles temporary ones through a pool. The
 * static functions forward to the current RenderSystem, which holds the pool and the active
 * target. A temporary is taken with Get, handed back with Release and aged by EndFrame, whose
 * frame number also stamps later releases.
 */
#include "engine/render/RenderTexture.h"

#include <algorithm>
#include <stdexcept>

#include "engine/io/Log.h"
#include "engine/render/RenderSystem.h"

RenderTexture::RenderTexture(const RenderTextureDescriptor& descriptor) : descriptor_(descriptor) {
  if (descriptor.width < 0 || descriptor.height < 0)
    throw std::invalid_argument("Render texture size must not be negative.");
  wrapMode = TextureWrapMode::Clamp;
  Create();
}

RenderTexture::RenderTexture(int width, int height, int depth, RenderTextureFormat format)
    : RenderTexture(RenderTextureDescriptor(width, height, format, depth)) {}

bool RenderTexture::Create() {
  if (created_) return true;
  TexelLayout l = LayoutOf(descriptor_.colorFormat);
  ResetTexels(TexelBuffer(descriptor_.width, descriptor_.height, l.channels, l.type));
  created_ = true;
  return true;
}

void RenderTexture::Release() {
  if (!created_) return;
  // The empty buffer keeps the channel count and type, so only the size drops to zero until Create
  // allocates again.
  ResetTexels(TexelBuffer(0, 0, texels_.channels(), texels_.type()));
  created_ = false;
}

void RenderTexture::SetDescriptor(const RenderTextureDescriptor& descriptor) {
  // The texels were sized from the old description, so call Release first, then this, then Create.
  if (created_) {
    Log::Error("Setting the description of a created render texture is not supported.");
    return;
  }
  descriptor_ = descriptor;
}

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(const RenderTextureDescriptor& descriptor) {
  return RenderSystem::Of().texturePool().Get(descriptor);
}

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depth,
                                                           RenderTextureFormat format) {
  return GetTemporary(RenderTextureDescriptor(width, height, format, depth));
}

void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture) {
  // Null stops here because the pool reads the texture's name when it finds no entry for it.
  if (!texture) return;
  RenderSystem::Of().texturePool().Release(texture);
}

std::shared_ptr<RenderTexture> RenderTexture::active() { return RenderSystem::Of().activeTarget(); }

void RenderTexture::SetActive(std::shared_ptr<RenderTexture> texture) {
  RenderSystem::Of().SetActiveTarget(std::move(texture));
}

// ------------------------------------------------------------------- pool

std::shared_ptr<RenderTexture> RenderTexturePool::Get(const RenderTextureDescriptor& descriptor) {
  for (Entry& e : entries_) {
    // Every descriptor field must match: a free 256x256 texture with 24 depth bits does not serve
    // a request for 0.
    if (!e.inUse && e.texture->descriptor() == descriptor) {
      e.inUse = true;
      // Allocates again if a borrower released the texels; otherwise does nothing, and the old
      // contents remain.
      e.texture->Create();
      return e.texture;
    }
  }
  auto texture = std::make_shared<RenderTexture>(descriptor);
  texture->temporary_ = true;
  texture->SetName("TempBuffer");
  // The pool's own reference keeps the texture alive while it is lent out, even if the borrower
  // drops its pointer.
  entries_.push_back({texture, true, frame_});
  return texture;
}

void RenderTexturePool::Release(const std::shared_ptr<RenderTexture>& texture) {
  for (Entry& e : entries_) {
    if (e.texture == texture) {
      if (!e.inUse) Log::Warning("Render texture {0} was released twice", texture->name());
      e.inUse = false;
      e.releasedFrame = frame_;
      return;
    }
  }
  Log::Warning("Render texture {0} is not a temporary and was not released", texture->name());
}

void RenderTexturePool::EndFrame(int64_t frame) {
  frame_ = frame;
  // With keepFrames at 15, a texture stamped 10 survives EndFrame(25), as 15 is not greater than
  // 15, and goes at EndFrame(26). Entries in use stay whatever their age.
  std::erase_if(entries_, [&](const Entry& e) { return !e.inUse && frame - e.releasedFrame > keepFrames; });
}

size_t RenderTexturePool::freeCount() const {
  return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.inUse; }));
}

size_t RenderTexturePool::usedCount() const { return entries_.size() - freeCount(); }
