/*
 * Feeds tweened values into scene objects. The TweenFloat classes receive a finished number in
 * SetValue and write it to their target, while TweenUVs and TweenCameraZoom work out their own
 * value from t. Targets held as handles are looked up again at every write, so one that disappears
 * during a tween is skipped; the mixer is held by shared pointer instead, and the time scale has
 * no target object. Where a class has its own TweenTo, it reads the target's live value as the
 * start, so a new tween continues from what is on screen or heard. Where a class has Awake, it
 * finds the target with GetComponent.
 */
#include "toolkit/tween/SceneTweens.h"

#include <cmath>

#include "engine/animation/AimConstraint.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Transform.h"
#include "engine/render/CameraEffects.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Projector.h"
#include "engine/render/Renderer.h"
#include "toolkit/app/TimeHelper.h"
#include "toolkit/tween/TweenLerp.h"

namespace {

// Shared by the renderer and projector tweens. With Alpha the `property` name is ignored; with
// Named it picks the float to set.
void WriteMaterial(Material& m, TweenMaterialProperty::PropertyType type, const std::string& property, float value) {
  if (type == TweenMaterialProperty::PropertyType::Alpha) {
    // The colour is read back at each write and only its alpha replaced, so changes made to red,
    // green or blue while the tween runs are kept.
    Color c = m.color();
    c.a = value;
    m.SetColor(c);
  } else {
    m.SetFloat(property, value);
  }
}

// The parameters are `auto` because the two callers pass member pointers of different classes.
// Both classes thus describe these fields under the same names.
void DescribeMaterialFields(auto& t, auto type, auto property) {
  t.Field("propertyType", type);
  t.Field("property", property);
}

}  // namespace

// ---- TweenUVs ----------------------------------------------------------------

Vector2 TweenUVs::Lerp(Vector2 from, Vector2 to, float t, bool wrap) {
  // The end points arrive by value, so unwrapping alters only these copies; the tween's `from` and
  // `to` stay as they were set.
  if (wrap) {
    auto unwrap = [](float& a, float& b) {
      a = std::fmod(a, 1.0f);  // keeps the sign of the value
      b = std::fmod(b, 1.0f);
      // When the ends lie more than half a tile apart, the smaller one moves up by a whole tile.
      // From 0.9 to 0.1 the gap is 0.8, so 0.1 becomes 1.1 and the texture scrolls forward by 0.2
      // instead of back by 0.8. A gap of exactly 0.5 is left alone.
      if (std::fabs(a - b) > 0.5f) (a < b ? a : b) += 1.0f;
    };
    // Each axis is unwrapped by itself, so x can cross a tile edge while y does not.
    unwrap(from.x, to.x);
    unwrap(from.y, to.y);
  }
  // With wrap the result can pass 1, as in the run from 0.9 to 1.1. It is written without being
  // reduced again.
  return TweenLerp::Of(from, to, t);
}

void TweenUVs::TweenTo(Vector2 tweenTo, bool resetToBeginning, Direction direction) {
  Renderer* r = renderer.Get();
  std::shared_ptr<Material> m = r ? r->material() : nullptr;
  // With no renderer or no material there is no offset to read, so the start stays at the present
  // `from`.
  Tween(m ? m->GetTextureOffset("_MainTex") : from, tweenTo, resetToBeginning, direction);
}

void TweenUVs::Tween(float t) {
  // Both the renderer and its material are checked at each sample, since either may be missing.
  if (Renderer* r = renderer.Get())
    if (std::shared_ptr<Material> m = r->material()) m->SetTextureOffset("_MainTex", Lerp(from, to, t, wrap));
}

void TweenUVs::DescribeType(Reflect::TypeBuilder<TweenUVs>& t) {
  t.Base<TweenBaseOf<Vector2>>();
  t.Field("renderer", &TweenUVs::renderer);
  t.Field("wrap", &TweenUVs::wrap);
}

// ---- Materials ---------------------------------------------------------------

void TweenMaterialProperty::Awake() { target_ = GetComponent<Renderer>(); }

// The value goes to the material the renderer hands out at this moment, so replacing the material
// during a tween redirects the later writes.
void TweenMaterialProperty::SetValue(float value) {
  if (Renderer* r = target_.Get())
    if (std::shared_ptr<Material> m = r->material()) WriteMaterial(*m, propertyType, property, value);
}

void TweenMaterialProperty::DescribeType(Reflect::TypeBuilder<TweenMaterialProperty>& t) {
  t.Base<TweenFloat>();
  DescribeMaterialFields(t, &TweenMaterialProperty::propertyType, &TweenMaterialProperty::property);
}

