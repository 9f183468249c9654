#pragma once
// An explosion scaled by intensity: a flash of light, a growing shock wave
// with its refraction, a sound and a camera shake of the same category; it
// dismisses its parts and destroys itself after `duration`.
#include "engine/math/Vector3.h"
#include "toolkit/effects/ScalableSystem.h"
#include "toolkit/tween/TweenBaseOf.h"

class ImpactExplosion : public ScalableSystem {
 public:
  Handle<GameObject> cameraShakeTemplate;
  Handle<TweenBaseOf<float>> lightTween;                 // the light's intensity
  Handle<TweenBaseOf<Vector3>> shockwaveTransformTween;  // the shock wave's scale
  Handle<TweenBaseOf<float>> shockwaveBumpTween;         // the shock wave's bump amount
  Handle<AudioSource> audioSource;
  Range scaleRange{1.0f, 1.0f};
  Range lightIntensityRange{1.0f, 1.0f};
  Range shockwaveScaleRange{1.0f, 1.0f};
  Range shockwaveBumpRange{1.0f, 1.0f};
  Range audioVolumeRange{1.0f, 1.0f};
  float shockwaveSpeed = 133.0f;
  float duration = 1.6f;
  float scale = 0.0f;
  float lightIntensity = 0.0f;
  float shockwaveScale = 0.0f;
  float shockwaveBump = 0.0f;
  float audioVolume = 0.0f;

  static void DescribeType(Reflect::TypeBuilder<ImpactExplosion>& t);

 protected:
  void Start() override;

 private:
  Routine Run();
};
