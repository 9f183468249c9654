#pragma once
// Effect parts: the pieces a scalable system owns (sound, particles, tweened
// objects, highlights). The owner initiates its parts when it starts and
// dismisses them when it ends; a dismissed part may move up to its owner's
// parent, so that it outlives the owner's object, winds down in its own way
// and then destroys (`destroy`) or deactivates its object. Each Dismiss
// acts once.
#include "engine/core/Component.h"
#include "engine/reflect/TypeBuilder.h"

class SubsystemManager : public Component {
 public:
  bool destroy = true;
  bool isDismissed = false;

  virtual void Initiate() = 0;
  virtual void Dismiss() = 0;

  static void DescribeType(Reflect::TypeBuilder<SubsystemManager>& t);

 protected:
  // The parent becomes the parent's parent (the scene root when there is
  // none), keeping the world placement; a part without a parent stays.
  void MoveToGrandparent();
  // Destroys the object (`destroy`) or deactivates it.
  void End();
};

// A part that ends a fixed wait after its dismissal.
class GeneralSubsystemManager : public SubsystemManager {
 public:
  float delay = 0.5f;

  void Initiate() override;
  void Dismiss() override;

  static void DescribeType(Reflect::TypeBuilder<GeneralSubsystemManager>& t);

 private:
  Routine Wait();
};

REFLECT_EXTERN(SubsystemManager)
