#pragma once
// The owner of effect parts, scaled by a category from 1 to 5: disasters,
// camera shakes, electricity and the timed effects below. Its creator sets
// `category` before the first frame; Intensity is (category − 1) / 4 clamped
// to 0..1, read once and kept.
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/TypeBuilder.h"
#include "foundation/util/Range.h"

class AudioSource;
class SubsystemManager;

class ScalableSystem : public Component {
 public:
  std::vector<Handle<SubsystemManager>> subsystemManagers;
  int category = 0;
  float startTime = 0.0f;
  std::optional<float> intensity;

  float Intensity();
  float ElapsedTime() const;
  // Missing or destroyed entries are skipped.
  void InitiateAllSubsystems();
  void DismissAllSubsystems();

  static void DescribeType(Reflect::TypeBuilder<ScalableSystem>& t);

 protected:
  // Records the creation time; subclasses with their own Awake call it.
  void Awake() override;
};

// Starts its parts on its first frame and dismisses them `duration` seconds
// later (then destroys itself when `destroySelf`).
class TimedEffect : public ScalableSystem {
 public:
  float duration = 0.0f;
  bool destroySelf = false;

  static void DescribeType(Reflect::TypeBuilder<TimedEffect>& t);

 protected:
  void Start() override;
  // The timed behaviour, for subclasses that prepare first.
  void StartTimed();

 private:
  Routine Run();
};

// A splash: scaled and voiced by intensity; its particles run slower for
// higher categories (÷ √category).
class ImpactSplash : public TimedEffect {
 public:
  Handle<AudioSource> audioSource;
  Range scaleRange{1.0f, 1.0f};
  Range volumeRange{1.0f, 1.0f};
  float overrideScale = 0.0f;
  float overrideVolume = 0.0f;
  float scale = 0.0f;
  float volume = 0.0f;

  static void DescribeType(Reflect::TypeBuilder<ImpactSplash>& t);

 protected:
  void Start() override;
};
