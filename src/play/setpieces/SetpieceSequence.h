#pragma once
// The closing scene of a megastructure level: one list of cues after a win,
// one after a loss. Its object is authored inactive; the megastructure
// activates it with the end type just before it ends the game, and the game
// state waits the chosen list's length before it completes the end.
#include <vector>

#include "engine/core/Component.h"
#include "foundation/rules/Enumerations.h"
#include "play/setpieces/SetpieceCue.h"

class SetpieceSequence : public Component {
 public:
  std::vector<SetpieceCue> winCues;
  std::vector<SetpieceCue> loseCues;
  GameEndType gameEndType = GameEndType::None;

  // The cues of a win for Win and WinComplete, else those of a loss.
  const std::vector<SetpieceCue>& Cues() const { return gameEndType >= GameEndType::Win ? winCues : loseCues; }
  // The summed length of the chosen cues; an empty list gives 0.
  float Duration() const;
  // Stores the end type and wakes the sequence's object.
  void Activate(GameEndType type);

  static void DescribeType(Reflect::TypeBuilder<SetpieceSequence>& t);
};
