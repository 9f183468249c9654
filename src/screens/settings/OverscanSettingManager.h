#pragma once
// The overscan margin for television screens that crop the picture's edge:
// 0..20, each step a percent less of the screen (0 the whole screen, 20
// four fifths), applied as the safe-area override that every safe-area
// aware layout keeps within. Stored when the settings screen is left.
#include "foundation/binding/BindableBehaviour.h"
#include "foundation/binding/Observables.h"
#include "foundation/util/Margin.h"

class Slider;

class OverscanSettingManager : public BindableBehaviour {
 public:
  static constexpr int MinOverscan = 0;
  static constexpr int MaxOverscan = 20;
  static constexpr int DefaultOverscan = 0;
  static constexpr MarginType DefaultMarginType = MarginType::Proportional;
  static constexpr float MaxSafeArea = 1.0f;
  static constexpr float MinSafeArea = 0.8f;
  static constexpr const char* kOverscanKey = "Overscan";

  bool invokeOnStart = true;
  Int overscan{DefaultOverscan};
  bool initialized = false;

  // The stored overscan, clamped.
  static int StoredOverscan();
  // The share of the screen kept at an overscan: 1 at 0, 0.8 at 20.
  static float Scale(int overscan);

  static void DescribeType(Reflect::TypeBuilder<OverscanSettingManager>& t);

 protected:
  void Start() override;
  void OnDisable() override;

 private:
  // Also on quitting with the screen open: nothing disables it before the end.
  void OnQuitting();
  void Store();
  void OnOverscanChanged(int value);
};

// Gives the overscan slider the overscan's bounds.
class ConfigureOverscanSlider : public Component {
 public:
  Handle<Slider> slider;
  static void DescribeType(Reflect::TypeBuilder<ConfigureOverscanSlider>& t);

 protected:
  void Awake() override;
  void OnValidate() override;
};
