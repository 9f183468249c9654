/*
 * Keeps a running account of the water taken by the modifier and pays it back after the quake. The
 * volume event feeds fluidDelta in both directions: swallowing drives it below 0, and after
 * Dismiss the added water brings it up again until the final routine sees 0 and ends the part.
 * SetCategory must come before Dismiss, because it supplies the multipliers and the prepared
 * sound. The depth sample runs beside this and only scales the amount owed.
 */
#include "disasters/kinds/EarthquakeWater.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/routine/Routine.h"
#include "foundation/events/DependencyLocator.h"
#include "toolkit/effects/EffectManager.h"
#include "water/hydrix/HydrixModifier.h"
#include "water/records/HydrixSample.h"

// Debts are negative, so max picks the smaller one. With a multiplier of 3 and depth 0.5, -200
// becomes -300. At full depth -8000 would become -24000 but stops at -10000 for a maximum of
// 10000, while a debt of -12000 already past the maximum is never raised above itself. An unknown
// depth leaves the amplified amount unscaled.
float EarthquakeFluidSubsystemManager::GiveBack(float delta, float multiplier, std::optional<float> depth,
                                                float maximum) {
  float amplified = delta * multiplier;
  if (depth) amplified *= std::clamp(*depth, 0.0f, 1.0f);
  return std::max(amplified, std::min(delta, -maximum));
}

void EarthquakeFluidSubsystemManager::SetCategory(int category) {
  const float t = std::clamp((static_cast<float>(category) - 1.0f) / 4.0f, 0.0f, 1.0f);
  fluidVolumeMultiplier = fluidVolumeMultiplierRange.Lerp(t);
  modifierStrengthMultiplier = modifierStrengthMultiplierRange.Lerp(t);
  // Lets the method be called again without leaving an earlier sound object behind.
  if (GameObject* old = effect.Get()) Object::Destroy(old);
  effect = nullptr;
  EffectManager* effects = effectManager.Get();
  // A template made as a file cannot point at the scene's effect service.
  if (!effects) effects = DependencyLocator::Locate<EffectManager>().Get();
  if (effects)
    if (GameObject* g = effects->RequestEffect(EffectType::Tsunami, transform().position())) {
      // Volume runs from 0.25 at category 1 to 1 at category 5, with 0.625 at category 3. The
      // object then stays inactive until Dismiss knows whether there is a wave.
      if (auto* source = g->GetComponent<AudioSource>()) source->SetVolume(t * 0.75f + 0.25f);
      g->SetActive(false);
      effect = g;
    }
}

void EarthquakeFluidSubsystemManager::OnFluidDelta(HYDRIX::HydrixSimulation*, float value) { fluidDelta += value; }

void EarthquakeFluidSubsystemManager::OnEnable() {
  if (HYDRIX::HydrixModifier* m = hydrixModifier.Get()) {
    deltaToken_ = m->OnFluidVolumeDelta().withSimulation.Add(
        [this](HYDRIX::HydrixSimulation* s, float v) { OnFluidDelta(s, v); });
    // Remembers which modifier was subscribed to, so OnDisable removes the token from that one
    // even if hydrixModifier has been changed since. The callback captures this and must not
    // outlive the part.
    listened_ = m;
  }
}

void EarthquakeFluidSubsystemManager::OnDisable() {
  if (HYDRIX::HydrixModifier* m = listened_.Get()) m->OnFluidVolumeDelta().withSimulation.Remove(deltaToken_);
  listened_ = nullptr;
}

void EarthquakeFluidSubsystemManager::Initiate() {
  if (initiated_ || isDismissed) return;
  initiated_ = true;
  if (HYDRIX::HydrixModifier* m = hydrixModifier.Get()) m->SetEnabled(true);
  // A depth handed over by a merge makes a new sample unnecessary.
  if (!sampleDepth && !sampling_ && gameObject()->activeInHierarchy()) {
    sampling_ = true;
    StartRoutine(TakeSampleSequence());
  }
}

Routine EarthquakeFluidSubsystemManager::TakeSampleSequence() {
  HYDRIX::HydrixSample* probe = hydrixSample.Get();
  if (!probe) co_return;
  probe->SetEnabled(true);
  while (probe && !probe->Sampled()) {
    co_await NextFrame();
    // The probe may be destroyed during the wait, so the handle is read again after each frame.
    probe = hydrixSample.Get();
  }
  if (!probe) co_return;
  sampleDepth = probe->FluidDepth();
  probe->SetEnabled(false);
}

