#pragma once
// Base of every component that draws something: its materials (one per
// slot), the property blocks that override material values for this
// renderer alone (for all slots or per slot) and its world bounds. Enabled
// renderers on active objects are drawn by every camera whose culling mask
// holds their object's layer and whose view their bounds touch.
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Geometry.h"
#include "engine/render/PropertySheet.h"
#include "engine/render/RenderList.h"
#include "engine/render/RenderTypes.h"

class Material;
class RenderCollector;

class Renderer : public Component {
 public:
  RenderListPlace renderListPlace;  // where the render system lists it

  Renderer() = default;
  // A copy shares the original's materials but not its material instances.
  Renderer(const Renderer& other);

  const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
  void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
  std::shared_ptr<Material> sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }
  void SetSharedMaterial(std::shared_ptr<Material> material);
  // This renderer's own copy of the first material, made on first use.
  std::shared_ptr<Material> material();
  void SetMaterial(std::shared_ptr<Material> material) { SetSharedMaterial(std::move(material)); }
  // Own copies of every material.
  std::vector<std::shared_ptr<Material>> materials();

  void SetPropertyBlock(const MaterialPropertyBlock& block);
  void SetPropertyBlock(const MaterialPropertyBlock& block, int materialIndex);
  // Fills `block` with the renderer's overrides (empty when none).
  void GetPropertyBlock(MaterialPropertyBlock& block) const;
  void GetPropertyBlock(MaterialPropertyBlock& block, int materialIndex) const;
  bool HasPropertyBlock() const;

  // World-space box around what it draws.
  virtual Bounds bounds() const;
  Matrix4x4 localToWorldMatrix() const;

  ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
  bool receiveShadows = true;
  bool forceRenderingOff = false;
  int sortingOrder = 0;
  // Drawn by some camera in the last rendered frame.
  bool isVisible() const;

  // For the render system: adds this renderer's draw items for one camera.
  virtual void Collect(RenderCollector& collector) = 0;
  void MarkVisible(int64_t frame) { visibleFrame_ = frame; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  const PropertySheet* blockSheet() const { return block_.isEmpty() ? nullptr : &block_.sheet(); }
  const PropertySheet* slotSheet(size_t slot) const {
    return slot < slotBlocks_.size() && slotBlocks_[slot] && !slotBlocks_[slot]->isEmpty() ? &slotBlocks_[slot]->sheet()
                                                                                           : nullptr;
  }

 private:
  std::vector<std::shared_ptr<Material>> materials_;
  std::vector<bool> instanced_;
  MaterialPropertyBlock block_;
  std::vector<std::optional<MaterialPropertyBlock>> slotBlocks_;
  int64_t visibleFrame_ = -10;
};