// Both inherited choices are overwritten here, so whatever was authored for them does not survive
// validation. A different property needs the base class.
void TweenMaterialBumpAmount::OnValidate() {
  propertyType = PropertyType::Named;
  property = "_BumpAmt";
}

void TweenMaterialBumpAmount::DescribeType(Reflect::TypeBuilder<TweenMaterialBumpAmount>& t) {
  t.Base<TweenMaterialProperty>();
}

// ---- Projectors --------------------------------------------------------------

void TweenProjector::Awake() {
  // A projector that was already assigned is kept; GetComponent only fills an empty target.
  if (!target) target = GetComponent<Projector>();
}

void TweenProjector::SetValue(float value) {
  // The projection mode is read at each write, not fixed at the start. If the projector changes
  // mode during a tween, the remaining values go to the other field and the first keeps its last
  // value.
  if (Projector* p = target.Get()) (p->orthographic ? p->orthographicSize : p->fieldOfView) = value;
}

void TweenProjector::DescribeType(Reflect::TypeBuilder<TweenProjector>& t) {
  t.Base<TweenFloat>();
  t.Field("target", &TweenProjector::target);
}

void TweenProjectorAspectRatio::Awake() {
  if (!target) target = GetComponent<Projector>();
}

void TweenProjectorAspectRatio::SetValue(float value) {
  if (Projector* p = target.Get()) p->aspectRatio = value;
}

void TweenProjectorAspectRatio::DescribeType(Reflect::TypeBuilder<TweenProjectorAspectRatio>& t) {
  t.Base<TweenFloat>();
  t.Field("target", &TweenProjectorAspectRatio::target);
}

// Unlike the two projector tweens above, this target is private and not described as a field, so
// it comes from GetComponent alone.
void TweenProjectorMaterialProperty::Awake() { target_ = GetComponent<Projector>(); }

void TweenProjectorMaterialProperty::SetValue(float value) {
  // The write goes straight to the projector's material without making a copy, so the change
  // outlasts the tween and shows wherever that material is used.
  if (Projector* p = target_.Get())
    if (p->material) WriteMaterial(*p->material, propertyType, property, value);
}

void TweenProjectorMaterialProperty::DescribeType(Reflect::TypeBuilder<TweenProjectorMaterialProperty>& t) {
  t.Base<TweenFloat>();
  DescribeMaterialFields(t, &TweenProjectorMaterialProperty::propertyType, &TweenProjectorMaterialProperty::property);
}

// ---- Light and sound ---------------------------------------------------------

void TweenLightIntensity::Awake() { target_ = GetComponent<Light>(); }

void TweenLightIntensity::TweenTo(float tweenTo, bool resetToBeginning, Direction direction) {
  const Light* l = target_.Get();
  // Without a light the start falls back to the stored `from`, so the call still starts a tween,
  // though its writes reach nothing.
  Tween(l ? l->intensity : from, tweenTo, resetToBeginning, direction);
}

void TweenLightIntensity::SetValue(float value) {
  if (Light* l = target_.Get()) l->intensity = value;
}

void TweenLightIntensity::DescribeType(Reflect::TypeBuilder<TweenLightIntensity>& t) { t.Base<TweenFloat>(); }

void TweenAudioVolume::TweenTo(float tweenTo, bool resetToBeginning, Direction direction) {
  const AudioSource* s = audioSource.Get();
  // Starting at the current volume lets a fade be reversed midway without a jump: a fade-out
  // stopped at 0.4 fades back in from 0.4.
  Tween(s ? s->volume() : from, tweenTo, resetToBeginning, direction);
}

void TweenAudioVolume::SetValue(float value) {
  if (AudioSource* s = audioSource.Get()) s->SetVolume(value);
}

void TweenAudioVolume::DescribeType(Reflect::TypeBuilder<TweenAudioVolume>& t) {
  t.Base<TweenFloat>();
  t.Field("audioSource", &TweenAudioVolume::audioSource);
}

void TweenAudioPitch::TweenTo(float tweenTo, bool resetToBeginning, Direction direction) {
  const AudioSource* s = audioSource.Get();
  Tween(s ? s->pitch() : from, tweenTo, resetToBeginning, direction);
}

void TweenAudioPitch::SetValue(float value) {
  if (AudioSource* s = audioSource.Get()) s->SetPitch(value);
}

void TweenAudioPitch::DescribeType(Reflect::TypeBuilder<TweenAudioPitch>& t) {
  t.Base<TweenFloat>();
  t.Field("audioSource", &TweenAudioPitch::audioSource);
}

void TweenAudioMixer::SetValue(float value) {
  // The mixer is a shared pointer rather than a handle, so this tween keeps it alive and the check
  // only covers a mixer that was not set.
  if (mixer) mixer->SetFloat(parameter, value);
}

