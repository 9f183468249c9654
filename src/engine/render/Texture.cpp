/*
 * Keeps a texture's CPU texels current when something else may hold newer ones. Both accessors
 * fetch those through Sync before handing out the buffer, while ResetTexels replaces the buffer
 * and drops the pending source unread.
 */
#include "engine/render/Texture.h"

#include <atomic>

namespace {
uint64_t NextTextureId() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1);
}
}  // namespace

Texture::Texture() : uniqueId_(NextTextureId()) {}

Texture::Texture(const Texture& other)
    : std::enable_shared_from_this<Texture>(),
      wrapMode(other.wrapMode),
      filterMode(other.filterMode),
      anisoLevel(other.anisoLevel),
      texels_(other.texels()),
      name_(other.name_),
      uniqueId_(NextTextureId()) {}

Vector2 Texture::texelSize() const {
  return {width() > 0 ? 1.0f / width() : 0.0f, height() > 0 ? 1.0f / height() : 0.0f};
}

void Texture::Sync() const {
  if (!gpuNewer_) return;
  TexelSource* source = gpuNewer_;
  // Cleared before the call, so a ReadBack that asks this texture for its texels() gets the buffer
  // instead of recursing.
  gpuNewer_ = nullptr;
  source->ReadBack(*this, texels_);
}

const TexelBuffer& Texture::texels() const {
  Sync();
  return texels_;
}

TexelBuffer& Texture::mutableTexels() {
  Sync();
  return texels_;
}

void Texture::ResetTexels(TexelBuffer texels) {
  gpuNewer_ = nullptr;
  texels_ = std::move(texels);
  MarkChanged();
}
