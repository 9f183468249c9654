#pragma once
// A texture that cameras, full-screen passes and draws render into. Its
// texels are CPU-side (so data passes can run as C++ kernels) and mirrored
// on the GPU by backends that have one. Temporaries come from a pool of the
// render system: GetTemporary hands out a free texture of the same
// description or makes one; ReleaseTemporary returns it (its contents are
// then undefined).
#include <memory>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/render/TextureFormat.h"

struct RenderTextureDescriptor {
  int width = 0;
  int height = 0;
  RenderTextureFormat colorFormat = RenderTextureFormat::ARGB32;
  int depthBufferBits = 0;  // 0, 16, 24 or 32
  bool useMipMap = false;
  bool autoGenerateMips = true;
  int msaaSamples = 1;
  bool enableRandomWrite = false;
  bool sRGB = false;

  RenderTextureDescriptor() = default;
  RenderTextureDescriptor(int w, int h, RenderTextureFormat format = RenderTextureFormat::ARGB32, int depth = 0)
      : width(w), height(h), colorFormat(format), depthBufferBits(depth) {}
  bool operator==(const RenderTextureDescriptor&) const = default;
};

class RenderTexture : public Texture {
 public:
  explicit RenderTexture(const RenderTextureDescriptor& descriptor);
  RenderTexture(int width, int height, int depth, RenderTextureFormat format = RenderTextureFormat::ARGB32);

  const RenderTextureDescriptor& descriptor() const { return descriptor_; }
  RenderTextureFormat format() const { return descriptor_.colorFormat; }
  int depth() const { return descriptor_.depthBufferBits; }
  bool useMipMap() const { return descriptor_.useMipMap; }

  // A texture made but not created holds no texels; drawing creates it.
  bool Create();
  bool IsCreated() const { return created_; }
  void Release();
  // The contents become undefined (kept here; a GPU may drop them).
  void DiscardContents() {}
  // Changes the description; only while not created.
  void SetDescriptor(const RenderTextureDescriptor& descriptor);

  bool isTemporary() const { return temporary_; }

  static std::shared_ptr<RenderTexture> GetTemporary(const RenderTextureDescriptor& descriptor);
  static std::shared_ptr<RenderTexture> GetTemporary(int width, int height, int depth = 0,
                                                     RenderTextureFormat format = RenderTextureFormat::ARGB32);
  static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture);

  // The render target of immediate drawing and pixel reads; null is the screen.
  static std::shared_ptr<RenderTexture> active();
  static void SetActive(std::shared_ptr<RenderTexture> texture);

 private:
  friend class RenderTexturePool;
  RenderTextureDescriptor descriptor_;
  bool created_ = false;
  bool temporary_ = false;
};

// The pool behind GetTemporary. Free textures not asked for during
// `keepFrames` frames are dropped.
class RenderTexturePool {
 public:
  std::shared_ptr<RenderTexture> Get(const RenderTextureDescriptor& descriptor);
  void Release(const std::shared_ptr<RenderTexture>& texture);
  void EndFrame(int64_t frame);
  size_t freeCount() const;
  size_t usedCount() const;

  int keepFrames = 15;

 private:
  struct Entry {
    std::shared_ptr<RenderTexture> texture;
    bool inUse = true;
    int64_t releasedFrame = 0;
  };
  std::vector<Entry> entries_;
  int64_t frame_ = 0;
};
