#pragma once
// The render targets of a modifier stamp: per slot a data texture of the
// simulation (the source), a pooled temporary of the same description and
// its colour buffer. Two shared sets exist, of one and of four slots; a
// stamp returns its temporaries to the pool before it ends.
#include <memory>
#include <vector>

class RenderTexture;

namespace HYDRIX {

class HydrixBuffer {
 public:
  explicit HydrixBuffer(int count);

  int Count() const { return static_cast<int>(sources_.size()); }
  const std::shared_ptr<RenderTexture>& Source(int index) const { return sources_[static_cast<size_t>(index)]; }
  const std::shared_ptr<RenderTexture>& Temporary(int index) const { return temporaries_[static_cast<size_t>(index)]; }

  // Fills a slot: the source and a pooled temporary of its description.
  void Set(int index, const std::shared_ptr<RenderTexture>& source);
  // The slots' temporaries (filled ones, in order) become the targets.
  void SetRenderTargets() const;
  // The same with the sources.
  void InvertAndSetRenderTargets() const;
  // Returns every temporary to the pool and empties every slot.
  void ReleaseAll();

  static HydrixBuffer& Size1();
  static HydrixBuffer& Size4();

 private:
  std::vector<std::shared_ptr<RenderTexture>> sources_, temporaries_;
};

}  // namespace HYDRIX
