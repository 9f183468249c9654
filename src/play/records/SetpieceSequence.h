#pragma once
// The scripted win and lose cues of a level as the megastructures see them:
// activated once with the level's end, the lose cues replaceable before.
// The cues themselves are components of the level's own kinds.
#include <vector>

#include "engine/core/Component.h"

// Named by its number type: this part lies below the foundation.
enum class GameEndType : int;

class ISetpieceSequence {
 public:
  virtual ~ISetpieceSequence() = default;
  // Plays the win cues for Win and above, else the lose cues.
  virtual void Activate(GameEndType type) = 0;
  virtual void SetLoseCues(const std::vector<Handle<Component>>& cues) = 0;
};
