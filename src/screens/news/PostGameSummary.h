#pragma once
// The facts of a finished level that the post-game news reports, read from
// the level's services when asked, and the news interface's win or loss
// colours. The facts are also handed out as one plain record, from which
// the headline and the crawl are written.
#include <string>
#include <vector>

#include "disasters/records/MegastructureType.h"
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "foundation/rules/Enumerations.h"
#include "play/levels/LevelEnums.h"
#include "play/levels/Task.h"

class GameState;
class Graphic;

struct PostGameFacts {
  bool didWin = false;
  GameMode gameMode = GameMode::Undefined;
  DetailedObjectiveType objective = DetailedObjectiveType::Undefined;
  Task::Directive taskDirective = Task::Directive::Undefined;
  bool didLoseOnTargets = false;
  bool isNewRecord = false;
  int highestStreak = 0;
  std::string cityName;
  DisasterType setpieceDisaster = DisasterType::None;
  bool didActivateSetpieceDisaster = false;
  MegastructureType megastructure = MegastructureType::None;
  int buildingsDestroyed = 0;

  // "Win" or "Lose".
  const char* Result() const { return didWin ? "Win" : "Lose"; }
  // A typed-target level lost because the wrong buildings fell.
  bool LostOnTargets() const { return objective == DetailedObjectiveType::TypedTarget && !didWin && didLoseOnTargets; }
};

class PostGameSummary : public Component {
 public:
  Handle<GameState> gameState;
  Handle<Component> gameEndManager;  // the level end, source of the new-record flag
  std::vector<Handle<Graphic>> darkElements;
  std::vector<Handle<Graphic>> lightElements;
  Color darkWinColor{0.05f, 0.25f, 0.45f, 1.0f};
  Color lightWinColor{0.35f, 0.65f, 0.95f, 1.0f};
  Color darkLossColor{0.45f, 0.05f, 0.05f, 1.0f};
  Color lightLossColor{0.9f, 0.3f, 0.25f, 1.0f};

  bool DidWin() const;
  ::GameMode GameMode() const;
  DetailedObjectiveType Objective() const;
  Task::Directive TaskDirective() const;
  bool DidLoseOnTargets() const;
  bool IsNewRecord() const { return ReadIsNewRecord(); }
  int HighestStreak() const { return ReadHighestCombo(); }
  std::string CityName() const;
  DisasterType SetpieceDisaster() const;
  bool DidActivateSetpieceDisaster() const;
  MegastructureType Megastructure() const;
  int BuildingsDestroyed() const { return ReadDestroyedBuildingCount(); }
  PostGameFacts Facts() const;

  // The directive that decided a task list: after a win the first task
  // passed, after a loss the first not passed; Undefined when none.
  static Task::Directive DecidingDirective(const std::vector<Task>& tasks, bool won);

  static void DescribeType(Reflect::TypeBuilder<PostGameSummary>& t);

 protected:
  void Start() override;

  // What the level end and the task-list and arcade objectives know: the
  // level end's new-record flag, the task list of a Custom level, the
  // arcade's longest combo and count (none where the level has no such
  // manager). Tests answer here without the managers.
  virtual bool ReadIsNewRecord() const;
  virtual std::vector<Task> ReadTasks() const;
  virtual int ReadHighestCombo() const;
  virtual int ReadDestroyedBuildingCount() const;
};
