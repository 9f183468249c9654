/*
 * Guards a building with a water meter, `overwhelmAmount`, that runs from 0 to 1. TakeDamage fills
 * it and sets `disabled` when it is full; FixedUpdate drains it and clears `disabled` at 0. Damage
 * reaches the base class only in between. The change of `disabled` also triggers the discharge,
 * through a subscription held while the component is enabled.
 */
#include "disasters/megastructures/TowerMegastructure.h"

#include "disasters/records/ElectricDischarge.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/reflect/TypeBuilder.h"
#include "toolkit/effects/EffectManager.h"
#include "toolkit/effects/ScalableSystem.h"
#include "toolkit/ui/WorldMarkers.h"

// Damage types are flags. Pure water only fills the meter, while a mixed hit also goes on to the
// checks below, so one that fills the meter does its damage at once.
void TowerMegastructure::TakeDamage(float damage, DamageType damageType) {
  const bool wet = (damageType & DamageType::Water) == DamageType::Water;
  // Water is ignored while disabled, so it cannot prolong the outage.
  if (wet && !disabled.Value()) {
    // With `overwhelmDamage` at 10, a hit of 4 adds 0.4.
    overwhelmAmount += damage / overwhelmDamage;
    // Full at 1: ten points of water overwhelm it.
    if (overwhelmAmount >= 1.0f) {
      overwhelmAmount = 1.0f;
      disabled.SetValue(true);
    }
  }
  if (damageType == DamageType::Water) return;
  if (disabled.Value())
    Megastructure::TakeDamage(damage, damageType);
  else
    pinHideTime = Time::time() + pinMinHoldTime;
}

void TowerMegastructure::OnEnable() {
  Megastructure::OnEnable();
  // Guards against a second subscription, which would set off two discharges.
  if (subscribed_) return;
  disabledToken_ = disabled.OnValueChanged.Add([this](bool value) { OnDisabledChanged(value); });
  subscribed_ = true;
}

void TowerMegastructure::OnDisable() {
  // The callback captures `this`, so it must not outlive the enabled state.
  if (subscribed_) disabled.OnValueChanged.Remove(disabledToken_);
  subscribed_ = false;
  Megastructure::OnDisable();
}

void TowerMegastructure::OnDisabledChanged(bool value) {
  // Recovery also raises this event, but only the disabling sets off a discharge.
  if (!value) return;
  ::EffectManager* effects = Effects();
  if (!effects) return;
  GameObject* discharge =
      effects->RequestEffect(EffectType::DisperseElectricity, transform().position(), transform().rotation());
  if (!discharge) return;
  if (auto* reach = discharge->GetComponent<ElectricDischarge>()) reach->disableObstacles = true;
  if (auto* system = discharge->GetComponent<ScalableSystem>()) system->category = 5;
}

void TowerMegastructure::FixedUpdate() {
  // Runs before the integrity check, so it goes on after the tower has fallen.
  Damp();
  PinView* pin = pinView.Get();
  if (integrity <= 0.0f) {
    if (pin) pin->Show(false, PinView::OverlayType::None);
    return;
  }
  if (overwhelmAmount > 0.0f) {
    // The meter drains before it is full as well: at 10 points and 15 s, water slower than about
    // 0.67 points a second never disables the tower.
    overwhelmAmount -= Time::fixedDeltaTime() / recoveryTime;
    if (overwhelmAmount <= 0.0f) {
      overwhelmAmount = 0.0f;
      disabled.SetValue(false);
    }
    if (pin) pin->SetFill(overwhelmAmount, disabled.Value());
  } else if (!disabled.Value() && pinHideTime > 0.0f) {
    if (Time::time() <= pinHideTime) {
      if (pin) pin->Show(true, PinView::OverlayType::Infinite);
    } else {
      // Back to 0, so the pin is hidden once and later steps take the last branch.
      pinHideTime = 0.0f;
      if (pin) pin->Show(false, PinView::OverlayType::None);
    }
  } else if (pin) {
    pin->SetFill(0.0f, disabled.Value());
  }
}

void TowerMegastructure::DescribeType(Reflect::TypeBuilder<TowerMegastructure>& t) {
  t.Base<Megastructure>();
  t.Field("pinView", &TowerMegastructure::pinView);
  t.Field("overwhelmDamage", &TowerMegastructure::overwhelmDamage);
  t.Field("recoveryTime", &TowerMegastructure::recoveryTime);
  t.Field("pinMinHoldTime", &TowerMegastructure::pinMinHoldTime);
}

REGISTER_TYPE(TowerMegastructure)
