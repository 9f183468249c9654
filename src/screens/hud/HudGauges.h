#pragma once
// Two small HUD gauges: a wall clock and the dial of the power-grid story
// level.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "foundation/util/Range.h"

class SpecialSetpiecePowerGrid;
class Text;
class RectTransform;

// The device's local time in its short form, each frame.
class ClockView : public Component {
 public:
  Handle<Text> label;  // the label on the same object

  static void DescribeType(Reflect::TypeBuilder<ClockView>& t);

 protected:
  void Start() override;
  void Update() override;
};

// A needle turned across `angleRange` by the grid's power over its maximum.
class PowerGridView : public Component {
 public:
  Handle<RectTransform> dialTransform;                        // the needle
  Range angleRange{-90.0f, 90.0f};                            // degrees
  Handle<SpecialSetpiecePowerGrid> specialSetpiecePowerGrid;  // the scene's when not set

  // The needle's angle for a power: clamp01(power / maximum) across the
  // range, its start without a grid or a positive maximum.
  float AngleFor(float power) const;
  void OnPowerChanged(float power);

  static void DescribeType(Reflect::TypeBuilder<PowerGridView>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  Handle<SpecialSetpiecePowerGrid> listened_;
  EventToken token_ = 0;
};
