/*
 * Lists each enabled light with the render system, and forwards the scene-wide settings to the
 * ones that system holds.
 */
#include "engine/render/Light.h"

#include "engine/render/RenderSystem.h"

void Light::OnEnable() { RenderSystem::Of().Register(this); }
void Light::OnDisable() {
  // Uses Find rather than Of and checks for null, so a light disabled when there is no render
  // system simply skips the unregistering.
  if (auto* rs = RenderSystem::Find()) rs->Unregister(this);
}

RenderSettings& RenderSettings::current() { return RenderSystem::Of().renderSettings(); }

void Light::DescribeType(Reflect::TypeBuilder<Light>& t) {
  t.Base<Component>();
  t.Field("type", &Light::type);
  t.Field("color", &Light::color);
  t.Field("intensity", &Light::intensity);
  t.Field("range", &Light::range);
  t.Field("spotAngle", &Light::spotAngle);
  t.Field("shadows", &Light::shadows);
  t.Field("shadowStrength", &Light::shadowStrength);
  t.Field("cullingMask", &Light::cullingMask);
}
REGISTER_TYPE(Light)
