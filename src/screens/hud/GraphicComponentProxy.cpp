/*
 * Polls the target graphic once a frame into two observables, while two change handlers,
 * registered by name for reflection, carry values the other way; without a target both directions
 * do nothing.
 */
#include "screens/hud/GraphicComponentProxy.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/Graphic.h"

void GraphicComponentProxy::Awake() {
  if (!target) target = GetComponent<Graphic>();
}

void GraphicComponentProxy::Update() {
  Graphic* graphic = target.Get();
  if (!graphic) return;
  // Reads the graphic itself rather than a cached copy, so changes made to it by other code also
  // reach the observables.
  isEnabled.SetValue(graphic->enabled());
  color.SetValue(graphic->color);
}

void GraphicComponentProxy::OnIsEnabledChanged(bool value) {
  if (Graphic* graphic = target.Get()) graphic->SetEnabled(value);
}

void GraphicComponentProxy::OnColorChanged(Color value) {
  if (Graphic* graphic = target.Get()) graphic->color = value;
}

void GraphicComponentProxy::DescribeType(Reflect::TypeBuilder<GraphicComponentProxy>& t) {
  t.Base<BindableBehaviour>();
  t.Field("target", &GraphicComponentProxy::target);
  t.Field("isEnabled", &GraphicComponentProxy::isEnabled);
  t.Field("color", &GraphicComponentProxy::color);
  t.Method("OnIsEnabledChanged", &GraphicComponentProxy::OnIsEnabledChanged, Reflect::Access::Private);
  t.Method("OnColorChanged", &GraphicComponentProxy::OnColorChanged, Reflect::Access::Private);
}

REGISTER_TYPE(GraphicComponentProxy)
