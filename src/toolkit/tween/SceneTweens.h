#pragma once
// Float tweens of scene elements: materials, projectors, lights, sounds,
// cameras, animation constraints, full-screen effects, the game's time
// scale and the objects of later subsystems (the orbit camera, rotors,
// camera shakers, water modifiers); TweenUVs scrolls a texture offset.
// Each writes its one property; a missing target makes the write do nothing.
#include <memory>
#include <string>

#include "control/records/OrbitCameraRecord.h"
#include "control/records/ShakerRecord.h"
#include "engine/math/Vector2.h"
#include "toolkit/tween/TweenFloat.h"
#include "water/records/HydrixModifierRecord.h"
#include "world/records/AutoRotate.h"

class AnimationConstraint;
class AudioMixer;
class AudioSource;
class Camera;
class CrtEffect;
class HeightFog;
class Light;
class Material;
class Projector;
class Renderer;

// The texture offset of "_MainTex" on the renderer's own material. With
// `wrap`, offsets count modulo 1 and scroll the short way round.
class TweenUVs : public TweenBaseOf<Vector2> {
 public:
  Handle<Renderer> renderer;
  bool wrap = false;

  using TweenBaseOf<Vector2>::Tween;
  // From the current offset.
  void TweenTo(Vector2 tweenTo, bool resetToBeginning = true, Direction direction = Direction::Forward);
  static Vector2 Lerp(Vector2 from, Vector2 to, float t, bool wrap);

  static void DescribeType(Reflect::TypeBuilder<TweenUVs>& t);

 protected:
  void Tween(float t) override;
};

class TweenMaterialProperty : public TweenFloat {
 public:
  REFLECT_NESTED_ENUM(PropertyType, int, Named = 0, Alpha = 1)

  PropertyType propertyType = PropertyType::Named;
  std::string property = "_Property";

  static void DescribeType(Reflect::TypeBuilder<TweenMaterialProperty>& t);

 protected:
  void Awake() override;
  void SetValue(float value) override;

 private:
  Handle<Renderer> target_;  // the own renderer, taken at creation
};

// The bump amount of a refracting material ("_BumpAmt").
class TweenMaterialBumpAmount : public TweenMaterialProperty {
 public:
  static void DescribeType(Reflect::TypeBuilder<TweenMaterialBumpAmount>& t);

 protected:
  void OnValidate() override;
};

// The orthographic size of an orthographic projector, else its field of view.
class TweenProjector : public TweenFloat {
 public:
  Handle<Projector> target;
  static void DescribeType(Reflect::TypeBuilder<TweenProjector>& t);

 protected:
  void Awake() override;
  void SetValue(float value) override;
};

class TweenProjectorAspectRatio : public TweenFloat {
 public:
  Handle<Projector> target;
  static void DescribeType(Reflect::TypeBuilder<TweenProjectorAspectRatio>& t);

 protected:
  void Awake() override;
  void SetValue(float value) override;
};

// A float or the alpha of the main colour on the projector's material,
// which every user of that material shares.
class TweenProjectorMaterialProperty : public TweenFloat {
 public:
  using PropertyType = TweenMaterialProperty::PropertyType;

  PropertyType propertyType = PropertyType::Named;
  std::string property = "_Property";

  static void DescribeType(Reflect::TypeBuilder<TweenProjectorMaterialProperty>& t);

 protected:
  void Awake() override;
  void SetValue(float value) override;

 private:
  Handle<Projector> target_;
};

class TweenLightIntensity : public TweenFloat {
 public:
  void TweenTo(float tweenTo, bool resetToBeginning = true, Direction direction = Direction::Forward);
  static void DescribeType(Reflect::TypeBuilder<TweenLightIntensity>& t);

 protected:
  void Awake() override;
  void SetValue(float value) override;

 private:
  Handle<Light> target_;
};

class TweenAudioVolume : public TweenFloat {
 public:
  Handle<AudioSource> audioSource;
  void TweenTo(float tweenTo, bool resetToBeginning = true, Direction direction = Direction::Forward);
  static void DescribeType(Reflect::TypeBuilder<TweenAudioVolume>& t);

 protected:
  void SetValue(float value) override;
};

