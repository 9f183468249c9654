#pragma once
// The tower: invulnerable until water has overwhelmed it. Ten points of
// water disable it for a while (the meter drains over `recoveryTime`), and
// only then does any damage count; its disabling sets off a category-5
// discharge that knocks out the building defenses around it. Any other hit
// while it works shows its invulnerable pin for a moment.
#include "disasters/megastructures/Megastructure.h"
#include "foundation/binding/Observables.h"

class PinView;

class TowerMegastructure : public Megastructure {
 public:
  Handle<PinView> pinView;
  float overwhelmDamage = 10.0f;
  float recoveryTime = 15.0f;
  float pinMinHoldTime = 1.0f;
  Bool disabled{false};
  float overwhelmAmount = 0.0f;
  float pinHideTime = 0.0f;  // game time; 0 = none

  void TakeDamage(float damage, DamageType damageType) override;

  static void DescribeType(Reflect::TypeBuilder<TowerMegastructure>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;

 private:
  void OnDisabledChanged(bool value);
  EventToken disabledToken_{};
  bool subscribed_ = false;
};
