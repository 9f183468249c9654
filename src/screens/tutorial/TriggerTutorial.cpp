/*
 * Waits for the level's opening, reads the level into Facts and turns them into at most one
 * feature whose tutorial it activates. Start launches ChooseSequence, which hands the facts to the
 * static Choose with two tests, one on the save state and one on the manager's dataset. Choose
 * reads no scene object, so its result depends on its arguments alone. hasTutorial_ is settled
 * before initialized_ turns true, so a caller that waits for Initialized can then read
 * HasTutorial.
 */
#include "screens/tutorial/TriggerTutorial.h"

#include "disasters/defenses/ObstacleManager.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "foundation/persistence/SaveState.h"
#include "play/objectives/ObjectiveManager.h"
#include "play/state/GameState.h"
#include "screens/tutorial/TutorialManager.h"

namespace {
bool TriggerCandidate(ExplainableFeature feature, bool onlyUnexplained, const TriggerTutorial::FeatureTest& explained,
                      const TriggerTutorial::FeatureTest& hasSteps) {
  // Tested before the steps, so a feature already explained is dropped without the warning below.
  if (onlyUnexplained && explained(feature)) return false;
  if (hasSteps(feature)) return true;
  Log::Warning("No tutorial steps for {0}", Reflect::EnumName(feature));
  return false;
}
}  // namespace

ExplainableFeature TriggerTutorial::Choose(const Facts& facts, const FeatureTest& explained,
                                           const FeatureTest& hasSteps) {
  auto one = [&](ExplainableFeature f, bool onlyUnexplained) {
    return TriggerCandidate(f, onlyUnexplained, explained, hasSteps) ? f : ExplainableFeature::None;
  };
  // Passing false brings the introduction back even when it is marked explained; it still needs
  // steps.
  if (facts.introductory) return one(ExplainableFeature::IntroPhase0, false);
  switch (facts.mode) {
    // These modes return at once, with None when their feature is explained or has no steps, and
    // do not fall through to the story chain.
    case GameMode::ArcadeMode: return one(ExplainableFeature::ArcadeMode, true);
    case GameMode::DailyChallengeMode: return one(ExplainableFeature::DailyChallengeMode, true);
    case GameMode::SandboxMode: return one(ExplainableFeature::SandboxMode, true);
    default: break;
  }
  // The order is the priority. With a General objective ruled out, LaunchPad explained, defenses
  // present and a strike count of 3, a LaunchMegastructure level yields Defenses; once that is
  // explained too, it yields DisasterMerge, since 3 >= 2.
  const std::pair<bool, ExplainableFeature> chain[] = {
      {facts.detailedObjective == DetailedObjectiveType::LaunchMegastructure, ExplainableFeature::LaunchPad},
      {facts.detailedObjective == DetailedObjectiveType::Megastructure, ExplainableFeature::Megastructure},
      {facts.objective == ObjectiveType::General, ExplainableFeature::General},
      {facts.detailedObjective == DetailedObjectiveType::TypedTarget, ExplainableFeature::TypedTargets},
      {facts.hasDefenses, ExplainableFeature::Defenses},
      {facts.maxStrikeCount >= 2, ExplainableFeature::DisasterMerge},
      {facts.massPlantTrees, ExplainableFeature::MassPlantTrees},
  };
  for (const auto& [holds, feature] : chain)
    if (holds && TriggerCandidate(feature, true, explained, hasSteps)) return feature;
  return ExplainableFeature::None;
}

TriggerTutorial::Facts TriggerTutorial::ReadFacts() const {
  Facts f;
  f.introductory = SaveState::IsIntroductoryLevel();
  // Without a game state the defaults stand: story mode with a General objective, which still
  // makes General a candidate.
  if (const GameState* state = gameState.Get()) {
    f.mode = state->gameMode;
    f.objective = state->ActiveObjectiveType();
    if (const ObjectiveManager* objective = state->objectiveManager.Get())
      f.detailedObjective = objective->DetailedObjective();
    f.maxStrikeCount = state->maxStrikeCount.Value();
    f.massPlantTrees = state->massPlantTrees.Value();
  }
  if (const ObstacleManager* obstacles = obstacleManager.Get()) f.hasDefenses = obstacles->obstacles.HasObstacles();
  return f;
}

void TriggerTutorial::Start() { StartRoutine(ChooseSequence()); }

Routine TriggerTutorial::ChooseSequence() {
  hasTutorial_ = false;
  if (!tutorialEnabled) {
    initialized_ = true;
    co_return;
  }
  // The flag is polled and stays set, so a MarkAsReady that came before this routine began still
  // counts.
  co_await WaitUntil([this] { return ready; });
  // Switched off while it waited: the level goes on without a tutorial.
  if (!tutorialEnabled) {
    initialized_ = true;
    co_return;
  }
  TutorialManager* manager = tutorialManager.Get();
  const ExplainableFeature feature =
      manager ? Choose(
                    ReadFacts(), [](ExplainableFeature f) { return SaveState::HasExplainedFeature(f); },
                    [manager](ExplainableFeature f) { return manager->HasContent(f); })
              : ExplainableFeature::None;
  if (feature != ExplainableFeature::None) {
    hasTutorial_ = true;
    manager->Activate(feature);
  }
  initialized_ = true;
}

void TriggerTutorial::DescribeType(Reflect::TypeBuilder<TriggerTutorial>& t) {
  t.Base<Component>();
  t.Field("gameState", &TriggerTutorial::gameState);
  t.Field("obstacleManager", &TriggerTutorial::obstacleManager);
  t.Field("tutorialManager", &TriggerTutorial::tutorialManager);
  t.Field("tutorialEnabled", &TriggerTutorial::tutorialEnabled);
  t.Field("ready", &TriggerTutorial::ready);
  t.Method("MarkAsReady", &TriggerTutorial::MarkAsReady);
}

REGISTER_TYPE(TriggerTutorial)
