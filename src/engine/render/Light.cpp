#include "engine/render/Light.h"

#include "engine/render/RenderSystem.h"

void Light::OnEnable() { RenderSystem::Of().Register(this); }
void Light::OnDisable() { RenderSystem::Of().Unregister(this); }

RenderSettings& RenderSettings::current() { return RenderSystem::Of().renderSettings(); }
