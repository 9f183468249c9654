#include "engine/render/Light.h"

#include "engine/render/RenderSystem.h"

void Light::OnEnable() { RenderSystem::Of().Register(this); }
void Light::OnDisable() {
  if (auto* rs = RenderSystem::Find()) rs->Unregister(this);
}

RenderSettings& RenderSettings::current() { return RenderSystem::Of().renderSettings(); }
