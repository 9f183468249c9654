#pragma once
// Fixes the star score of a won level (the star clamping still applies).
#include "engine/core/Component.h"
#include "foundation/rules/Enumerations.h"

class GameScore;

class OverrideScore : public Component {
 public:
  Handle<GameScore> gameScore;  // the scene's when not set
  int score = 3;

  static void DescribeType(Reflect::TypeBuilder<OverrideScore>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnGameOver(GameEndType type);
};
