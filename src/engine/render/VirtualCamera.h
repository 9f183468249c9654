#pragma once
// The camera rig: virtual cameras are poses a real camera can take, and a
// CameraRig on the real camera takes, each frame, the pose of the live
// virtual camera activated last (an active object with the component
// enabled). When that one goes, the one activated before it is shown again.
// Without a live virtual camera the real camera stays where it is.
#include <cstdint>

#include "engine/core/Component.h"

namespace Reflect {
template <class T>
class TypeBuilder;
}  // namespace Reflect

class VirtualCamera : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees

  // Later activations have higher numbers; 0 while not live.
  uint64_t ActivationOrder() const { return activation_; }
  bool IsLive() const;

  static void DescribeType(Reflect::TypeBuilder<VirtualCamera>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  uint64_t activation_ = 0;
};

class CameraRig : public Component {
 public:
  // The virtual camera the rig showed at its last update, if any.
  VirtualCamera* Shown() const { return shown_.Get(); }
  // The live virtual camera activated last in this scene, or null.
  static VirtualCamera* Latest();
  // Takes the latest one's pose now (also done every late update).
  void Apply();

  static void DescribeType(Reflect::TypeBuilder<CameraRig>& t);

 protected:
  void LateUpdate() override;

 private:
  Handle<VirtualCamera> shown_;
};
