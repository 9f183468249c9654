#pragma once
// The small onboarding parts of the menus and the HUD that follow whether a
// feature has been explained, and the reset of every explanation.
#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "foundation/binding/BindableBehaviour.h"
#include "foundation/rules/Enumerations.h"
#include "screens/tutorial/AlertSelectableView.h"

class Activable;

// The badge shows until the feature is explained; a click explains it.
class AlertExplainableSelectableView : public AlertSelectableView {
 public:
  ExplainableFeature feature = ExplainableFeature::None;

  bool Alert() const override;
  void OnClick();
  static void DescribeType(Reflect::TypeBuilder<AlertExplainableSelectableView>& t);
};

// Shows `target` (after `delay` seconds of game time) while the feature has
// not been explained, optionally marking it explained then.
class ActivateOnExplainableFeature : public Component {
 public:
  Handle<Activable> target;
  ExplainableFeature explainableFeature = ExplainableFeature::None;
  float delay = 0.0f;
  bool markExplainedOnActivation = false;

  static void DescribeType(Reflect::TypeBuilder<ActivateOnExplainableFeature>& t);

 protected:
  void Start() override;

 private:
  Routine ActivateSequence();
};

// Forgets every explanation in one batch and one write.
class ResetTutorials : public Component {
 public:
  // Wired to the reset control.
  void Reset() { ResetAll(); }
  static void ResetAll();
  // Whether any feature counts as explained.
  static bool AnyExplained();
  static void DescribeType(Reflect::TypeBuilder<ResetTutorials>& t);
};

// The reset control shows only when there is something to reset.
class ResetTutorialsView : public Component {
 public:
  static void DescribeType(Reflect::TypeBuilder<ResetTutorialsView>& t);

 protected:
  void Start() override;
};

// Hidden for good once the level's available disasters include its kind.
class DisableNodeOnDisasterUnlock : public BindableBehaviour {
 public:
  DisasterType disasterType = DisasterType::None;
  ObservableAvailableDisasters availableDisasters{AvailableDisasters::None};

  static void DescribeType(Reflect::TypeBuilder<DisableNodeOnDisasterUnlock>& t);

 private:
  void OnAvailableDisastersChanged(AvailableDisasters value);
};

// Shown exactly when the player owns the upgrade.
class DisabledByDesignView : public Component {
 public:
  UpgradeType upgradeType = UpgradeType::None;
  static void DescribeType(Reflect::TypeBuilder<DisabledByDesignView>& t);

 protected:
  void Start() override;
};
