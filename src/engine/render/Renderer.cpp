/*
 * Keeps a renderer's material slots and property blocks, and lists it with the render system while
 * it is enabled. materials_ and instanced_ run in parallel: a true flag means the slot already
 * holds a material cloned for this renderer. The shared setters clear the flag; material() and
 * materials() clone a slot on first access and set it.
 */
#include "engine/render/Renderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"

// The flags start false even where the original's are true, so the copy's first material() call
// clones again instead of handing out the original's instance.
Renderer::Renderer(const Renderer& other)
    : Component(other),
      shadowCastingMode(other.shadowCastingMode),
      receiveShadows(other.receiveShadows),
      forceRenderingOff(other.forceRenderingOff),
      sortingOrder(other.sortingOrder),
      materials_(other.materials_),
      instanced_(other.materials_.size(), false),
      block_(other.block_),
      slotBlocks_(other.slotBlocks_) {}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
  materials_ = std::move(materials);
  instanced_.assign(materials_.size(), false);
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  if (materials_.empty()) {
    materials_.push_back(std::move(material));
    instanced_.push_back(false);
  } else {
    materials_[0] = std::move(material);
    instanced_[0] = false;
  }
}

std::shared_ptr<Material> Renderer::material() {
  if (materials_.empty() || !materials_[0]) return nullptr;
  if (!instanced_[0]) {
    auto copy = std::make_shared<Material>(*materials_[0]);
    copy->SetName(materials_[0]->name() + " (Instance)");
    materials_[0] = std::move(copy);
    instanced_[0] = true;
  }
  return materials_[0];
}

std::vector<std::shared_ptr<Material>> Renderer::materials() {
  for (size_t i = 0; i < materials_.size(); ++i) {
    // Empty slots stay null in the result, so its indices still match the slots.
    if (!materials_[i] || instanced_[i]) continue;
    auto copy = std::make_shared<Material>(*materials_[i]);
    copy->SetName(materials_[i]->name() + " (Instance)");
    materials_[i] = std::move(copy);
    instanced_[i] = true;
  }
  return materials_;
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block) { block_ = block; }

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block, int materialIndex) {
  if (materialIndex < 0) return;
  // Slots skipped by the resize hold no block: setting index 2 on an empty list gives three
  // entries, the first two unset.
  if (slotBlocks_.size() <= static_cast<size_t>(materialIndex))
    slotBlocks_.resize(static_cast<size_t>(materialIndex) + 1);
  slotBlocks_[static_cast<size_t>(materialIndex)] = block;
}

void Renderer::GetPropertyBlock(MaterialPropertyBlock& block) const { block = block_; }

void Renderer::GetPropertyBlock(MaterialPropertyBlock& block, int materialIndex) const {
  if (materialIndex >= 0 && static_cast<size_t>(materialIndex) < slotBlocks_.size() &&
      slotBlocks_[static_cast<size_t>(materialIndex)])
    block = *slotBlocks_[static_cast<size_t>(materialIndex)];
  else
    block.Clear();
}

bool Renderer::HasPropertyBlock() const {
  if (!block_.isEmpty()) return true;
  for (const auto& b : slotBlocks_)
    if (b && !b->isEmpty()) return true;
  return false;
}

Bounds Renderer::bounds() const { return Bounds(transform().position(), Vector3::zero()); }

Matrix4x4 Renderer::localToWorldMatrix() const { return transform().localToWorldMatrix(); }

// A mark from the previous frame still counts: in frame 100, marks of 99 and 100 pass. The
// starting value of -10 fails from frame 0 on.
bool Renderer::isVisible() const { return visibleFrame_ >= Time::frameCount() - 1; }

void Renderer::OnEnable() { RenderSystem::Of().Register(this); }
void Renderer::OnDisable() {
  // Find may return null, and then there is no list to leave.
  if (auto* rs = RenderSystem::Find()) rs->Unregister(this);
}
