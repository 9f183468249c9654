#pragma once
// The mudslide level: the HUD's set-piece charge meter becomes a gauge of
// the water a mudslide brings, fed by the water changes a water modifier of
// the scene reports. A gain above the best so far raises the gauge's cost
// to just above it; a loss drains the charge. The level's set-piece disaster
// is -1, no member of DisasterType: no button fires it.
#include "engine/core/Component.h"
#include "engine/ui/AssetRef.h"

class GameState;
class ISetpieceChargeMeter;

class SpecialSetpieceMudslide : public Component {
 public:
  static constexpr int kMudslideSetpiece = -1;

  Handle<GameState> gameState;
  Handle<ISetpieceChargeMeter> setpieceDisasterChargeViewModel;
  SpriteRef sprite;
  float value = 0.0f;  // the gauge's running amount

  // Wired to the water modifier's delta event.
  void OnFluidDelta(float delta);

  static void DescribeType(Reflect::TypeBuilder<SpecialSetpieceMudslide>& t);

 protected:
  void Start() override;
};
