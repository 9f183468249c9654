#pragma once
// Small components that turn their object: towards a point, away from the
// camera, aligned with the world, or by a random start rotation.
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "foundation/util/Range.h"

// Each frame turns its forward axis towards a world point, world up as up.
class LookAtPosition : public Component {
 public:
  Vector3 target;

  static void DescribeType(Reflect::TypeBuilder<LookAtPosition>& t);

 protected:
  void Update() override;
};

// Each frame faces directly away from `target` (the main camera when none
// is set at start), so a quad's front shows to it.
class FaceQuadToCamera : public Component {
 public:
  Handle<GameObject> target;

  static void DescribeType(Reflect::TypeBuilder<FaceQuadToCamera>& t);

 protected:
  void Start() override;
  void Update() override;
};

// Keeps its world rotation at the identity however its parent turns.
class AlignRotation : public Component {
 public:
  static void DescribeType(Reflect::TypeBuilder<AlignRotation>& t);

 protected:
  void Update() override;
};

// At start rotates itself about its own axes by random angles, one from
// each switched-on axis's range (both ends included).
class RandomizeRotation : public Component {
 public:
  bool rotateX = false;
  Range xRange;
  bool rotateY = false;
  Range yRange;
  bool rotateZ = false;
  Range zRange;

  static void DescribeType(Reflect::TypeBuilder<RandomizeRotation>& t);

 protected:
  void Start() override;
};
