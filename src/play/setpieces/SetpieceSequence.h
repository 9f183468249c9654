#pragma once
// The closing scene of a megastructure level: one list of cues after a win,
// one after a loss. Its object is authored inactive; the megastructure
// activates it with the end type just before it ends the game, and the game
// state waits the chosen list's length before it completes the end. The
// cues play once, on the first activation, from the list chosen then.
#include <vector>

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "foundation/rules/Enumerations.h"
#include "play/records/SetpieceSequence.h"
#include "play/setpieces/SetpieceCue.h"

class SetpieceSequence : public Component, public ISetpieceSequence {
 public:
  std::vector<Handle<SetpieceCue>> winCues;
  std::vector<Handle<SetpieceCue>> loseCues;
  GameEndType gameEndType = GameEndType::None;

  // The cues of a win for Win and WinComplete, else those of a loss.
  const std::vector<Handle<SetpieceCue>>& Cues() const { return CuesFor(gameEndType); }
  const std::vector<Handle<SetpieceCue>>& CuesFor(GameEndType type) const {
    return type >= GameEndType::Win ? winCues : loseCues;
  }
  // The summed length of the chosen cues; an empty list gives 0.
  float Duration() const { return DurationOf(Cues()); }
  static float DurationOf(const std::vector<Handle<SetpieceCue>>& cues);
  // Stores the end type and wakes the sequence's object.
  void Activate(GameEndType type) override;
  // Replaces the lose cues; components that are no cues are left out, warned.
  void SetLoseCues(const std::vector<Handle<Component>>& cues) override;

  static void DescribeType(Reflect::TypeBuilder<SetpieceSequence>& t);

 protected:
  void OnEnable() override;
  void OnValidate() override;

 private:
  Routine PlayCues(std::vector<Handle<SetpieceCue>> cues);
  bool played_ = false;
};
