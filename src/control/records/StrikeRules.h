#pragma once
// What the level's game state tells the player's disaster cursor (which
// takes this in as a base) about strikes: whether releases spend them,
// whether planting trees earns strike energy back, and whether planting
// plants many trees at once. A level without a cursor skips them.
class StrikeRules {
 public:
  virtual ~StrikeRules() = default;
  bool consumeStrikes = true;
  bool plantingChargesStrikes = false;
  bool massPlantTrees = false;
};
