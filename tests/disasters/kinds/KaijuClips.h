#pragma once
// The test kaiju of unit size, and the five clips a kaiju plays, for kaiju
// templates built in tests. The punch
// ("attack1", a layer above the others) swings the child "Fist" from its
// rest out along the facing by `reach` (0: the fist stays) and back; the
// other clips hold it at rest.
#include "disasters/kinds/Kaiju.h"
#include "engine/animation/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/reflect/EnumInfo.h"
#include "toolkit/effects/ParticleSystemManager.h"

// A kinematic capsule with a flamethrower (tilted down by `flameTilt`
// degrees) and a small fist at rest 0.3 ahead; no clips yet.
inline Kaiju& BuildTestKaiju(GameObject& g, float flameTilt) {
  auto* body = g.AddComponent<Rigidbody>();
  body->SetIsKinematic(true);
  body->SetUseGravity(false);
  auto* capsule = g.AddComponent<CapsuleCollider>();
  capsule->SetRadius(0.3f);
  capsule->SetHeight(1.0f);
  capsule->SetCenter(Vector3(0, 0.5f, 0));
  auto* k = g.AddComponent<Kaiju>();
  k->rigidbody = body;
  GameObject* flame = GameObject::CreateChild("Flamethrower", g);
  flame->transform().SetLocalPosition(Vector3(0, 0.6f, 0.3f));
  if (flameTilt != 0.0f) flame->transform().SetLocalRotation(Quaternion::AngleAxis(flameTilt, Vector3::right()));
  k->particleSystemManager = flame->AddComponent<ParticleSystemManager>();
  GameObject* fist = GameObject::CreateChild("Fist", g);
  fist->transform().SetLocalPosition(Vector3(0, 0.1f, 0.3f));
  auto* fistCollider = fist->AddComponent<SphereCollider>();
  fistCollider->SetRadius(0.1f);
  k->fist = fistCollider;
  return *k;
}

inline Animation* AddTestKaijuClips(GameObject& g, Kaiju& k, float restZ, float reach = 1.0f) {
  auto* a = g.AddComponent<Animation>();
  a->updateMode = Animation::UpdateMode::AnimatePhysics;
  a->defaultClip = "idle";
  for (Kaiju::AnimationType type : Reflect::EnumValues<Kaiju::AnimationType>()) {
    AnimationState s;
    s.name = Reflect::EnumName(type);
    s.clip.name = s.name;
    s.clip.length = 0.6f;
    AnimationCurveBinding fist;
    fist.binding = {"Fist", "Transform", "localPosition.z"};
    if (type == Kaiju::AnimationType::attack1) {
      s.layer = 1;
      fist.curve = AnimationCurve({{0.0f, restZ, 0, 0}, {0.25f, restZ + reach, 0, 0}, {0.6f, restZ, 0, 0}});
    } else {
      s.clip.loop = type == Kaiju::AnimationType::idle || type == Kaiju::AnimationType::run;
      fist.curve = AnimationCurve::Constant(0.0f, 0.6f, restZ);
    }
    s.clip.curves.push_back(fist);
    a->clips.push_back(s);
  }
  k.animation = a;
  return a;
}
