#pragma once
// The HUD's checklists: one entry per target of a target level, or per
// task of a task-list level, with the kinds of damage that count, a live
// counter where the task has one, and a mark that turns to a tick or a
// cross once the entry is decided. Pressing an entry highlights its
// buildings in the city.
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "engine/routine/Routine.h"
#include "engine/ui/AssetRef.h"
#include "foundation/binding/BindableBehaviour.h"
#include "foundation/binding/Observables.h"
#include "foundation/rules/Enumerations.h"

class BindableTween;
class CustomObjectiveManager;
class DestructionProgressTracker;
class EffectManager;
class Image;
class SetpieceDisasterButton;
class TargetObjectiveManager;
class TargetProgressTracker;
class Text;
class Toggle;
struct Task;
namespace City {
class BuildingFootprint;
}

namespace Checklist {
// The mark of a decision: Fail and Pass switch the entry on with their
// sprite, Wait off; other values change nothing (false).
bool Mark(Result result, Image* image, const SpriteRef& pass, const SpriteRef& fail, Toggle* toggle,
          BindableTween* tween);
}  // namespace Checklist

class TargetToggle : public Component {
 public:
  Handle<EffectManager> effectManager;
  Handle<Toggle> toggle;
  Handle<BindableTween> bindableTween;
  Handle<Image> background;
  Handle<Image> foreground;
  SpriteRef passForeground;
  SpriteRef failForeground;

  // A typed target shows its damage on a smaller background (the mark
  // keeps its size); any damage (31) leaves the entry as authored.
  void Initialize(DamageType damageType);
  void Set(Result result);

  static void DescribeType(Reflect::TypeBuilder<TargetToggle>& t);

 protected:
  void OnValidate() override;
};

class ProgressFeedbackSpecific : public BindableBehaviour {
 public:
  Handle<EffectManager> effectManager;
  Handle<TargetProgressTracker> targetProgressTracker;
  Handle<DestructionProgressTracker> destructionProgressTracker;
  Handle<TargetObjectiveManager> targetObjectiveManager;
  std::vector<Handle<TargetToggle>> toggles;  // in display order; bounds the targets shown
  Handle<GameObject> anyLabel;                // shown when any building counts
  Bool initialized{false};

  TargetToggle* EntryOf(const City::BuildingFootprint& building) const;

  static void DescribeType(Reflect::TypeBuilder<ProgressFeedbackSpecific>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnValidate() override;

 private:
  void OnInitializedChanged(bool value);
  void OnTargetDestroyed(City::BuildingFootprint& building, Result result);
  void OnDestructionTargetReached(DamageType damageType, int maximum);

  std::vector<std::pair<const City::BuildingFootprint*, Handle<TargetToggle>>> targetToggleMap_;
  Handle<TargetProgressTracker> listenedTracker_;
  Handle<DestructionProgressTracker> listenedDestruction_;
  EventToken destroyedToken_ = 0, reachedToken_ = 0;
};

class TaskToggle : public Component {
 public:
  Handle<DestructionProgressTracker> destructionProgressTracker;
  Handle<EffectManager> effectManager;
  Handle<Toggle> toggle;
  Handle<BindableTween> bindableTween;
  Handle<Image> elementTemplate;  // one damage icon, a child of the entry
  Handle<Image> checkmarkImage;
  Handle<Text> currentValueLabel;
  Handle<Text> targetValueLabel;
  Handle<GameObject> instanceParent;  // where icons go
  SpriteRef passSprite;
  SpriteRef failSprite;
  float updateTime = 1.0f / 6.0f;

  // Shows the task and follows it while the entry is enabled. `owner` is
  // the component that keeps the task: once it is gone the entry leaves the
  // task alone (the scene's teardown may take it first).
  void Initialize(Task& task, Component* owner = nullptr);
  void OnTaskStateChanged(Result result);
  const Task* task() const { return task_; }

  static void DescribeType(Reflect::TypeBuilder<TaskToggle>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnValidate() override;

 private:
  void Listen();
  void StopListening();
  void Icons();
  void StartCounter();
  void Count();
  Routine CounterSequence();
  void OnGameOver(GameEndType type);

  bool TaskAlive() const { return task_ && (!owned_ || owner_.Get()); }

  Task* task_ = nullptr;
  Handle<Component> owner_;
  bool owned_ = false;
  bool listening_ = false;
  EventToken stateToken_ = 0;
  RoutineHandle counter_;
};

class ProgressFeedbackCustom : public BindableBehaviour {
 public:
  Handle<GameObject> toggleTemplate;  // one TaskToggle entry
  Handle<EffectManager> effectManager;
  Handle<CustomObjectiveManager> objectiveManager;
  Handle<GameObject> instanceParent;
  Handle<SetpieceDisasterButton> setpieceDisasterButton;
  Bool initialized{false};
  ObservableDisasterType setpieceDisaster{DisasterType::None};

  const std::vector<Handle<TaskToggle>>& Entries() const { return entries_; }

  static void DescribeType(Reflect::TypeBuilder<ProgressFeedbackCustom>& t);

 protected:
  void OnValidate() override;

 private:
  void OnInitializedChanged(bool value);
  void OnSetpieceDisasterChanged(DisasterType type);

  std::vector<Handle<TaskToggle>> entries_;
  bool built_ = false;
};
