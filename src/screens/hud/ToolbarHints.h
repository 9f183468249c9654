#pragma once
// Hints the tutorial points at the toolbar's toggles: one view per disaster
// kind, which animates in when shown and hides itself as soon as the player
// takes the toggle it points at.
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/reflect/AuthoredDictionary.h"
#include "foundation/binding/SerializedBehaviour.h"
#include "foundation/rules/Enumerations.h"
#include "screens/records/ToolbarHints.h"

class Toggle;
class TweenBase;

class InterfaceTutorialView : public Component {
 public:
  Handle<::Toggle> toggle;  // the toggle the hint points at
  Handle<TweenBase> tween;  // brings the hint in
  bool resetDelay = false;
  std::optional<float> delay;  // empty until first read or overridden

  // The stored delay; the tween's own on first reading.
  float Delay();
  void OverrideDelay(float value) { delay = value; }
  // Plays the tween from its beginning and shows the hint.
  void Activate();

  static void DescribeType(Reflect::TypeBuilder<InterfaceTutorialView>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnToggleValue(bool on);

  Handle<::Toggle> listened_;
  EventToken token_ = 0;
};

class DisasterToggleHints : public SerializedBehaviour, public IToolbarHints {
 public:
  AuthoredDictionary<DisasterType, Handle<InterfaceTutorialView>> interfaceHints;

  float GetDelay(::DisasterType type) const override;
  void Activate(::DisasterType type) override;
  void Hide(::DisasterType type) override;
  void HideAll() override;

  static void DescribeType(Reflect::TypeBuilder<DisasterToggleHints>& t);

 protected:
  void Awake() override;

 private:
  InterfaceTutorialView* Find(DisasterType type) const;
};
