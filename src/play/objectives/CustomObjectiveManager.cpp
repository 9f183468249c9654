/*
 * Plays a level whose goal is a list of tasks. Initialize selects the list, and
 * CalculateEndConditions registers each task with the trackers, drops those without targets,
 * subscribes to the task states and starts the countdown. From then on tracker events are mapped
 * back to tasks by building address or by damage kind and count. They change a task's state, and
 * the state's listener decides whether the game ends. Tasks are remembered by index, so the list
 * must keep its order and length once it is set up.
 */
#include "play/objectives/CustomObjectiveManager.h"

#include <algorithm>
#include <string>

#include "disasters/defenses/ObstacleManager.h"
#include "disasters/kinds/DataPlace.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "foundation/events/ApplicationEvents.h"
#include "foundation/events/DependencyLocator.h"
#include "foundation/events/EventAggregator.h"
#include "foundation/rules/Constants.h"
#include "foundation/rules/Helpers.h"
#include "play/levels/LevelConfiguration.h"
#include "play/objectives/DestructionProgressTracker.h"
#include "play/objectives/TargetGenerator.h"
#include "play/objectives/TargetProgressTracker.h"
#include "play/state/GameState.h"
#include "play/state/GameTimer.h"
#include "world/buildings/SimpleBuildingBehaviour.h"

DestructionProgressTracker* CustomObjectiveManager::Destruction() const {
  return DependencyLocator::Resolve(destructionProgressTracker);
}
TargetProgressTracker* CustomObjectiveManager::Tracker() const {
  return DependencyLocator::Resolve(targetProgressTracker);
}
TargetGenerator* CustomObjectiveManager::Generator() const { return DependencyLocator::Resolve(targetGenerator); }
::ObstacleManager* CustomObjectiveManager::Obstacles() const {
  // The authored manager comes first, then the game state's, and last whichever one the locator
  // finds.
  if (::ObstacleManager* o = obstacleManager.Get()) return o;
  if (const GameState* state = gameState.Get())
    if (::ObstacleManager* o = state->Obstacles()) return o;
  return DependencyLocator::Locate<::ObstacleManager>().Get();
}

// Gives the live list inside the game state when this manager plays that level, so that progress
// is written there; otherwise its own copy.
const std::vector<Task>& CustomObjectiveManager::Tasks() const {
  const GameState* state = gameState.Get();
  return playsOnLevel_ && state ? state->levelConfiguration.city.tasks : ownTasks_;
}

std::vector<Task>& CustomObjectiveManager::Tasks() {
  GameState* state = gameState.Get();
  return playsOnLevel_ && state ? state->levelConfiguration.city.tasks : ownTasks_;
}

void CustomObjectiveManager::Initialize(const LevelConfiguration& levelConfiguration) {
  // A level without a timer gets 0, which later means that no countdown is started.
  timer = levelConfiguration.timer.value_or(0);
  const GameState* state = gameState.Get();
  // Compares addresses, not contents: an equal configuration stored elsewhere is treated as
  // foreign, and its tasks are copied.
  playsOnLevel_ = state && &state->levelConfiguration == &levelConfiguration;
  ownTasks_ = playsOnLevel_ ? std::vector<Task>{} : levelConfiguration.city.tasks;
}

std::vector<City::SimpleBuildingBehaviour*> CustomObjectiveManager::FitBuildings() const {
  const TargetProgressTracker* tracker = Tracker();
  // With fewer than two targets the base class chooses the buildings.
  if (!tracker || tracker->TargetCount() < 2) return ObjectiveManager::FitBuildings();
  return tracker->Targets();
}

std::vector<City::SimpleBuildingBehaviour*> CustomObjectiveManager::GetTargetBuildings(const Task& task) const {
  std::vector<City::SimpleBuildingBehaviour*> buildings;
  // The task is recognised by its address, so the caller must pass an element of Tasks(); an equal
  // copy finds nothing. Buildings whose handle has gone empty are left out.
  const std::vector<Task>& tasks = Tasks();
  for (const Target& target : targetTasks_)
    if (target.task < tasks.size() && &tasks[target.task] == &task)
      if (City::SimpleBuildingBehaviour* b = target.building.Get()) buildings.push_back(b);
  return buildings;
}

