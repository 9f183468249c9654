/*
 * Turns reported water changes into the charge and cost of the HUD's set-piece meter. Start claims
 * the set-piece slot and sets the meter's image; after that OnFluidDelta does the work, keeping a
 * fractional running amount while the game state receives whole numbers.
 */
#include "play/setpieces/SpecialSetpieceMudslide.h"

#include <algorithm>
#include <cmath>

#include "disasters/kinds/DataPlace.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "play/state/GameState.h"
#include "screens/records/SetpieceChargeMeter.h"

void SpecialSetpieceMudslide::Start() {
  if (GameState* state = gameState.Get())
    state->setpieceDisaster.SetValue(static_cast<DisasterType>(kMudslideSetpiece));
  else
    Log::Error("{0}: SpecialSetpieceMudslide.gameState is missing; the mudslide gauge shows nothing", DataPlace(*this));
  if (ISetpieceChargeMeter* meter = setpieceDisasterChargeViewModel.Get()) meter->SetImage(sprite);
}

void SpecialSetpieceMudslide::OnFluidDelta(float delta) {
  GameState* state = gameState.Get();
  if (!state) return;
  if (delta <= 0.0f) {
    // The gauge drains with the water; the charge never below empty.
    value += delta;
    // The cast drops the fraction: 4.7 drained by 1.2 leaves 3.5 and shows a charge of 3.
    state->SetSetpieceDisasterCharge(std::max(0, static_cast<int>(value)));
    return;
  }
  // A gain replaces the amount instead of adding to it, and only when it is larger. At 3.0 a gain
  // of 2.5 is ignored, while 4.7 gives charge 4 and cost 5, so the charge stays one short of the
  // cost.
  if (delta <= value) return;
  value = delta;
  const int whole = static_cast<int>(std::floor(value));
  ISetpieceChargeMeter* meter = setpieceDisasterChargeViewModel.Get();
  if (meter) meter->SetShow(false);
  if (state->setpieceDisasterCosts.empty())
    Log::Error("{0}: GameState.setpieceDisasterCosts is empty; the mudslide gauge has no cost to raise",
               DataPlace(*this));
  else
    state->setpieceDisasterCosts[0] = whole + 1;
  state->SetSetpieceDisasterCharge(whole);
  if (meter) meter->SetShow(true);
}

void SpecialSetpieceMudslide::DescribeType(Reflect::TypeBuilder<SpecialSetpieceMudslide>& t) {
  t.Base<Component>();
  t.Field("gameState", &SpecialSetpieceMudslide::gameState);
  t.Field("setpieceDisasterChargeViewModel", &SpecialSetpieceMudslide::setpieceDisasterChargeViewModel);
  t.Field("sprite", &SpecialSetpieceMudslide::sprite);
  t.Field("value", &SpecialSetpieceMudslide::value);
  t.Method("OnFluidDelta", &SpecialSetpieceMudslide::OnFluidDelta);
}

REGISTER_TYPE(SpecialSetpieceMudslide)
