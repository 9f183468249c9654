/*
 * Turns a shader name from a scene into one Material on waking and hands that same instance to the
 * object's renderer and to the listed terrains, so all of them draw from a single set of
 * properties.
 */
#include "water/hydrix/HydrixMaterial.h"

#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Terrain.h"

namespace HYDRIX {

HydrixMaterial::HydrixMaterial() = default;
HydrixMaterial::~HydrixMaterial() = default;

void HydrixMaterial::Awake() {
  std::shared_ptr<Shader> program = Shader::Find(shader);
  if (!program) {
    // After a failed lookup material_ stays null, so MadeMaterial() returns null and the renderer
    // and terrains keep what they had.
    Log::Error("{0}: HydrixMaterial has no shader named \"{1}\": nothing is drawn with it", name(), shader);
    return;
  }
  material_ = std::make_shared<Material>(std::move(program));
  material_->SetName(shader);
  if (Renderer* r = GetComponent<Renderer>()) r->SetSharedMaterial(material_);
  for (const Handle<Terrain>& h : terrains)
    if (Terrain* t = h.Get()) t->materialTemplate = material_;
}

void HydrixMaterial::DescribeType(Reflect::TypeBuilder<HydrixMaterial>& t) {
  t.Base<Component>();
  t.FullName("HYDRIX.HydrixMaterial");
  t.Field("shader", &HydrixMaterial::shader);
  t.Field("terrains", &HydrixMaterial::terrains);
}

}  // namespace HYDRIX
