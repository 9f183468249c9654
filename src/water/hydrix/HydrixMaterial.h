#pragma once
// The water's drawing programs for authored scenes, which name programs but
// cannot hold materials: on waking it makes one material of `shader` and
// gives it to the renderer on its object and, as their template, to the
// listed terrains (whose wetness the water then binds into it).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/TypeBuilder.h"

class Material;
class Terrain;

namespace HYDRIX {

class HydrixMaterial : public Component {
 public:
  std::string shader;
  std::vector<Handle<Terrain>> terrains;

  HydrixMaterial();
  ~HydrixMaterial() override;

  const std::shared_ptr<Material>& MadeMaterial() const { return material_; }

  static void DescribeType(Reflect::TypeBuilder<HydrixMaterial>& t);

 protected:
  void Awake() override;

 private:
  std::shared_ptr<Material> material_;
};

}  // namespace HYDRIX
