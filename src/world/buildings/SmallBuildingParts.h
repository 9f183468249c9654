#pragma once
// Small parts of buildings: glass that breaks away on a cue, a building
// that is destroyed once it has tipped over, and the landmark's notice to
// its manager that it is gone.
#include "engine/core/Component.h"
#include "engine/reflect/TypeBuilder.h"

class AudioClip;
class Routine;

namespace City {

class ILandmarkRegistry;
class SimpleBuildingBehaviour;

// Breaks away a glass part of a building when dismissed (for scene events
// such as a custom building's customEvent).
class CleanupGlass : public Component {
 public:
  Handle<GameObject> glass;
  Handle<GameObject> particleSystemManager;  // optional: its flame or glitter, let go
  std::shared_ptr<AudioClip> shatterClip;    // optional
  float volume = 1.0f;
  bool fixRenderQueue = false;

  void Dismiss();

  static void DescribeType(Reflect::TypeBuilder<CleanupGlass>& t);
};

// Destroys its building once it leans further than `tipAngle` from upright.
class DestroyOnTip : public Component {
 public:
  float tipAngle = 30.0f;
  float iterationTime = 1.0f;

  static void DescribeType(Reflect::TypeBuilder<DestroyOnTip>& t);

 protected:
  void Awake() override;
  void OnValidate() override;

 private:
  Routine CheckSequence();
  Handle<SimpleBuildingBehaviour> building_;
};

// Tells the landmark manager when its landmark's object is destroyed.
class UnregisterOnDestroy : public Component {
 public:
  Handle<ILandmarkRegistry> buildingTemplateManager;
  Handle<SimpleBuildingBehaviour> building;

  void Initialize(ILandmarkRegistry* manager, SimpleBuildingBehaviour* landmark);

  static void DescribeType(Reflect::TypeBuilder<UnregisterOnDestroy>& t);

 protected:
  void OnDestroy() override;
};

}  // namespace City
