#pragma once
// The kernel passes of one simulation step, run as one parallel job: every
// thread works through the passes in order, and a pass begins only when
// every row of the one before it is written (a barrier, not a new job), so
// a step of several passes wakes the workers once. Add the passes once, then
// Run every step; the materials and textures must outlive the sequence.
// Each pass reads its material's values as they are when Run is called.
#include <memory>
#include <vector>

#include "engine/render/Kernel.h"

class KernelSequence {
 public:
  // Pass `pass` of the material's shader, into `targets` (of one size),
  // with `source` bound as "_MainTex". The pass must be a kernel pass.
  void Add(const Material& material, int pass, std::vector<std::shared_ptr<RenderTexture>> targets,
           std::shared_ptr<Texture> source = nullptr);
  void Run() const;
  void Clear();
  size_t size() const { return steps_.size(); }

 private:
  std::vector<KernelStep> steps_;
  std::vector<std::shared_ptr<Texture>> sources_;  // kept alive for the steps
};
