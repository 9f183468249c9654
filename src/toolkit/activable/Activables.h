#pragma once
// The simple activables: lists of activables, authored callbacks, scene
// objects, enableable components, a renderer's material, a tween, and a
// view that shows an element before its activable.
#include <vector>

#include "engine/reflect/SceneEvent.h"
#include "toolkit/activable/Activable.h"

class Renderer;
class TweenBase;

class ActivableActivator : public Activable {
 public:
  std::vector<Handle<Activable>> targets;
  static void DescribeType(Reflect::TypeBuilder<ActivableActivator>& t);

 protected:
  void OnActivate() override;
  void OnDeactivate() override;
};

class ActivableEvent : public Activable {
 public:
  SceneEvent onActivate;
  SceneEvent onDeactivate;
  static void DescribeType(Reflect::TypeBuilder<ActivableEvent>& t);

 protected:
  void OnActivate() override { onActivate.Invoke(); }
  void OnDeactivate() override { onDeactivate.Invoke(); }
};

// Reads IsActive back from the target's own active flag when enabled or
// disabled, so that changes made by others are seen.
class ActivableNode : public Activable {
 public:
  Handle<GameObject> target;
  static void DescribeType(Reflect::TypeBuilder<ActivableNode>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnValidate() override;
  void OnActivate() override;
  void OnDeactivate() override;

 private:
  void ReadState();
};

// Enables and disables a component; reads IsActive back from it as
// ActivableNode does.
class ActivableBehaviour : public Activable {
 public:
  Handle<Component> target;
  static void DescribeType(Reflect::TypeBuilder<ActivableBehaviour>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnActivate() override;
  void OnDeactivate() override;

 private:
  void ReadState();
};

// Showing keeps only the renderer's own instance of its first material;
// there is no way back.
class ActivableMaterials : public Activable {
 public:
  Handle<Renderer> renderer;
  static void DescribeType(Reflect::TypeBuilder<ActivableMaterials>& t);

 protected:
  void OnValidate() override;
  void OnActivate() override;
  void OnDeactivate() override;
};

// Plays the tween forward to show and back to hide, from where it stands.
class ActivableTween : public Activable {
 public:
  Handle<TweenBase> tween;
  static void DescribeType(Reflect::TypeBuilder<ActivableTween>& t);

 protected:
  void OnValidate() override;
  void OnActivate() override;
  void OnDeactivate() override;
};

// Activates `element`, then shows `activable`; hiding leaves the element.
class OverShoulderView : public Activable {
 public:
  Handle<Activable> activable;
  Handle<GameObject> element;
  static void DescribeType(Reflect::TypeBuilder<OverShoulderView>& t);

 protected:
  void OnActivate() override;
  void OnDeactivate() override;
};
