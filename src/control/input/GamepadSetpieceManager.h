#pragma once
// Lets the bumpers cycle and fire the set-piece disaster buttons below its
// object: the left bumper steps the chosen one (wrapping), the right bumper
// fires it, and the chosen one shows the right bumper's glyph. A button
// fires only while it takes a press, so an uncharged one is not spent.
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/routine/Routine.h"

class ISetpieceDisasterButton;

class GamepadSetpieceManager : public Component {
 public:
  int index = 0;

  // The active buttons on its object and below, in hierarchy order, found
  // on first use and kept.
  const std::vector<Handle<ISetpieceDisasterButton>>& SetpieceDisasterButtons();
  // One step on when `increment`; the glyphs follow.
  void SelectNext(bool increment);
  void Trigger();

  static void DescribeType(Reflect::TypeBuilder<GamepadSetpieceManager>& t);

 protected:
  void Start() override;

 private:
  Routine MarkFirstSequence();
  std::optional<std::vector<Handle<ISetpieceDisasterButton>>> buttons_;
};
