#pragma once
// A one-off sound player: the first Play sets the clip, volume and pitch and
// plays; a player nobody played within `timeout` seconds warns and goes.
#include <memory>

#include "engine/core/Component.h"
#include "engine/reflect/TypeBuilder.h"

class AudioClip;
class AudioSource;

class OneOffSoundEffect : public Component {
 public:
  Handle<AudioSource> audioSource;
  float timeout = 1.0f;
  bool hasPlayBeenCalled = false;

  void Play(const std::shared_ptr<AudioClip>& clip, float volume, float pitch);

  static void DescribeType(Reflect::TypeBuilder<OneOffSoundEffect>& t);

 protected:
  void Start() override;

 private:
  Routine Timeout();
};