// --- Setting up ---

std::vector<DamageType> CustomObjectiveManager::DestructionKinds(DamageType damageType) {
  // None and any damage both become the single kind None. A combination of two flags gives two
  // kinds, each registered with the full count.
  if (damageType == DamageType::None || damageType == Constants::AnyDamageType) return {DamageType::None};
  std::vector<DamageType> kinds = DestructionProgressTracker::Flags(damageType);
  std::erase(kinds, DamageType::None);
  return kinds;
}

bool CustomObjectiveManager::RegisterDestruction(Task& task, Registrations& into) const {
  DestructionProgressTracker* destruction = Destruction();
  if (!destruction) {
    Log::Error("{0}: CustomObjectiveManager.destructionProgressTracker is missing; task {1}x{2} never ends",
               DataPlace(*this), Reflect::EnumName(task.directive), task.count);
    return false;
  }
  // Any damage counts every building, as None does; several flags count
  // per flag, and the first to reach the count decides.
  for (DamageType kind : DestructionKinds(task.damageType)) {
    destruction->SetTarget(task.count, kind);
    // The same pair of kind and count is the key under which OnTargetReached finds the task again.
    into.destruction.emplace_back(kind, task.count);
  }
  return true;
}

bool CustomObjectiveManager::RegisterTargets(Task& task, Registrations& into) const {
  TargetGenerator* generator = Generator();
  TargetProgressTracker* tracker = Tracker();
  if (!generator || !tracker) {
    Log::Error("{0}: CustomObjectiveManager.targetGenerator or targetProgressTracker is missing", DataPlace(*this));
    return false;
  }
  DamageType joined = DamageType::None;
  for (City::SimpleBuildingBehaviour* b :
       generator->GenerateTargetSet(task.count, task.targetRules, task.damageType, false, task.targetLandmarks)) {
    into.targets.push_back(b);
    // Collects the kinds of all the chosen targets, which then replace the authored damage type.
    joined = joined | tracker->GetTargetType(*b);
  }
  if (into.targets.empty()) return false;
  // The count shrinks to what was found: a task that asks for 5 and gets 3 has to pass at 3, or it
  // could never finish.
  task.count = static_cast<int>(into.targets.size());
  task.damageType = joined;
  return true;
}

bool CustomObjectiveManager::RegisterDefenses(Task& task, Registrations& into) const {
  ::ObstacleManager* obstacles = Obstacles();
  TargetProgressTracker* tracker = Tracker();
  if (!obstacles || !tracker) {
    Log::Error("{0}: CustomObjectiveManager.obstacleManager or targetProgressTracker is missing", DataPlace(*this));
    return false;
  }
  // Copied: registering a target never changes the defense lists, but the
  // walk should not depend on it.
  const std::vector<Handle<IObstacle>> defenses = obstacles->GetObstacles(Helpers::GetDisasterType(task.damageType));
  for (const Handle<IObstacle>& handle : defenses) {
    // Rods are parts of buildings, not buildings: they cannot be targets.
    auto* building = dynamic_cast<City::SimpleBuildingBehaviour*>(handle.Get());
    if (!building) continue;
    // Tasks register from last to first, so when two want the same defense the later one in the
    // list gets it.
    if (tracker->IsTarget(*building)) {
      Log::Warning("{0} is already the target of another task and stays with it", building->name());
      continue;
    }
    // Registered for any damage, so how the defense is destroyed does not matter.
    tracker->AddTarget(*building, Constants::AnyDamageType);
    into.targets.push_back(building);
  }
  if (into.targets.empty()) return false;
  task.count = static_cast<int>(into.targets.size());
  return true;
}