void EarthquakeFluidSubsystemManager::Dismiss() {
  if (isDismissed) return;
  isDismissed = true;
  // Also cancels a sample still waiting, in which case GiveBack works without a depth. It must
  // precede the start of the closing routine, which it would otherwise stop.
  StopAllRoutines();
  HYDRIX::HydrixModifier* m = hydrixModifier.Get();
  bool wave = false;
  if (reparent) {
    if (m) m->SetMode(HYDRIX::ModeType::AddFluid);
    if (std::fabs(fluidDelta) > minimumResponseDelta) {
      wave = true;
      // Measured on the raw debt, before GiveBack enlarges it: 500 gives 5 s, while 50 and 2000
      // are held to the default limits of 1 s and 10 s.
      waveDuration = waterDurationRange.Clamp(std::fabs(fluidDelta) / 100.0f);
      fluidDelta = GiveBack(fluidDelta, fluidVolumeMultiplier, sampleDepth, maximumFluidDelta);
      if (m) m->SetStrength(m->Strength() * modifierStrengthMultiplier);
    } else if (m) {
      // Too little was swallowed for a wave, so the modifier works at a hundredth of its strength.
      m->SetStrength(m->Strength() * 0.01f);
    }
    if (transform().parent()) MoveToGrandparent();
  } else if (m) {
    // The case of a merge: the debt has moved to the merged quake, so this modifier simply stops.
    m->SetEnabled(false);
  }
  if (GameObject* sound = effect.Get()) {
    if (wave) {
      sound->SetActive(true);
      Object::Destroy(sound, waveDuration);
    } else {
      Object::Destroy(sound);
      effect = nullptr;
    }
  }
  // The wait for repayment needs an active object to run on; an inactive part ends immediately.
  if (gameObject()->activeInHierarchy())
    StartRoutine(DestroySubsystemSequence());
  else
    End();
}

// Relies on OnFluidDelta still being subscribed, since that is what raises the debt towards 0.
// With nothing owed it finishes without waiting.
Routine EarthquakeFluidSubsystemManager::DestroySubsystemSequence() {
  // No time cap: the water swallowed is all given back.
  while (fluidDelta < 0.0f) co_await NextFrame();
  if (HYDRIX::HydrixModifier* m = hydrixModifier.Get()) m->SetEnabled(false);
  End();
}

void EarthquakeFluidSubsystemManager::DescribeType(Reflect::TypeBuilder<EarthquakeFluidSubsystemManager>& t) {
  t.Base<SubsystemManager>();
  t.Field("reparent", &EarthquakeFluidSubsystemManager::reparent);
  t.Field("effectManager", &EarthquakeFluidSubsystemManager::effectManager);
  t.Field("hydrixModifier", &EarthquakeFluidSubsystemManager::hydrixModifier);
  t.Field("hydrixSample", &EarthquakeFluidSubsystemManager::hydrixSample);
  t.Field("waterDurationRange", &EarthquakeFluidSubsystemManager::waterDurationRange);
  t.Field("fluidVolumeMultiplierRange", &EarthquakeFluidSubsystemManager::fluidVolumeMultiplierRange);
  t.Field("modifierStrengthMultiplierRange", &EarthquakeFluidSubsystemManager::modifierStrengthMultiplierRange);
  t.Field("minimumResponseDelta", &EarthquakeFluidSubsystemManager::minimumResponseDelta);
  t.Field("maximumFluidDelta", &EarthquakeFluidSubsystemManager::maximumFluidDelta);
  t.Field("fluidVolumeMultiplier", &EarthquakeFluidSubsystemManager::fluidVolumeMultiplier).serialized = false;
  t.Field("modifierStrengthMultiplier", &EarthquakeFluidSubsystemManager::modifierStrengthMultiplier).serialized =
      false;
  t.Field("fluidDelta", &EarthquakeFluidSubsystemManager::fluidDelta).serialized = false;
  t.Method("CapturedFluid", &EarthquakeFluidSubsystemManager::CapturedFluid);
}

REGISTER_TYPE(EarthquakeFluidSubsystemManager)
