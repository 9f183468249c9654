/*
 * Shows the offered power-up on the sign's panels and swaps the picture in two stages. A change of
 * `upgradeType` starts the "off" tweens, and when the first of them finishes, OnScrolledOut sets
 * the new texture and starts the "on" tweens. The texture is thus replaced only after the old
 * picture has scrolled away.
 */
#include "world/props/BillboardView.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "foundation/events/DependencyLocator.h"
#include "toolkit/effects/EffectManager.h"
#include "toolkit/tween/SceneTweens.h"

namespace City {

// Judged by the main renderer alone; without one the sign counts as hidden, whatever the panels
// show.
bool BillboardView::IsVisible() const {
  const Renderer* r = meshRenderer.Get();
  return r && r->enabled();
}

void BillboardView::SetIsVisible(bool value) {
  if (Renderer* r = meshRenderer.Get()) r->SetEnabled(value);
  for (const auto& q : quadMeshRenderers)
    if (Renderer* r = q.Get()) r->SetEnabled(value);
}

void BillboardView::ChangeTexture(UpgradeType type) {
  EffectManager* effects = effectManager.Get();
  if (!effects) effects = DependencyLocator::Locate<EffectManager>().Get();
  TextureRef picture;
  if (!effects || !effects->TryGetUpgradeTexture(type, picture)) return;
  for (const auto& q : quadMeshRenderers)
    if (Renderer* r = q.Get())
      if (auto m = r->material()) {
        m->SetTexture("_MainTex", picture.shared());
        m->SetTexture("_EmissionMap", picture.shared());
      }
}

// The new value is not used here: OnScrolledOut reads `upgradeType` when the scroll ends, so of
// several quick changes the latest is shown.
void BillboardView::OnUpgradeTypeChanged(UpgradeType) {
  for (const auto& h : tweenUVsOff)
    if (TweenUVs* tw = h.Get()) tw->Play(tw->state == TweenBase::State::Disabled);
}

void BillboardView::OnScrolledOut() {
  ChangeTexture(upgradeType.Value());
  for (const auto& h : tweenUVsOn)
    if (TweenUVs* tw = h.Get()) tw->Play(true);
}

void BillboardView::OnEnable() {
  BindableBehaviour::OnEnable();
  if (!tweenUVsOff.empty())
    if (TweenUVs* first = tweenUVsOff.front().Get()) {
      // The tween is kept along with its token, so OnDisable unhooks the right one even if the
      // list has changed. Listening to the first alone gives one swap per scroll, however many
      // panels there are.
      offTween_ = first;
      offToken_ = first->OnFinished.Add([this] { OnScrolledOut(); });
    }
}

void BillboardView::OnDisable() {
  if (TweenUVs* first = offTween_.Get()) first->OnFinished.Remove(offToken_);
  offTween_ = nullptr;
  for (const auto& q : quadMeshRenderers)
    if (Renderer* r = q.Get()) Object::Destroy(r->gameObject());
  BindableBehaviour::OnDisable();
}

void BillboardView::DescribeType(Reflect::TypeBuilder<BillboardView>& t) {
  t.Base<BindableBehaviour>();
  t.FullName("City.BillboardView");
  t.Field("effectManager", &BillboardView::effectManager);
  t.Field("meshRenderer", &BillboardView::meshRenderer);
  t.Field("quadMeshRenderers", &BillboardView::quadMeshRenderers);
  t.Field("tweenUVsOff", &BillboardView::tweenUVsOff);
  t.Field("tweenUVsOn", &BillboardView::tweenUVsOn);
  t.Field("upgradeType", &BillboardView::upgradeType);
  // Nothing in this class calls the handler; it is registered by name for the binding to find.
  t.Method("OnUpgradeTypeChanged", &BillboardView::OnUpgradeTypeChanged, Reflect::Access::Private);
}

}  // namespace City

REGISTER_TYPE(City::BillboardView)