void CustomObjectiveManager::CalculateEndConditions() {
  std::vector<Task>& tasks = Tasks();
  // An empty list leaves the conditions uncalculated and starts no countdown.
  if (tasks.empty()) return;
  // Failed tasks are only marked here. Erasing them at once would shift the indices that the
  // registrations rely on.
  std::vector<bool> kept(tasks.size(), true);
  std::vector<Registrations> registrations(tasks.size());
  // Last to first, as the list is trimmed while it is walked.
  for (size_t i = tasks.size(); i-- > 0;) {
    Task& task = tasks[i];
    using D = Task::Directive;
    switch (task.directive) {
      case D::DestroyMoreThan:
      case D::DestroyLessThan:
        // The result is ignored on purpose of keeping the task: without a tracker it stays in the
        // list in its initial state.
        RegisterDestruction(task, registrations[i]);
        // DestroyLessThan holds until its count is reached, so it starts as passed, and so does
        // Protect below. Otherwise neither could count as passed when the time runs out.
        task.state.SetValue(task.directive == D::DestroyMoreThan ? Result::Wait : Result::Pass);
        break;
      case D::Target:
      case D::Protect:
        if (RegisterTargets(task, registrations[i])) {
          task.state.SetValue(task.directive == D::Target ? Result::Wait : Result::Pass);
        } else {
          Log::Error("Failed to find targets for task {0}x{1}, removing", Reflect::EnumName(task.directive),
                     task.count);
          kept[i] = false;
        }
        break;
      case D::EliminateObstacles:
        if (RegisterDefenses(task, registrations[i])) {
          task.state.SetValue(Result::Wait);
        } else {
          Log::Warning("Failed to find targets for task {0}x{1}, removing", Reflect::EnumName(task.directive),
                       task.count);
          kept[i] = false;
        }
        break;
      default: break;  // free tasks keep their authored state
    }
  }
  // The maps name each kept task by its place in the trimmed list, in the
  // order the tasks registered.
  std::vector<size_t> place(tasks.size(), 0);
  // With the first and third of three tasks kept, their places become 0 and 1; the dropped one
  // keeps an unused 0.
  for (size_t i = 0, n = 0; i < tasks.size(); ++i)
    if (kept[i]) place[i] = n++;
  for (size_t i = tasks.size(); i-- > 0;) {
    if (!kept[i]) continue;
    // The footprint's address is stored beside the handle because OnTargetDestroyed is given a
    // footprint and matches by address.
    for (City::SimpleBuildingBehaviour* b : registrations[i].targets)
      targetTasks_.push_back({b, static_cast<const City::BuildingFootprint*>(b), place[i]});
    // Tasks with the same kind and count share one key, hence a list of places.
    for (const DestructionKey& key : registrations[i].destruction) destructionTasks_[key].push_back(place[i]);
  }
  // Walked backwards so that an erasure does not move the tasks still to be tested. It must come
  // before subscribing: erasing copies tasks down the vector, and a copied state has no listeners.
  for (size_t i = tasks.size(); i-- > 0;)
    if (!kept[i]) tasks.erase(tasks.begin() + static_cast<std::ptrdiff_t>(i));
  // Lets a later OnEnable subscribe to the tasks; if the component is already enabled, that
  // happens right here.
  endConditionsCalculated_ = true;
  // After the initial states: those end nothing.
  if (isActiveAndEnabled()) SubscribeTasks();
  if (timer <= 0) return;
  GameTimer* t = gameTimer.Get();
  if (!t) {
    Log::Error("{0}: CustomObjectiveManager.gameTimer is missing; the level has no countdown", DataPlace(*this));
    return;
  }
  // A second to read each task beyond two.
  t->startupDelay += static_cast<float>(std::max(static_cast<int>(tasks.size()) - 2, 0));
  // Started after the delay is extended: five kept tasks add 3 seconds, two or fewer add none. The
  // size becomes an int before the subtraction, since an unsigned 1 minus 2 would wrap around.
  t->StartTimer(timer, true);
}

// --- Progress ---

