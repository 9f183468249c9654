#pragma once
// A finite reservoir of water (`HydrixContainer`), and the companion that
// ties a modifier to one (`HydrixModifierContainer`): measured water a
// stamp adds leaves the reservoir and water it removes fills it, and the
// modifier is switched on only while there is something to move.
#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/reflect/TypeBuilder.h"
#include "water/hydrix/HydrixModifier.h"

namespace HYDRIX {

class HydrixSimulation;

class HydrixContainer : public Component {
 public:
  float volume = 0.0f;
  float capacity = 100.0f;
  bool clamp = false;
  FloatEvent onVolume, onVolume01;

  float Volume() const { return volume; }
  // The `Volume` property's setter: stores (clamped when `clamp`), raising nothing.
  void SetVolumeQuietly(float v) { volume = clamp ? std::clamp(v, 0.0f, capacity) : v; }
  float Capacity() const { return capacity; }
  void SetCapacity(float v) { capacity = v; }
  bool Clamp() const { return clamp; }
  void SetClamp(bool v) {
    clamp = v;
    UpdateClamp();
  }
  void UpdateClamp() {
    if (clamp) volume = std::clamp(volume, 0.0f, capacity);
  }
  // The volume as a share of the capacity, in [0, 1]; 0 without capacity.
  float Volume01() const;
  // Raises onVolume then onVolume01 when the volume really changes.
  void SetVolume(float newVolume);
  void AddVolume(float delta) { SetVolume(volume + delta); }
  void RemoveVolume(float delta) { SetVolume(volume - delta); }
  void AddVolume(HydrixSimulation*, float delta) { AddVolume(delta); }
  void RemoveVolume(HydrixSimulation*, float delta) { RemoveVolume(delta); }
  FloatEvent& OnVolume() { return onVolume; }
  FloatEvent& OnVolume01() { return onVolume01; }

  static void DescribeType(Reflect::TypeBuilder<HydrixContainer>& t);
};

class HydrixModifierContainer : public Component {
 public:
  Handle<HydrixContainer> container;

  HydrixContainer* Container() const { return container.Get(); }
  void SetContainer(HydrixContainer* c) { container = c; }
  // The modifier of the same object, found on first use.
  HydrixModifier* CachedModifier();
  void HandleFluidVolumeDelta(HydrixSimulation* simulation, float delta);

  static void DescribeType(Reflect::TypeBuilder<HydrixModifierContainer>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  Handle<HydrixModifier> modifier_;
  EventToken token_{};
  Handle<HydrixModifier> subscribed_;
};

}  // namespace HYDRIX
