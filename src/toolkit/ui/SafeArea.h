#pragma once
// Keeps the interface inside the usable part of the screen. SafeAreaHelper
// remembers the platform's safe area and display cutouts, notices when they
// change, and announces each change (and each override from the settings)
// as a SafeAreaEvent; the layout components below fit their panel into the
// rectangle of the kind they ask for. Rectangles are screen pixels from the
// bottom-left corner.
#include <optional>
#include <vector>

#include "engine/math/Geometry.h"
#include "engine/reflect/EnumInfo.h"
#include "engine/reflect/SceneEvent.h"
#include "foundation/events/SingletonBehaviour.h"
#include "foundation/rules/NeighbourEnumerations.h"
#include "foundation/util/Margin.h"

class RectTransform;
class Toggle;

// The older components' kinds: System 0, Cutout 1.
REFLECT_ENUM(LegacySafeAreaType, int, System = 0, Cutout = 1)

class SafeAreaHelper : public SingletonBehaviour<SafeAreaHelper> {
 public:
  REFLECT_NESTED_ENUM(Side, int, Undefined = 0, Left = 1, Right = 2, Top = 3, Bottom = 4)

  Rect safeArea;
  std::vector<Rect> cutouts;

  static Rect GetSafeArea(SafeAreaType type);
  // Replaces the override (there is no removing it) and announces it.
  static void OverrideSafeArea(const Margin& margin);
  // The override, when one was set in this run of the engine.
  static std::optional<Margin> margin();
  // The whole screen minus the remembered cutouts.
  static Rect CutoutRect();
  // The screen shrunk by each cutout in turn, from its cheapest side.
  static Rect SubtractCutouts(Rect screen, const std::vector<Rect>& cutouts);

  static void DescribeType(Reflect::TypeBuilder<SafeAreaHelper>& t);

 protected:
  void Awake() override;
  void Update() override;
};

class SafeArea : public Component {
 public:
  SafeAreaType conformX = SafeAreaType::Default;
  SafeAreaType conformY = SafeAreaType::Default;
  Handle<RectTransform> panel;

  void Apply();
  static void DescribeType(Reflect::TypeBuilder<SafeArea>& t);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
};

// Obsolete: one kind, with a switch per axis.
class LegacySafeArea : public Component {
 public:
  LegacySafeAreaType type = LegacySafeAreaType::System;
  bool conformX = true;
  bool conformY = true;
  Handle<RectTransform> panel;

  // System gives System, Cutout gives Cutout; another number throws std::out_of_range.
  static SafeAreaType GetSafeAreaType(LegacySafeAreaType type);
  void Apply();
  static void DescribeType(Reflect::TypeBuilder<LegacySafeArea>& t);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
};

// Widens a side toggle's background by what the safe area takes from its
// side of the screen, and by `toggleOffset` more while the toggle is on.
class ToggleAnimator : public Component {
 public:
  Handle<RectTransform> backgroundTransform;
  LegacySafeAreaType legacySafeAreaType = LegacySafeAreaType::System;
  SafeAreaType safeAreaType = static_cast<SafeAreaType>(-1);
  float toggleOffset = 64.0f;
  Handle<Toggle> toggle;
  Vector2 sizeDelta;
  float safeAreaOffset = 0.0f;

  static constexpr float kResizeDuration = 0.0625f;

  void Apply();
  void Resize(bool on);
  static void DescribeType(Reflect::TypeBuilder<ToggleAnimator>& t);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnValidate() override;

 private:
  EventToken toggleToken_ = 0;
};

// Obsolete: the event as an authored action list, now, at the end of the
// frame or on the next one.
class SafeAreaEventAdapter : public Component {
 public:
  REFLECT_NESTED_ENUM(ApplyChanges, int, Immediately = 0, EndOfFrame = 1, NextFrame = 2)

  SceneEvent event;
  ApplyChanges applyChanges = ApplyChanges::Immediately;

  static void DescribeType(Reflect::TypeBuilder<SafeAreaEventAdapter>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnSafeArea();
  Routine Run();
};