void CustomObjectiveManager::OnTargetDestroyed(City::BuildingFootprint& building, Result verdict) {
  std::vector<Task>& tasks = Tasks();
  const auto it = std::find_if(targetTasks_.begin(), targetTasks_.end(),
                               [&building](const Target& t) { return t.identity == &building; });
  if (it == targetTasks_.end() || it->task >= tasks.size()) {
    Log::Error("no task found for building {0}", building.name());
    return;
  }
  Task& task = tasks[it->task];
  if (verdict == Result::Pass) {
    // Passes once as many targets have fallen as the count that registration settled on.
    if (++task.progress >= task.count) task.state.SetValue(Result::Pass);
  } else if (verdict == Result::Fail) {
    // A threshold is how many may be lost before the task fails.
    if (task.threshold > 0 && task.count - ++task.progress >= task.threshold) return;
    // With a count of 5 and a threshold of 3, the first two losses leave 4 and 3 and return early;
    // the third leaves 2 and fails the task. With a threshold of 0 the first loss fails it.
    task.state.SetValue(Result::Fail);
  }
}

void CustomObjectiveManager::OnTargetReached(DamageType damageType, int maximum) {
  std::vector<Task>& tasks = Tasks();
  // Both parts must match what was registered, so a task's count may not change after setup.
  const auto it = destructionTasks_.find({damageType, maximum});
  if (it == destructionTasks_.end()) {
    Log::Error("no task found for destruction target {0} {1}", maximum, Reflect::EnumName(damageType));
    return;
  }
  for (size_t index : it->second) {
    if (index >= tasks.size()) continue;
    Task& task = tasks[index];
    // A reported maximum equals the registered count, so at 20 a DestroyLessThan task of 20 fails
    // while a DestroyMoreThan task of 20 passes. The two can share a key and are settled by the
    // same report.
    if (task.directive == Task::Directive::DestroyLessThan)
      task.state.SetValue(maximum < task.count ? Result::Pass : Result::Fail);
    else if (task.directive == Task::Directive::DestroyMoreThan)
      task.state.SetValue(maximum >= task.count ? Result::Pass : Result::Wait);
  }
}

void CustomObjectiveManager::OnCustomTaskResult(Result result) {
  // The event names no task, so each custom task receives the same result.
  for (Task& task : Tasks())
    if (task.directive == Task::Directive::Custom) task.state.SetValue(result);
}

bool CustomObjectiveManager::AllPassed() const {
  const std::vector<Task>& tasks = Tasks();
  // An empty list counts as passed, as std::all_of is true for an empty range.
  return std::all_of(tasks.begin(), tasks.end(), [](const Task& t) { return t.state.Value() == Result::Pass; });
}

void CustomObjectiveManager::EndGame(GameEndType type) const {
  if (GameState* state = gameState.Get()) state->EndGame(type);
}

// Only a level not yet ended, or lost and not yet complete, is decided
// here: a win may still replace that loss.
void CustomObjectiveManager::OnTaskState(Result value) {
  const GameState* state = gameState.Get();
  // State changes before the end conditions are set are ignored, so setting up tasks cannot end
  // the level.
  if (!state || !state->endConditionsSet.Value()) return;
  const GameEndType end = state->gameEnd;
  if (end == GameEndType::Win || end == GameEndType::WinComplete || end == GameEndType::LoseComplete) return;
  // One failed task loses the level at once, while a pass wins only if every other task has passed
  // too.
  if (value == Result::Fail)
    EndGame(GameEndType::Lose);
  else if (value == Result::Pass && AllPassed())
    EndGame(GameEndType::Win);
}

void CustomObjectiveManager::OnTimerState(TweenBase::State value) {
  // Changed comes first so that each announced value is recorded, even when the later tests stop
  // the handler.
  if (!timerState_.Changed(value) || value != TweenBase::State::Disabled || !endOnTimerElapsed) return;
  // A task still waiting has not passed, so it loses the level when the time is up.
  EndGame(AllPassed() ? GameEndType::Win : GameEndType::Lose);
}

// --- Enabling ---

void CustomObjectiveManager::SubscribeTasks() {
  // Both CalculateEndConditions and OnEnable may call this; the flag keeps a task from being
  // listened to twice.
  if (tasksSubscribed_) return;
  tasksSubscribed_ = true;
  taskTokens_.clear();
  // Tokens are stored in task order, and UnsubscribeTasks pairs them with the tasks by index.
  for (Task& task : Tasks())
    taskTokens_.push_back(task.state.OnValueChanged.Add(this, &CustomObjectiveManager::OnTaskState));
}

