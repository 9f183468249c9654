#pragma once
// The hidden rocket toy's camera switcher: camera n of `cameras` comes on
// at stage n; the camera rig shows the latest activated one.
#include <vector>

#include "foundation/binding/BindableBehaviour.h"
#include "foundation/binding/Observables.h"

class VirtualCamera;

class SecretCamera : public BindableBehaviour {
 public:
  std::vector<Handle<VirtualCamera>> cameras;
  Int stage{0};

  void OnStageChanged(int value);

  static void DescribeType(Reflect::TypeBuilder<SecretCamera>& t);

 protected:
  void Start() override;
};

// The toy's single press: held while the space key or the primary pointer
// button is down; bound by the scene to the rocket's `isPressing`.
class SecretRocketInput : public BindableBehaviour {
 public:
  Bool isHeld{false};

  static void DescribeType(Reflect::TypeBuilder<SecretRocketInput>& t);

 protected:
  void Update() override;
};
