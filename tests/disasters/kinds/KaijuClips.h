#pragma once
// The five clips a kaiju plays, for kaiju templates built in tests. The punch
// ("attack1", a layer above the others) swings the child "Fist" from its
// rest out along the facing by `reach` (0: the fist stays) and back; the
// other clips hold it at rest.
#include "disasters/kinds/Kaiju.h"
#include "engine/animation/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/EnumInfo.h"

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
