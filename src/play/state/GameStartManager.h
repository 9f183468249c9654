#pragma once
// Opens a level: once the tutorial trigger is ready, a two-line title card
// (day and city, the daily challenge, the arcade, or the megastructure) and
// then the objective card, a sequence of popups that states the objective
// or lists the tasks. The introductory level and a level that explains a
// feature skip the title card; every wait is game time.
#include <optional>
#include <string>
#include <vector>

#include "disasters/records/MegastructureType.h"
#include "engine/core/Component.h"
#include "engine/core/DateTime.h"
#include "engine/routine/Routine.h"
#include "foundation/rules/Enumerations.h"
#include "play/levels/LevelEnums.h"
#include "play/levels/Task.h"

class ActivateOnDelay;
class GameState;
class ITriggerTutorial;
class PopupSequenceView;
class TitleCardView;

class GameStartManager : public Component {
 public:
  Handle<GameState> gameState;
  Handle<ITriggerTutorial> triggerTutorial;  // none: ready, no tutorial
  Handle<TitleCardView> titleCard;
  Handle<PopupSequenceView> popupSequenceView;
  Handle<ActivateOnDelay> activateAudioSource;  // starts the level's music
  float titleCardDelay = 1.5f;                  // seconds
  float objectiveCardDelay = 2.2f;
  float objectiveCardDelayOnTutorials = 1.0f;
  bool disableAudioInEditor = true;

  struct TitleLines {
    std::string top, bottom;
  };
  // The card's two lines for the mode, upper case with no-break spaces;
  // none for modes that show no cards.
  static std::optional<TitleLines> TitleFor(GameMode mode, ObjectiveType objective, MegastructureType megastructure,
                                            const std::string& cityName, int level, const DateTime& today);
  // The popups of the objective card, in order (possibly none).
  static std::vector<std::string> ObjectiveTexts(DetailedObjectiveType objective, const std::vector<Task>& tasks);
  // Shows the level's objective card now (the tutorials call it too).
  void ShowObjectiveCard();

  static void DescribeType(Reflect::TypeBuilder<GameStartManager>& t);

 protected:
  void Start() override;

 private:
  Routine StartSequence();
  GameState* State() const;
};
