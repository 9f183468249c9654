#pragma once
// Small decorations of the city scene: a metronome that swings between two
// poses and clicks as its yaw passes 180 degrees (faster while an earthquake
// is active), and the older one-off sound object that removes itself once
// its sound has finished.
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "engine/routine/Routine.h"

class AudioSource;

namespace Reflect {
template <class T>
class TypeBuilder;
}  // namespace Reflect

namespace City {

class IDisasterQueries;

class MetronomeAnimator : public Component {
 public:
  Handle<IDisasterQueries> disasterManager;  // set in code, else found in the scene
  Handle<AudioSource> audioSource;
  Vector3 from;
  Vector3 to;
  float defaultSpeed = 1.0f;
  float maxSpeed = 2.0f;
  bool randomizeStartPosition = true;
  float speed = 0.0f;
  float elapsed = 0.0f;
  float previousRotationSign = 0.0f;

  static void DescribeType(Reflect::TypeBuilder<MetronomeAnimator>& t);

 protected:
  void Start() override;
  void Update() override;
};

class LegacyAutoDestructAudioSource : public Component {
 public:
  bool onlyDeactivate = false;

  static void DescribeType(Reflect::TypeBuilder<LegacyAutoDestructAudioSource>& t);

 protected:
  void Start() override;
  void OnValidate() override;

 private:
  Routine WaitForSoundSequence();
};

}  // namespace City