// A mixer can outlive this component, so the parameter would otherwise keep the last tweened
// value. The value put back is `from` as it stands now: a tween started with another `from`
// changes what is restored.
void TweenAudioMixer::OnDestroy() {
  if (mixer) mixer->SetFloat(parameter, from);
}

void TweenAudioMixer::DescribeType(Reflect::TypeBuilder<TweenAudioMixer>& t) {
  t.Base<TweenFloat>();
  t.Field("parameter", &TweenAudioMixer::parameter);
}

// ---- Cameras, constraints and effects -----------------------------------------

void TweenFieldOfView::SetValue(float value) {
  // The field of view is written whatever the camera's projection mode; TweenProjector, by
  // contrast, chooses its field by mode.
  if (Camera* c = camera.Get()) c->fieldOfView = value;
}

void TweenFieldOfView::DescribeType(Reflect::TypeBuilder<TweenFieldOfView>& t) {
  t.Base<TweenFloat>();
  t.Field("camera", &TweenFieldOfView::camera);
}

void TweenOrthographicCameraSize::SetValue(float value) {
  if (Camera* c = camera.Get()) c->orthographicSize = value;
}

void TweenOrthographicCameraSize::DescribeType(Reflect::TypeBuilder<TweenOrthographicCameraSize>& t) {
  t.Base<TweenFloat>();
  t.Field("camera", &TweenOrthographicCameraSize::camera);
}

void TweenConstraintWeight::Awake() {
  if (!constraint) constraint = GetComponent<AnimationConstraint>();
}

void TweenConstraintWeight::SetValue(float value) {
  if (AnimationConstraint* c = constraint.Get()) c->SetWeight(value);
}

void TweenConstraintWeight::DescribeType(Reflect::TypeBuilder<TweenConstraintWeight>& t) {
  t.Base<TweenFloat>();
  t.Field("constraint", &TweenConstraintWeight::constraint);
}

// Switching on and placing the fog come before the base sample. The anchor is read at every
// sample, so the fog follows a moving anchor while the tween runs. With the anchor at y = 10 and a
// fall-off of 4, the height becomes 12; with no anchor the height is left as it is.
void TweenFog::Tween(float t) {
  if (HeightFog* f = fog.Get()) {
    f->SetEnabled(true);
    if (const GameObject* a = anchor.Get()) f->height = a->transform().position().y + 0.5f * f->falloff;
  }
  // The base class turns t into the density; leaving this call out would move the fog without
  // fading it.
  TweenFloat::Tween(t);
}

void TweenFog::SetValue(float value) {
  if (HeightFog* f = fog.Get()) f->density = value;
}

void TweenFog::DescribeType(Reflect::TypeBuilder<TweenFog>& t) {
  t.Base<TweenFloat>();
  t.Field("fog", &TweenFog::fog);
  t.Field("anchor", &TweenFog::anchor);
}

void TweenCRT::SetValue(float value) {
  // Only the fade changes. Unlike TweenFog, this tween does not switch its effect on.
  if (CrtEffect* e = crtEffect.Get()) e->fade = value;
}

void TweenCRT::DescribeType(Reflect::TypeBuilder<TweenCRT>& t) {
  t.Base<TweenFloat>();
  t.Field("crtEffect", &TweenCRT::crtEffect);
}

void TweenTimeScale::SetValue(float value) { TimeHelper::SetTimeScale(value); }

void TweenTimeScale::DescribeType(Reflect::TypeBuilder<TweenTimeScale>& t) { t.Base<TweenFloat>(); }

// ---- Later subsystems --------------------------------------------------------

void TweenOrbitSpeed::TweenTo(float tweenTo, bool resetToBeginning, Direction direction) {
  const OrbitCameraRecord* c = target.Get();
  // A camera that is not auto-rotating may still hold an old rate, so that rate is ignored and the
  // speed builds up from 0. A missing target also gives 0, not `from`.
  Tween(c && c->isAutoRotating ? c->rotationRate : 0.0f, tweenTo, resetToBeginning, direction);
}

void TweenOrbitSpeed::SetValue(float value) {
  // Only the rate is written; `isAutoRotating` is left for other code to set.
  if (OrbitCameraRecord* c = target.Get()) c->rotationRate = value;
}

void TweenOrbitSpeed::DescribeType(Reflect::TypeBuilder<TweenOrbitSpeed>& t) {
  t.Base<TweenFloat>();
  t.Field("target", &TweenOrbitSpeed::target);
}

void TweenRotorSpeed::SetValue(float value) {
  if (City::AutoRotate* r = rotator.Get()) r->speed = value;
}

