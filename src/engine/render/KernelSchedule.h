#pragma once
// What the render system keeps about running kernel passes: how they are
// split over threads, and one pass to run (see Kernel.h, KernelSequence.h).
#include <memory>
#include <vector>

class Material;
class RenderTexture;
class Texture;
struct ShaderPass;

// How kernel passes are split over threads (RenderSystem::kernelSchedule).
// Kernels only gather, so every split writes the same texels.
struct KernelSchedule {
  // Threads a pass may use, the calling thread's included; 0: the whole pool.
  int threads = 0;
  // Rows per tile; 0 lets the engine choose: a small grid in one tile on the
  // calling thread, a large one in about as many tiles as threads.
  int rowsPerTile = 0;
};

// One kernel pass to run: pass `passIndex` of `material`'s shader, reading
// `source` as "_MainTex", into `targets`.
struct KernelStep {
  const ShaderPass* pass = nullptr;
  int passIndex = 0;
  const Material* material = nullptr;
  const Texture* source = nullptr;
  std::vector<std::shared_ptr<RenderTexture>> targets;
};
