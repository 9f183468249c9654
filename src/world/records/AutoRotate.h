#pragma once
// A turning decoration (rotors, fans, wheels): each frame it turns its own
// object by `axis` × `speed` × the scaled frame delta, in degrees about its
// own axes. Tweens write `speed` while it runs; a new speed takes effect
// from the next frame. The clicking sound of the world's decorations builds
// on this.
#include "engine/core/Component.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/TypeBuilder.h"

namespace City {

class AutoRotate : public Component {
 public:
  Vector3 axis{0.0f, 0.0f, 1.0f};
  float speed = 0.0f;  // degrees per second

  static void DescribeType(Reflect::TypeBuilder<AutoRotate>& t) {
    t.Base<Component>();
    t.FullName("City.AutoRotate");
    t.Field("axis", &AutoRotate::axis);
    t.Field("speed", &AutoRotate::speed);
  }

 protected:
  void Update() override {
    const float degrees = speed * Time::deltaTime();
    if (degrees != 0.0f) transform().Rotate(axis * degrees, Space::Self);
  }
};

}  // namespace City
