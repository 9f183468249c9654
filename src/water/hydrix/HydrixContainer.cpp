/*
 * Keeps a water volume in step with what a modifier moves. While enabled, HydrixModifierContainer
 * listens to the modifier's volume change and hands the result to SetVolume, which stores it and
 * raises the events. Its Update closes the loop by switching the modifier according to the volume
 * left.
 */
#include "water/hydrix/HydrixContainer.h"

#include "engine/core/GameObject.h"
#include "water/hydrix/KestovHelper.h"

namespace HYDRIX {

float HydrixContainer::Volume01() const {
  // The clamp matters when the container itself does not clamp: a volume of 150 with a capacity of
  // 100 still reads as 1.
  return std::clamp(KESTOV::Common::KestovHelper::Divide(volume, capacity), 0.0f, 1.0f);
}

void HydrixContainer::SetVolume(float newVolume) {
  if (clamp) newVolume = std::clamp(newVolume, 0.0f, capacity);
  // Compared after clamping, so adding 5 to a full clamping container of 100 raises no event.
  if (newVolume == volume) return;
  volume = newVolume;
  onVolume.Invoke(volume);
  // The share is worked out after the onVolume listeners have run, so a listener that changes the
  // volume also changes what is sent here.
  onVolume01.Invoke(Volume01());
}

void HydrixContainer::DescribeType(Reflect::TypeBuilder<HydrixContainer>& t) {
  t.Base<Component>();
  t.FullName("HYDRIX.HydrixContainer");
  t.Field("volume", &HydrixContainer::volume);
  t.Field("capacity", &HydrixContainer::capacity);
  t.Field("clamp", &HydrixContainer::clamp);
  t.Field("onVolume", &HydrixContainer::onVolume);
  t.Field("onVolume01", &HydrixContainer::onVolume01);
  t.Method("SetVolume", &HydrixContainer::SetVolume);
  // The cast picks the overload without a simulation, as the bare name would be ambiguous.
  t.Method("AddVolume", static_cast<void (HydrixContainer::*)(float)>(&HydrixContainer::AddVolume));
  t.Method("RemoveVolume", static_cast<void (HydrixContainer::*)(float)>(&HydrixContainer::RemoveVolume));
}

HydrixModifier* HydrixModifierContainer::CachedModifier() {
  if (!modifier_) modifier_ = GetComponent<HydrixModifier>();
  return modifier_.Get();
}

void HydrixModifierContainer::OnEnable() {
  if (HydrixModifier* m = CachedModifier()) {
    token_ = m->OnFluidVolumeDelta().withSimulation.Add(this, &HydrixModifierContainer::HandleFluidVolumeDelta);
    // The modifier is kept along with the token, so that OnDisable removes the token from the very
    // event that issued it.
    subscribed_ = m;
  }
}

void HydrixModifierContainer::OnDisable() {
  if (HydrixModifier* m = subscribed_.Get()) m->OnFluidVolumeDelta().withSimulation.Remove(token_);
  subscribed_ = nullptr;
}

void HydrixModifierContainer::Update() {
  HydrixModifier* m = CachedModifier();
  if (!m) return;
  // Without a container the modifier is switched off in both branches. A modifier that neither
  // adds nor removes is left as it is.
  const HydrixContainer* c = container.Get();
  if (m->AddsFluid())
    m->SetEnabled(c && c->volume > 0.0f);
  else if (m->RemovesFluid())
    m->SetEnabled(c && c->volume < c->capacity);
}

// A delta of 3 takes a volume of 10 to 7, and a delta of -3 takes it to 13.
void HydrixModifierContainer::HandleFluidVolumeDelta(HydrixSimulation*, float delta) {
  // Water put into the simulation leaves the reservoir; water taken out fills it.
  if (HydrixContainer* c = container.Get(); c && delta != 0.0f) c->SetVolume(c->volume - delta);
}

void HydrixModifierContainer::DescribeType(Reflect::TypeBuilder<HydrixModifierContainer>& t) {
  t.Base<Component>();
  t.FullName("HYDRIX.HydrixModifierContainer");
  t.RequireComponent<HydrixModifier>();
  t.Field("container", &HydrixModifierContainer::container);
}

}  // namespace HYDRIX
