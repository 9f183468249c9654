#pragma once
// Base of every texture: a size, sampling settings and CPU texels. Textures
// are shared assets (std::shared_ptr); the GPU copy, when a backend has one,
// follows the texels' version. A render texture that a backend has drawn
// into on the GPU reads its texels back the first time they are used here.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/math/Vector2.h"
#include "engine/render/TexelBuffer.h"

class Texture;

// Something that holds newer texels of a texture than its CPU copy.
class TexelSource {
 public:
  virtual ~TexelSource() = default;
  virtual void ReadBack(const Texture& texture, TexelBuffer& into) = 0;
};

class Texture : public std::enable_shared_from_this<Texture> {
 public:
  Texture();
  Texture(const Texture& other);
  Texture& operator=(const Texture&) = delete;
  virtual ~Texture() = default;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  int width() const { return texels_.width(); }
  int height() const { return texels_.height(); }
  Vector2 texelSize() const;

  TextureWrapMode wrapMode = TextureWrapMode::Repeat;
  FilterMode filterMode = FilterMode::Bilinear;
  int anisoLevel = 1;

  // Identity for caches; never reused in the process.
  uint64_t uniqueId() const { return uniqueId_; }
  // Grows whenever the texels the GPU should see change.
  uint64_t version() const { return version_; }
  void MarkChanged() { ++version_; }

  // The texels, read back first when the GPU holds newer ones.
  const TexelBuffer& texels() const;
  // For writing; the caller marks the texture changed when it is done.
  TexelBuffer& mutableTexels();
  // The CPU copy as it is, without reading newer GPU texels (for backends).
  const TexelBuffer& cpuTexels() const { return texels_; }

  // Backends: the texture's newest texels now live in `source`; a CPU write
  // (mutableTexels) or a read (texels) fetches them first.
  void SetGpuNewer(TexelSource* source) const { gpuNewer_ = source; }
  bool isGpuNewer() const { return gpuNewer_ != nullptr; }
  void ForgetGpuSource(const TexelSource* source) const {
    if (gpuNewer_ == source) gpuNewer_ = nullptr;
  }

 protected:
  void ResetTexels(TexelBuffer texels);
  mutable TexelBuffer texels_;

 private:
  void Sync() const;

  std::string name_;
  uint64_t uniqueId_;
  uint64_t version_ = 1;
  mutable TexelSource* gpuNewer_ = nullptr;
};
