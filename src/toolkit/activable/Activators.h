#pragma once
// Components that decide once, at start, whether activables are shown, from
// facts of the build and the device: a debug build, the platform, the
// quality level; and one that enables a component after a delay.
#include <vector>

#include "engine/core/Application.h"
#include "engine/reflect/EnumInfo.h"
#include "engine/routine/Routine.h"
#include "toolkit/activable/Activable.h"

class Activator : public Component {
 public:
  std::vector<Handle<Activable>> targets;
  static void DescribeType(Reflect::TypeBuilder<Activator>& t);

 protected:
  // SetActivationState on each target, in list order.
  void SetTargetActivations(bool activate);
};

class ActivateOnDebug : public Activator {
 public:
  static void DescribeType(Reflect::TypeBuilder<ActivateOnDebug>& t);

 protected:
  void Start() override;
};

class ActivateOnPlatforms : public Activator {
 public:
  REFLECT_NESTED_ENUM(ActivationType, int, ActivateOnListedPlatforms = 0, DeactivateOnListedPlatforms = 1,
                      ActivateOnUnlistedPlatforms = 2, DeactivateOnUnlistedPlatforms = 3)

  // Platform identifiers as Application::platform() numbers them.
  std::vector<int> platforms;
  ActivationType activationType = ActivationType::ActivateOnListedPlatforms;
  static void DescribeType(Reflect::TypeBuilder<ActivateOnPlatforms>& t);

 protected:
  void Start() override;
};

// Shows its targets at or above the quality level, hides them below it.
class ActivateOnQualityLevel : public Activator {
 public:
  int qualityLevel = 0;
  static void DescribeType(Reflect::TypeBuilder<ActivateOnQualityLevel>& t);

 protected:
  void Start() override;
};

class ActivateOnPlatform : public Component {
 public:
  int platform = 0;  // as Application::platform() numbers it
  Handle<Activable> target;
  static void DescribeType(Reflect::TypeBuilder<ActivateOnPlatform>& t);

 protected:
  void Start() override;
};

// Disables `behaviour` at start and enables it `delay` seconds of game time
// later; once.
class ActivateOnDelay : public Component {
 public:
  Handle<Component> behaviour;
  float delay = 0.0f;
  static void DescribeType(Reflect::TypeBuilder<ActivateOnDelay>& t);

 protected:
  void Start() override;

 private:
  Routine EnableLater();
};
