#pragma once
// A water spray that can be switched on and off: particles and a looping
// sound that fades in and out. Fountains and the megastructures' fire
// sprinklers use it. Setting the current value again does nothing.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "foundation/binding/RunTimeState.h"

class AudioSource;
class ParticleSystemManager;
class TweenAudioVolume;

namespace Reflect {
template <class T>
class TypeBuilder;
}  // namespace Reflect

namespace City {

class Sprinkler : public Component {
 public:
  Handle<ParticleSystemManager> particleSystemManager;
  Handle<AudioSource> audioSource;
  Handle<TweenAudioVolume> tweenAudioVolume;

  bool IsOn() const { return isOn_; }
  void SetIsOn(bool value);

  static void DescribeType(Reflect::TypeBuilder<Sprinkler>& t);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnFaded();
  bool isOn_ = false;
  struct Listening {
    Handle<TweenAudioVolume> tween;
    EventToken token = 0;
  };
  RunTimeState<Listening> listening_;
};

}  // namespace City
