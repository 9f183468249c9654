/*
 * Gives a graphic a blur material suited to the running platform, and describes the cube mapping
 * data for reflection. Awake passes the platform to Configure, which does the choosing and
 * copying, and assigns what comes back.
 */
#include "toolkit/effects/DecalSupport.h"

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/ui/Graphic.h"

// With a radius of 8, a mobile platform other than Android gets 4 and a desktop gets 8. Null, for
// mobile Android, tells Awake to leave the graphic alone.
std::shared_ptr<Material> PlatformSpecificMaterialConfiguration::Configure(const Material& source, bool mobile,
                                                                           RuntimePlatform platform) {
  float radius = source.GetFloat(BlurProperty);
  if (mobile && platform == RuntimePlatform::Android) return nullptr;
  if (mobile) radius *= 0.5f;
  // Works on a copy because `source` may be shared: halving it in place would shrink the radius
  // again at each creation.
  auto copy = std::make_shared<Material>(source);
  copy->SetFloat(BlurProperty, radius);
  return copy;
}

void PlatformSpecificMaterialConfiguration::Awake() {
  Graphic* g = graphic.Get();
  if (!g || !material) return;
  if (auto configured = Configure(*material, Application::isMobilePlatform(), Application::platform()))
    g->material = MaterialRef(configured);
}

void PlatformSpecificMaterialConfiguration::OnValidate() {
  // Fills only an empty reference, so an authored graphic is kept.
  if (!graphic) graphic = GetComponent<Graphic>();
}

void PlatformSpecificMaterialConfiguration::DescribeType(
    Reflect::TypeBuilder<PlatformSpecificMaterialConfiguration>& t) {
  t.Base<Component>();
  t.Field("graphic", &PlatformSpecificMaterialConfiguration::graphic);
  t.Field("material", &PlatformSpecificMaterialConfiguration::material);
}

void MasterCube::DescribeType(Reflect::TypeBuilder<MasterCube>& t) {
  t.Base<Component>();
  t.Field("front", &MasterCube::front);
  t.Field("back", &MasterCube::back);
  t.Field("right", &MasterCube::right);
  t.Field("left", &MasterCube::left);
  t.Field("top", &MasterCube::top);
  t.Field("bottom", &MasterCube::bottom);
  t.Field("offset", &MasterCube::offset);
  t.Field("scale", &MasterCube::scale);
  t.Field("rotation", &MasterCube::rotation);
  t.Field("oldScale", &MasterCube::oldScale);
}

REGISTER_TYPE(PlatformSpecificMaterialConfiguration)
REGISTER_TYPE(ShaderIncluder)
REGISTER_TYPE(MasterCube)
