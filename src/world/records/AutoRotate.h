#pragma once
// A turning decoration (rotors, fans, wheels): each frame it turns its own
// object by `axis` × `speed` × the scaled frame delta, in degrees about its
// own axes. Tweens write `speed` while it runs; a new speed takes effect
// from the next frame.
//
// It clicks as it goes: `angle` counts the degrees turned (from −30, so the
// first click comes after 150 degrees with the defaults) and each time it
// passes `angleToResetAndPlaySound` the sound plays once. With
// `randomizeStartPosition` it starts at a random turn, taken before its
// first frame.
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/TypeBuilder.h"

namespace City {

class AutoRotate : public Component {
 public:
  Handle<AudioSource> audioSource;
  Vector3 axis{0.0f, 0.0f, 1.0f};
  float speed = 0.0f;  // degrees per second
  float angleToResetAndPlaySound = 120.0f;
  bool randomizeStartPosition = true;
  float angle = -30.0f;

  static void DescribeType(Reflect::TypeBuilder<AutoRotate>& t) {
    t.Base<Component>();
    t.FullName("City.AutoRotate");
    t.Field("audioSource", &AutoRotate::audioSource);
    t.Field("axis", &AutoRotate::axis);
    t.Field("speed", &AutoRotate::speed);
    t.Field("angleToResetAndPlaySound", &AutoRotate::angleToResetAndPlaySound);
    t.Field("randomizeStartPosition", &AutoRotate::randomizeStartPosition);
    t.Field("angle", &AutoRotate::angle);
  }

 protected:
  void Start() override {
    if (randomizeStartPosition) transform().Rotate(axis * (Random::value() * 360.0f), Space::Self);
  }
  void Update() override {
    const float degrees = speed * Time::deltaTime();
    if (degrees == 0.0f) return;
    transform().Rotate(axis * degrees, Space::Self);
    angle += degrees;
    if (angleToResetAndPlaySound > 0.0f && angle > angleToResetAndPlaySound) {
      angle -= angleToResetAndPlaySound;
      if (AudioSource* a = audioSource.Get()) a->Play();
    }
  }
};

}  // namespace City