void CustomObjectiveManager::UnsubscribeTasks() {
  if (!tasksSubscribed_) return;
  std::vector<Task>& tasks = Tasks();
  // Bounded by both lengths, in case the list is shorter than when it was subscribed.
  for (size_t i = 0; i < taskTokens_.size() && i < tasks.size(); ++i)
    tasks[i].state.OnValueChanged.Remove(taskTokens_[i]);
  taskTokens_.clear();
  tasksSubscribed_ = false;
}

// Change-only, as every objective: the countdown starts Disabled.
void CustomObjectiveManager::OnEnable() {
  subscribedTracker_ = Tracker();
  if (TargetProgressTracker* tracker = subscribedTracker_.Get())
    destroyedToken_ = tracker->OnTargetDestroyed.Add(this, &CustomObjectiveManager::OnTargetDestroyed);
  subscribedDestruction_ = Destruction();
  if (DestructionProgressTracker* destruction = subscribedDestruction_.Get())
    reachedToken_ = destruction->OnTargetReached.Add(this, &CustomObjectiveManager::OnTargetReached);
  subscribedTimer_ = gameTimer;
  if (GameTimer* t = subscribedTimer_.Get()) {
    // The present state is recorded before listening, so a repeat of it is not taken for the
    // countdown running out.
    timerState_.Reset(t->state.Value());
    timerToken_ = t->state.OnValueChanged.Add(this, &CustomObjectiveManager::OnTimerState);
  }
  GlobalEventAggregator::GetEvent<CustomTaskResultEvent>().Subscribe(
      {this, &CustomObjectiveManager::OnCustomTaskResult});
  // On the first enable the tasks may not be set up yet; then CalculateEndConditions subscribes to
  // them instead.
  if (endConditionsCalculated_) SubscribeTasks();
}

void CustomObjectiveManager::OnDisable() {
  if (TargetProgressTracker* tracker = subscribedTracker_.Get()) tracker->OnTargetDestroyed.Remove(destroyedToken_);
  if (DestructionProgressTracker* destruction = subscribedDestruction_.Get())
    destruction->OnTargetReached.Remove(reachedToken_);
  if (GameTimer* t = subscribedTimer_.Get()) t->state.OnValueChanged.Remove(timerToken_);
  GlobalEventAggregator::GetEvent<CustomTaskResultEvent>().Unsubscribe(
      {this, &CustomObjectiveManager::OnCustomTaskResult});
  // Clears the flag as well, so that the next OnEnable can listen to the tasks again.
  UnsubscribeTasks();
  subscribedTracker_ = nullptr;
  subscribedDestruction_ = nullptr;
  subscribedTimer_ = nullptr;
  destroyedToken_ = reachedToken_ = timerToken_ = 0;
}

void CustomObjectiveManager::OnValidate() {
  // The obstacle manager is not in this list; Obstacles() can also get one from the game state.
  ReportMissing("CustomObjectiveManager", {{"gameState", gameState.IsAssigned()},
                                           {"gameTimer", gameTimer.IsAssigned()},
                                           {"destructionProgressTracker", destructionProgressTracker.IsAssigned()},
                                           {"targetProgressTracker", targetProgressTracker.IsAssigned()},
                                           {"targetGenerator", targetGenerator.IsAssigned()}});
}

void CustomObjectiveManager::DescribeType(Reflect::TypeBuilder<CustomObjectiveManager>& t) {
  t.Base<ObjectiveManager>();
  t.Field("obstacleManager", &CustomObjectiveManager::obstacleManager);
  t.Field("gameTimer", &CustomObjectiveManager::gameTimer);
  t.Field("destructionProgressTracker", &CustomObjectiveManager::destructionProgressTracker);
  t.Field("targetProgressTracker", &CustomObjectiveManager::targetProgressTracker);
  t.Field("targetGenerator", &CustomObjectiveManager::targetGenerator);
  t.Field("endOnTimerElapsed", &CustomObjectiveManager::endOnTimerElapsed);
}

REGISTER_TYPE(CustomObjectiveManager)