void TweenRotorSpeed::DescribeType(Reflect::TypeBuilder<TweenRotorSpeed>& t) {
  t.Base<TweenFloat>();
  t.Field("rotator", &TweenRotorSpeed::rotator);
}

void TweenShake::SetValue(float value) {
  if (ShakerRecord* s = shaker.Get()) s->intensity = value;
}

void TweenShake::DescribeType(Reflect::TypeBuilder<TweenShake>& t) {
  t.Base<TweenFloat>();
  t.Field("shaker", &TweenShake::shaker);
}

void TweenHydrixModifierStrength::TweenTo(float tweenTo, bool resetToBeginning, Direction direction) {
  const HYDRIX::HydrixModifierRecord* m = hydrixModifier.Get();
  // The start is read through the record's Strength() and later values go through SetStrength(),
  // so the tween never touches the stored field directly.
  Tween(m ? m->Strength() : from, tweenTo, resetToBeginning, direction);
}

void TweenHydrixModifierStrength::SetValue(float value) {
  if (HYDRIX::HydrixModifierRecord* m = hydrixModifier.Get()) m->SetStrength(value);
}

void TweenHydrixModifierStrength::DescribeType(Reflect::TypeBuilder<TweenHydrixModifierStrength>& t) {
  t.Base<TweenFloat>();
  t.Field("hydrixModifier", &TweenHydrixModifierStrength::hydrixModifier);
}

// ---- TweenCameraZoom -----------------------------------------------------------

void TweenCameraZoom::Capture() {
  // Once taken, the pose is kept for the component's life. Taking it again after a zoom had begun
  // would record a partly zoomed pose as the start, and playing backward would no longer return to
  // the original view. If the rig or its camera is missing, the flag stays false and the next call
  // tries again.
  if (captured_) return;
  if (const OrbitCameraRecord* rig = orbitCamera.Get())
    if (const Camera* c = rig->camera.Get()) {
      fromPosition_ = c->transform().localPosition();
      fromRotation_ = c->transform().localRotation();
      captured_ = true;
    }
}

void TweenCameraZoom::Start() {
  // The pose is taken before the base class starts, so nothing done there can move the camera
  // first.
  Capture();
  TweenBase::Start();
}

void TweenCameraZoom::Tween(float t) {
  const OrbitCameraRecord* rig = orbitCamera.Get();
  Camera* c = rig ? rig->camera.Get() : nullptr;
  if (!c) return;
  // The camera is known to exist here, so after this call the start pose is certain to be filled
  // in, even if Start found no camera.
  Capture();
  // Position and rotation are set together from the same t: at 0 the camera has its captured pose,
  // at 1 it sits on its parent's origin with no turn of its own.
  c->transform().SetLocalPositionAndRotation(TweenLerp::Of(fromPosition_, Vector3::zero(), t),
                                             ::Quaternion::Slerp(fromRotation_, ::Quaternion::identity(), t));
}

void TweenCameraZoom::DescribeType(Reflect::TypeBuilder<TweenCameraZoom>& t) {
  t.Base<TweenBase>();
  t.Field("orbitCamera", &TweenCameraZoom::orbitCamera);
}

// The records of later subsystems that these tweens read, findable by name
// from here since the toolkit is the lowest library to meet them.
REGISTER_TYPE(City::AutoRotate)
REGISTER_TYPE(OrbitCameraRecord)
REGISTER_TYPE(ShakerRecord)

REGISTER_TYPE(TweenUVs)
REGISTER_TYPE(TweenMaterialProperty)
REGISTER_TYPE(TweenMaterialBumpAmount)
REGISTER_TYPE(TweenProjector)
REGISTER_TYPE(TweenProjectorAspectRatio)
REGISTER_TYPE(TweenProjectorMaterialProperty)
REGISTER_TYPE(TweenLightIntensity)
REGISTER_TYPE(TweenAudioVolume)
REGISTER_TYPE(TweenAudioPitch)
REGISTER_TYPE(TweenAudioMixer)
REGISTER_TYPE(TweenFieldOfView)
REGISTER_TYPE(TweenOrthographicCameraSize)
REGISTER_TYPE(TweenConstraintWeight)
REGISTER_TYPE(TweenFog)
REGISTER_TYPE(TweenCRT)
REGISTER_TYPE(TweenTimeScale)
REGISTER_TYPE(TweenOrbitSpeed)
REGISTER_TYPE(TweenRotorSpeed)
REGISTER_TYPE(TweenShake)
REGISTER_TYPE(TweenHydrixModifierStrength)
REGISTER_TYPE(TweenCameraZoom)