class TweenAudioPitch : public TweenFloat {
 public:
  Handle<AudioSource> audioSource;
  void TweenTo(float tweenTo, bool resetToBeginning = true, Direction direction = Direction::Forward);
  static void DescribeType(Reflect::TypeBuilder<TweenAudioPitch>& t);

 protected:
  void SetValue(float value) override;
};

// An exposed mixer parameter; set back to `from` when the component goes.
class TweenAudioMixer : public TweenFloat {
 public:
  std::shared_ptr<AudioMixer> mixer;  // set in code: mixers are not scene objects
  std::string parameter = "Volume";
  static void DescribeType(Reflect::TypeBuilder<TweenAudioMixer>& t);

 protected:
  void SetValue(float value) override;
  void OnDestroy() override;
};

class TweenFieldOfView : public TweenFloat {
 public:
  Handle<Camera> camera;
  static void DescribeType(Reflect::TypeBuilder<TweenFieldOfView>& t);

 protected:
  void SetValue(float value) override;
};

class TweenOrthographicCameraSize : public TweenFloat {
 public:
  Handle<Camera> camera;
  static void DescribeType(Reflect::TypeBuilder<TweenOrthographicCameraSize>& t);

 protected:
  void SetValue(float value) override;
};

class TweenConstraintWeight : public TweenFloat {
 public:
  Handle<AnimationConstraint> constraint;
  static void DescribeType(Reflect::TypeBuilder<TweenConstraintWeight>& t);

 protected:
  void Awake() override;
  void SetValue(float value) override;
};

// The height fog's density; each sample switches the fog on and keeps its
// height at the anchor's, plus half the fog's fall-off.
class TweenFog : public TweenFloat {
 public:
  Handle<HeightFog> fog;
  Handle<GameObject> anchor;

  using TweenFloat::Tween;
  static void DescribeType(Reflect::TypeBuilder<TweenFog>& t);

 protected:
  void Tween(float t) override;
  void SetValue(float value) override;
};

class TweenCRT : public TweenFloat {
 public:
  Handle<CrtEffect> crtEffect;
  static void DescribeType(Reflect::TypeBuilder<TweenCRT>& t);

 protected:
  void SetValue(float value) override;
};

// The game's time scale, through TimeHelper.
class TweenTimeScale : public TweenFloat {
 public:
  static void DescribeType(Reflect::TypeBuilder<TweenTimeScale>& t);

 protected:
  void SetValue(float value) override;
};

class TweenOrbitSpeed : public TweenFloat {
 public:
  Handle<OrbitCameraRecord> target;
  // From the current rate while the camera turns by itself, else from 0.
  void TweenTo(float tweenTo, bool resetToBeginning = true, Direction direction = Direction::Forward);
  static void DescribeType(Reflect::TypeBuilder<TweenOrbitSpeed>& t);

 protected:
  void SetValue(float value) override;
};

class TweenRotorSpeed : public TweenFloat {
 public:
  Handle<City::AutoRotate> rotator;
  static void DescribeType(Reflect::TypeBuilder<TweenRotorSpeed>& t);

 protected:
  void SetValue(float value) override;
};

class TweenShake : public TweenFloat {
 public:
  Handle<ShakerRecord> shaker;
  static void DescribeType(Reflect::TypeBuilder<TweenShake>& t);

 protected:
  void SetValue(float value) override;
};

class TweenHydrixModifierStrength : public TweenFloat {
 public:
  Handle<HYDRIX::HydrixModifierRecord> hydrixModifier;
  void TweenTo(float tweenTo, bool resetToBeginning = true, Direction direction = Direction::Forward);
  static void DescribeType(Reflect::TypeBuilder<TweenHydrixModifierStrength>& t);

 protected:
  void SetValue(float value) override;
};

// Moves the orbit camera's child camera onto the rig's pivot: its local
// pose runs from the one it had at start to none (zero, no rotation).
class TweenCameraZoom : public TweenBase {
 public:
  Handle<OrbitCameraRecord> orbitCamera;

  using TweenBase::Tween;
  static void DescribeType(Reflect::TypeBuilder<TweenCameraZoom>& t);

 protected:
  void Start() override;
  void Tween(float t) override;

 private:
  // The pose is taken once: at start, or before the first write when the
  // zoom is played before its start.
  void Capture();

  Vector3 fromPosition_;
  ::Quaternion fromRotation_;
  bool captured_ = false;
};
