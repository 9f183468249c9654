/*
 * Checks and stores kernel passes, then hands the whole list to the render system on each Run. The
 * steps hold raw pointers to material and source; only the source textures are kept alive here, by
 * sources_.
 */
#include "engine/render/KernelSequence.h"

#include <stdexcept>
#include <string>

#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"

void KernelSequence::Add(const Material& material, int pass, std::vector<std::shared_ptr<RenderTexture>> targets,
                         std::shared_ptr<Texture> source) {
  const ShaderPass* p = material.shader()->pass(pass);
  if (!p || !p->kernel)
    throw std::invalid_argument("Shader " + material.shader()->name() + " has no kernel pass " + std::to_string(pass) +
                                " to run in a sequence.");
  if (targets.empty()) throw std::invalid_argument("A pass needs render targets.");
  // Reads source.get() before the move below empties the pointer.
  steps_.push_back({p, pass, &material, source.get(), std::move(targets)});
  sources_.push_back(std::move(source));
}

void KernelSequence::Run() const { RenderSystem::Of().RunKernels(steps_); }

void KernelSequence::Clear() {
  steps_.clear();
  sources_.clear();
}
