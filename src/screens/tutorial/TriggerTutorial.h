#pragma once
// Picks, once the level's opening is done (MarkAsReady, wired in the scene),
// the one feature the level should explain and starts its tutorial: always
// the first introduction on the introductory level, the mode's own feature
// in the arcade, the daily challenge and the sandbox, and in the story the
// first unexplained feature the level shows. The level start waits for it.
#include <functional>

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "foundation/rules/Enumerations.h"
#include "play/levels/LevelEnums.h"
#include "screens/records/TriggerTutorial.h"

class GameState;
class ObstacleManager;
class TutorialManager;

class TriggerTutorial : public Component, public ITriggerTutorial {
 public:
  Handle<GameState> gameState;
  Handle<ObstacleManager> obstacleManager;
  Handle<TutorialManager> tutorialManager;
  bool tutorialEnabled = true;
  bool ready = false;

  // What the choice reads of the level.
  struct Facts {
    bool introductory = false;  // level 1, city 1
    GameMode mode = GameMode::StoryMode;
    ObjectiveType objective = ObjectiveType::General;
    DetailedObjectiveType detailedObjective = DetailedObjectiveType::Undefined;
    bool hasDefenses = false;
    int maxStrikeCount = 0;
    bool massPlantTrees = false;
  };
  using FeatureTest = std::function<bool(ExplainableFeature)>;
  // The feature to explain, or None. A candidate without steps is passed
  // over with a warning.
  static ExplainableFeature Choose(const Facts& facts, const FeatureTest& explained, const FeatureTest& hasSteps);

  void MarkAsReady() { ready = true; }
  bool Initialized() const override { return initialized_; }
  bool HasTutorial() const override { return hasTutorial_; }

  static void DescribeType(Reflect::TypeBuilder<TriggerTutorial>& t);

 protected:
  void Start() override;

 private:
  Routine ChooseSequence();
  Facts ReadFacts() const;

  bool initialized_ = false;
  bool hasTutorial_ = false;
};
