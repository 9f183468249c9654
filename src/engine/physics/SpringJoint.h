#pragma once
// Pulls the anchor of its own body toward the connected anchor with a
// spring (force = spring x stretch, less damper x the rate of stretch);
// both bodies stay free to turn. With the connected anchor configured from
// the starting pose the rest length is 0: the bodies hang together as they
// were when the joint started.
#include "engine/physics/Joint.h"

class SpringJoint final : public Joint {
 public:
  float spring() const { return spring_; }
  void SetSpring(float value);
  float damper() const { return damper_; }
  void SetDamper(float value);

  static void DescribeType(Reflect::TypeBuilder<SpringJoint>& t);

 private:
  float spring_ = 10.0f;
  float damper_ = 0.2f;
};
