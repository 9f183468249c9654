#pragma once
// A sound part: plays its source from `startTime`; once dismissed it fades
// out over `fadeDuration` (when `fade`). Whenever its volume is at 0 the part
// ends (destroyed, or deactivated when `disable`), dismissed or not: a part
// authored silent ends on its first frame.
#include "toolkit/effects/SubsystemManager.h"

class AudioSource;

class AudioSourceManager : public SubsystemManager {
 public:
  bool disable = true;
  float startTime = 0.0f;
  bool fade = true;
  float fadeDuration = 1.0f;
  bool playOnCreation = false;
  bool reparent = true;
  Handle<AudioSource> audioSource;
  float startingVolume = 1.0f;

  void Initiate() override;
  void Dismiss() override;

  static void DescribeType(Reflect::TypeBuilder<AudioSourceManager>& t);

 protected:
  void Awake() override;
  void Update() override;

 private:
  void TakeSource();
};
