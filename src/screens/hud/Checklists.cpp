/*
 * Shows the progress of an objective as rows of toggles, in two kinds of list.
 * ProgressFeedbackSpecific binds ready-made TargetToggle entries to the tracked buildings and
 * marks them on the trackers' events; ProgressFeedbackCustom instantiates a TaskToggle per listed
 * task, which follows that task's state and polls a counter while it waits. Both lists are built
 * from OnInitializedChanged, and both kinds of entry show a result through Checklist::Mark. A
 * TaskToggle holds a plain pointer to its task, so its later callbacks ask TaskAlive before they
 * follow it.
 */
#include "screens/hud/Checklists.h"

#include <algorithm>

#include "disasters/kinds/DataPlace.h"
#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Templates.h"
#include "engine/text/Format.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "foundation/events/ApplicationEvents.h"
#include "foundation/events/EventAggregator.h"
#include "foundation/rules/Helpers.h"
#include "foundation/util/CollectionExtensions.h"
#include "play/levels/Task.h"
#include "play/objectives/CustomObjectiveManager.h"
#include "play/objectives/DestructionProgressTracker.h"
#include "play/objectives/TargetObjectiveManager.h"
#include "play/objectives/TargetProgressTracker.h"
#include "screens/hud/ProgressPanels.h"
#include "screens/hud/SetpieceDisasterButton.h"
#include "toolkit/activable/BindableTween.h"
#include "toolkit/effects/EffectManager.h"
#include "toolkit/ui/WorldMarkers.h"
#include "world/buildings/SimpleBuildingBehaviour.h"

namespace {
// Entries with this value keep the icon they were designed with; no damage sprite is looked up for
// them.
constexpr DamageType kChecklistAnyDamage = static_cast<DamageType>(31);
constexpr float kChecklistIconScale = 0.7f;

// Multiplies the present scale, so repeated calls on one image compound: 0.7 twice gives 0.49.
void ChecklistScale(Image* image, float factor) {
  if (!image) return;
  Transform& t = image->transform();
  t.SetLocalScale(t.localScale() * factor);
}
void ChecklistSetText(const Handle<Text>& label, std::string text) {
  if (Text* l = label.Get()) l->text = std::move(text);
}
}  // namespace

// On means decided, not succeeded: Pass and Fail both switch the toggle on and differ in the
// sprite alone. Wait switches it off and leaves the sprite as it was. A value outside these three
// changes nothing and returns false.
bool Checklist::Mark(Result result, Image* image, const SpriteRef& pass, const SpriteRef& fail, Toggle* toggle,
                     BindableTween* tween) {
  bool on = false;
  switch (result) {
    case Result::Fail:
      if (image) image->sprite = fail;
      on = true;
      break;
    case Result::Pass:
      if (image) image->sprite = pass;
      on = true;
      break;
    case Result::Wait: break;
    default: return false;
  }
  if (toggle) toggle->SetIsOn(on);
  if (tween) tween->Set(on);
  return true;
}

// --- Target entry ---

void TargetToggle::Initialize(DamageType damageType) {
  if (damageType == kChecklistAnyDamage) return;
  ChecklistScale(background.Get(), 0.7f);
  // The factor is 1 / 0.7, so for a foreground nested in the background the two scales cancel out:
  // the background shrinks and the foreground keeps its size. Since scales compound, an entry
  // should be initialized once.
  ChecklistScale(foreground.Get(), 1.4285715f);
  SpriteRef sprite;
  if (background && effectManager &&
      effectManager->TryGetSprite(damageType, sprite, EffectManager::DamageSpriteType::Damage))
    background->sprite = sprite;
}

void TargetToggle::Set(Result result) {
  Checklist::Mark(result, foreground.Get(), passForeground, failForeground, toggle.Get(), bindableTween.Get());
}

void TargetToggle::OnValidate() {
  // effectManager and bindableTween are not checked: without them the entry keeps its own
  // background sprite and plays no tween.
  ProgressPanel::Check(*this, "TargetToggle",
                       {{static_cast<bool>(toggle), "toggle"},
                        {static_cast<bool>(background), "background"},
                        {static_cast<bool>(foreground), "foreground"},
                        {static_cast<bool>(passForeground), "passForeground"},
                        {static_cast<bool>(failForeground), "failForeground"}});
}

void TargetToggle::DescribeType(Reflect::TypeBuilder<TargetToggle>& t) {
  t.Base<Component>();
  t.Field("effectManager", &TargetToggle::effectManager);
  t.Field("toggle", &TargetToggle::toggle);
  t.Field("bindableTween", &TargetToggle::bindableTween);
  t.Field("background", &TargetToggle::background);
  t.Field("foreground", &TargetToggle::foreground);
  t.Field("passForeground", &TargetToggle::passForeground);
  t.Field("failForeground", &TargetToggle::failForeground);
}

REGISTER_TYPE(TargetToggle)

// --- Target checklist ---

void ProgressFeedbackSpecific::OnEnable() {
  if (TargetProgressTracker* tracker = targetProgressTracker.Get()) {
    // The tracker is remembered so that OnDisable removes the token from the same object, even if
    // the reference field has been changed since.
    listenedTracker_ = tracker;
    destroyedToken_ = tracker->OnTargetDestroyed.Add(this, &ProgressFeedbackSpecific::OnTargetDestroyed);
  }
  if (DestructionProgressTracker* destruction = destructionProgressTracker.Get()) {
    listenedDestruction_ = destruction;
    reachedToken_ = destruction->OnTargetReached.Add(this, &ProgressFeedbackSpecific::OnDestructionTargetReached);
  }
  // Comes last, so both listeners are already in place when the base class does its part.
  BindableBehaviour::OnEnable();
}

void ProgressFeedbackSpecific::OnDisable() {
  if (TargetProgressTracker* tracker = listenedTracker_.Get()) tracker->OnTargetDestroyed.Remove(destroyedToken_);
  if (DestructionProgressTracker* destruction = listenedDestruction_.Get())
    destruction->OnTargetReached.Remove(reachedToken_);
  listenedTracker_ = nullptr;
  listenedDestruction_ = nullptr;
  BindableBehaviour::OnDisable();
}

void ProgressFeedbackSpecific::OnInitializedChanged(bool value) {
  Handle<ObjectiveManager> objective(targetObjectiveManager.Get());
  // The map doubles as the mark that the list is built: once it holds an entry, another true
  // changes nothing. Without targets it stays empty, and a repeat merely redoes the label and the
  // visibility.
  if (!ProgressPanel::Select(*this, objective) || !value || !targetToggleMap_.empty()) return;
  if (GameObject* label = anyLabel.Get()) label->SetActive(targetObjectiveManager->TargetCount() <= 0);
  const std::vector<City::SimpleBuildingBehaviour*> targets =
      targetProgressTracker ? targetProgressTracker->Targets() : std::vector<City::SimpleBuildingBehaviour*>{};
  // With five targets and three toggles, three pairs are bound and the error reports both numbers.
  const size_t shown = std::min(targets.size(), toggles.size());
  if (targets.size() > toggles.size())
    Log::Error("{0}: {1} targets but only {2} entries in ProgressFeedbackSpecific.toggles; the rest are not shown",
               DataPlace(*this), targets.size(), toggles.size());
  for (size_t i = 0; i < shown; ++i) {
    TargetToggle* entry = toggles[i].Get();
    City::SimpleBuildingBehaviour* building = targets[i];
    // A gap on either side uses up its index, so the buildings after it still pair with the toggle
    // at their own position.
    if (!entry || !building) continue;
    entry->Initialize(targetProgressTracker->GetTargetType(*building));
    targetToggleMap_.emplace_back(building, entry);
    entry->gameObject()->AddComponent<TargetHighlighter>()->Initialize(building);
  }
  // With no target the first entry stays, for any building.
  const size_t visible = std::max<size_t>(targets.size(), 1);
  for (size_t i = 0; i < toggles.size(); ++i)
    if (TargetToggle* entry = toggles[i].Get()) entry->gameObject()->SetActive(i < visible);
}

// Compares addresses, not contents. A building without an entry gives null, which
// OnTargetDestroyed ignores.
TargetToggle* ProgressFeedbackSpecific::EntryOf(const City::BuildingFootprint& building) const {
  for (const auto& [b, entry] : targetToggleMap_)
    if (b == &building) return entry.Get();
  return nullptr;
}

void ProgressFeedbackSpecific::OnTargetDestroyed(City::BuildingFootprint& building, Result result) {
  if (TargetToggle* entry = EntryOf(building)) entry->Set(result);
}

// The damage type and number play no part: the event passes the first entry, which is the one left
// visible when there are no targets.
void ProgressFeedbackSpecific::OnDestructionTargetReached(DamageType, int) {
  if (!toggles.empty())
    if (TargetToggle* first = toggles.front().Get()) first->Set(Result::Pass);
}

void ProgressFeedbackSpecific::OnValidate() {
  BindableBehaviour::OnValidate();
  ProgressPanel::Check(*this, "ProgressFeedbackSpecific",
                       {{static_cast<bool>(targetObjectiveManager), "targetObjectiveManager"},
                        {static_cast<bool>(targetProgressTracker), "targetProgressTracker"},
                        {static_cast<bool>(destructionProgressTracker), "destructionProgressTracker"},
                        {!toggles.empty(), "toggles"}});
  // The check above sees just an empty list, so missing elements are reported here by index.
  for (size_t i = 0; i < toggles.size(); ++i)
    if (!toggles[i]) Log::Error("{0}: ProgressFeedbackSpecific.toggles[{1}] is missing", DataPlace(*this), i);
}

void ProgressFeedbackSpecific::DescribeType(Reflect::TypeBuilder<ProgressFeedbackSpecific>& t) {
  t.Base<BindableBehaviour>();
  t.Field("effectManager", &ProgressFeedbackSpecific::effectManager);
  t.Field("targetProgressTracker", &ProgressFeedbackSpecific::targetProgressTracker);
  t.Field("destructionProgressTracker", &ProgressFeedbackSpecific::destructionProgressTracker);
  t.Field("targetObjectiveManager", &ProgressFeedbackSpecific::targetObjectiveManager);
  t.Field("toggles", &ProgressFeedbackSpecific::toggles);
  t.Field("anyLabel", &ProgressFeedbackSpecific::anyLabel);
  t.Field("initialized", &ProgressFeedbackSpecific::initialized);
  t.Method("OnInitializedChanged", &ProgressFeedbackSpecific::OnInitializedChanged, Reflect::Access::Private);
}

REGISTER_TYPE(ProgressFeedbackSpecific)

// --- Task entry ---

namespace {
bool ChecklistIsDestroyCount(Task::Directive d) {
  return d == Task::Directive::DestroyMoreThan || d == Task::Directive::DestroyLessThan;
}
// Whether the entry's counter refreshes while the task waits.
bool ChecklistCounts(const Task& task) {
  switch (task.directive) {
    case Task::Directive::Target:
    case Task::Directive::EliminateObstacles: return task.count >= 2;
    // A count of one needs no number beside its checkmark. Protect also needs a threshold, because
    // Count prints it as the right-hand number.
    case Task::Directive::Protect: return task.count >= 2 && task.threshold > 0;
    case Task::Directive::DestroyMoreThan:
    case Task::Directive::DestroyLessThan: return true;
    default: return false;
  }
}
}  // namespace

void TaskToggle::Initialize(Task& task, Component* owner) {
  // Must come before task_ is replaced, because StopListening removes the token from whichever
  // task the pointer names.
  StopListening();
  task_ = &task;
  owner_ = owner;
  // Records that an owner was given at all, apart from whether owner_ still leads to one.
  owned_ = owner != nullptr;
  // A hidden entry is left to OnEnable, which listens once it is shown.
  if (isActiveAndEnabled()) Listen();
  Icons();
  switch (task.directive) {
    case Task::Directive::Target:
    case Task::Directive::EliminateObstacles:
      // For a single item the labels keep the text they have. With progress 0 and count 3 the
      // entry starts as "0/3".
      if (task.count >= 2) {
        ChecklistSetText(currentValueLabel, "");
        ChecklistSetText(targetValueLabel, Format("{0}/{1}", task.progress, task.count));
      }
      break;
    case Task::Directive::Protect:
      // A first text only: when the task has a threshold, Count replaces it with the number left
      // over the threshold; otherwise the plain count stays.
      if (task.count >= 2) {
        ChecklistSetText(currentValueLabel, "");
        ChecklistSetText(targetValueLabel, Format("{0}", task.count));
      }
      break;
    case Task::Directive::DestroyMoreThan:
    case Task::Directive::DestroyLessThan:
      // The limit, such as "≥20", is written once to the target label, while Count refreshes the
      // current value beside it.
      ChecklistSetText(currentValueLabel, "0");
      ChecklistSetText(targetValueLabel,
                       Format("{0}{1}", task.directive == Task::Directive::DestroyMoreThan ? "≥" : "≤", task.count));
      break;
    default: break;
  }
  // A task that is already decided may raise no further change, so its mark is shown directly.
  // StartCounter does nothing for a hidden entry or a task without a running number.
  if (task.state.Value() != Result::Wait)
    OnTaskStateChanged(task.state.Value());
  else
    StartCounter();
}

// Makes one copy of the template image per damage flag and then removes the template. Its handle
// is cleared at the end, so a second call returns at once instead of adding the icons again.
void TaskToggle::Icons() {
  Image* icon = elementTemplate.Get();
  if (!icon || !task_) return;
  const DamageType damage = task_->damageType;
  const Task::Directive d = task_->directive;
  // These tasks have no particular damage to picture, so the template itself serves as the icon
  // and is not copied or destroyed.
  if (damage == kChecklistAnyDamage || d == Task::Directive::Custom ||
      (d == Task::Directive::DestroyMoreThan && damage == DamageType::None)) {
    icon->gameObject()->SetActive(true);
    return;
  }
  const EffectManager::DamageSpriteType kind = d == Task::Directive::EliminateObstacles
                                                   ? EffectManager::DamageSpriteType::Obstacle
                                                   : EffectManager::DamageSpriteType::Damage;
  GameObject* parent = instanceParent.Get();
  for (DamageType flag : CollectionExtensions::GetFlags(damage)) {
    // None gets an icon when it is the whole value, but not beside real flags.
    if (flag == DamageType::None && damage != DamageType::None) continue;
    // Without an instance parent the copies go next to the template, under its own parent.
    GameObject* made = Instantiate(*icon->gameObject(), parent ? &parent->transform() : icon->transform().parent());
    Image* image = made->GetComponent<Image>();
    ChecklistScale(image, kChecklistIconScale);
    SpriteRef sprite;
    if (image && effectManager && effectManager->TryGetSprite(flag, sprite, kind)) image->sprite = sprite;
    made->SetActive(true);
  }
  // Waits until after the loop, since each copy is made from this object.
  Destroy(icon->gameObject());
  elementTemplate = nullptr;
}

void TaskToggle::StartCounter() {
  // Initialize and OnEnable can both lead here, so the old routine is stopped first and an entry
  // never runs two counters.
  StopRoutine(counter_);
  counter_ = {};
  if (TaskAlive() && ChecklistCounts(*task_) && isActiveAndEnabled()) counter_ = StartRoutine(CounterSequence());
}

void TaskToggle::Count() {
  if (!TaskAlive()) return;
  const Task& task = *task_;
  switch (task.directive) {
    case Task::Directive::Target:
    case Task::Directive::EliminateObstacles:
      ChecklistSetText(targetValueLabel, Format("{0}/{1}", task.progress, task.count));
      break;
    case Task::Directive::Protect:
      // The left number falls as progress rises: count 5, progress 2 and threshold 3 give "3/3",
      // and one more step gives "2/3".
      ChecklistSetText(targetValueLabel, Format("{0}/{1}", task.count - task.progress, task.threshold));
      break;
    case Task::Directive::DestroyMoreThan:
    case Task::Directive::DestroyLessThan:
      // The limit is handed to GetCount along with the damage type; without a tracker the entry
      // shows 0.
      ChecklistSetText(
          currentValueLabel,
          Format("{0}",
                 destructionProgressTracker ? destructionProgressTracker->GetCount(task.damageType, task.count) : 0));
      break;
    default: break;
  }
}

// The toggle, when there is one, ends the loop, as Mark switches it on for Pass and Fail alike;
// without it the task's state is read. TaskAlive is asked first in each round because the owner
// may disappear during the wait.
Routine TaskToggle::CounterSequence() {
  // Until the task is decided.
  while (TaskAlive() && !(toggle ? toggle->isOn() : task_->state.Value() != Result::Wait)) {
    Count();
    co_await WaitForSeconds(updateTime);
  }
}

void TaskToggle::OnTaskStateChanged(Result result) {
  ChecklistSetText(currentValueLabel, "");
  // The destroy limits stay readable beside the mark; other tasks lose both texts. The counter
  // need not be stopped here, since CounterSequence tests for a decided task before it writes
  // again.
  if (!TaskAlive() || !ChecklistIsDestroyCount(task_->directive)) ChecklistSetText(targetValueLabel, "");
  Checklist::Mark(result, checkmarkImage.Get(), passSprite, failSprite, toggle.Get(), bindableTween.Get());
}

// On either kind of win the task's state is read and shown once more; other endings leave the
// entry as it stands.
void TaskToggle::OnGameOver(GameEndType type) {
  if (TaskAlive() && (type == GameEndType::Win || type == GameEndType::WinComplete))
    OnTaskStateChanged(task_->state.Value());
}

void TaskToggle::Listen() {
  // Only one token is kept, so a second subscription would leave the first impossible to remove.
  // The flag prevents that when Initialize and OnEnable both call this.
  if (listening_ || !TaskAlive()) return;
  stateToken_ = task_->state.OnValueChanged.Add(this, &TaskToggle::OnTaskStateChanged);
  listening_ = true;
}

void TaskToggle::StopListening() {
  // Once the owner is gone the task may be gone with it, so its event is left untouched and just
  // the flag is cleared.
  if (listening_ && TaskAlive()) task_->state.OnValueChanged.Remove(stateToken_);
  listening_ = false;
}

void TaskToggle::OnEnable() {
  // Subscribed before the task is looked at: a freshly made entry is enabled before Initialize
  // gives it a task, and Initialize does not subscribe to this event.
  GlobalEventAggregator::GetEvent<GameOverEvent>().Subscribe({this, &TaskToggle::OnGameOver});
  if (!TaskAlive()) return;
  // What happened while hidden is shown again, and the counter goes on.
  Listen();
  if (task_->state.Value() != Result::Wait)
    OnTaskStateChanged(task_->state.Value());
  else
    StartCounter();
}

void TaskToggle::OnDisable() {
  GlobalEventAggregator::GetEvent<GameOverEvent>().Unsubscribe({this, &TaskToggle::OnGameOver});
  StopListening();
  // Clearing the handle as well leaves nothing stale for StartCounter to stop when the entry is
  // shown again.
  StopRoutine(counter_);
  counter_ = {};
}

void TaskToggle::OnValidate() {
  ProgressPanel::Check(*this, "TaskToggle",
                       {{static_cast<bool>(toggle), "toggle"},
                        {static_cast<bool>(elementTemplate), "elementTemplate"},
                        {static_cast<bool>(checkmarkImage), "checkmarkImage"},
                        {static_cast<bool>(currentValueLabel), "currentValueLabel"},
                        {static_cast<bool>(targetValueLabel), "targetValueLabel"},
                        {static_cast<bool>(passSprite), "passSprite"},
                        {static_cast<bool>(failSprite), "failSprite"}});
}

void TaskToggle::DescribeType(Reflect::TypeBuilder<TaskToggle>& t) {
  t.Base<Component>();
  t.Field("destructionProgressTracker", &TaskToggle::destructionProgressTracker);
  t.Field("effectManager", &TaskToggle::effectManager);
  t.Field("toggle", &TaskToggle::toggle);
  t.Field("bindableTween", &TaskToggle::bindableTween);
  t.Field("elementTemplate", &TaskToggle::elementTemplate);
  t.Field("checkmarkImage", &TaskToggle::checkmarkImage);
  t.Field("currentValueLabel", &TaskToggle::currentValueLabel);
  t.Field("targetValueLabel", &TaskToggle::targetValueLabel);
  t.Field("instanceParent", &TaskToggle::instanceParent);
  t.Field("passSprite", &TaskToggle::passSprite);
  t.Field("failSprite", &TaskToggle::failSprite);
  t.Field("updateTime", &TaskToggle::updateTime);
}

REGISTER_TYPE(TaskToggle)

// --- Task checklist ---

void ProgressFeedbackCustom::OnInitializedChanged(bool value) {
  Handle<ObjectiveManager> objective(objectiveManager.Get());
  // A flag of its own marks the list as built, so this holds even when no task yields an entry.
  if (!ProgressPanel::Select(*this, objective) || !value || built_) return;
  const GameObject* entryTemplate = toggleTemplate.Get();
  // Returns before the flag is set, so a later true can still build the list once a template is
  // there.
  if (!entryTemplate) return;
  built_ = true;
  GameObject* parent = instanceParent.Get();
  // Taken by reference because each entry keeps the address of its task; the objective's tasks
  // must stay in place for as long as entries use them.
  for (Task& task : objectiveManager->Tasks()) {
    // Compares the enumerator's number, so reordering Task::Directive changes which tasks need
    // instructions to be listed.
    if (static_cast<int>(task.directive) > 9 && task.customInstructions.empty()) continue;
    GameObject* made = Instantiate(*entryTemplate, parent ? &parent->transform() : &transform());
    // Clears any offset or rotation the copy has taken over from the template.
    made->transform().SetLocalPositionAndRotation(Vector3::zero(), Quaternion::identity());
    // Activated before Initialize, which listens and starts the counter just for an active entry.
    // The OnEnable this sets off finds no task yet and returns early.
    made->SetActive(true);
    TaskToggle* entry = made->GetComponent<TaskToggle>();
    if (!entry) continue;
    entry->Initialize(task, objectiveManager.Get());
    entries_.emplace_back(entry);
    // Tasks about particular buildings get one highlighter per building, all on the same entry
    // object: three buildings mean three components.
    if (task.directive == Task::Directive::Target || task.directive == Task::Directive::Protect ||
        task.directive == Task::Directive::EliminateObstacles)
      for (City::SimpleBuildingBehaviour* building : objectiveManager->GetTargetBuildings(task))
        made->AddComponent<TargetHighlighter>()->Initialize(building);
  }
  // The set-piece button comes after the entries.
  OnSetpieceDisasterChanged(setpieceDisaster.Value());
}

void ProgressFeedbackCustom::OnSetpieceDisasterChanged(DisasterType type) {
  SetpieceDisasterButton* button = setpieceDisasterButton.Get();
  const CustomObjectiveManager* objective = objectiveManager.Get();
  // Another objective's level leaves the button as it is.
  if (!button || !objective || !objective->gameObject()->activeInHierarchy()) return;
  button->SetDisasterType(type);
  // Moves the button behind the siblings present now, which is why OnInitializedChanged calls this
  // method again after adding the entries.
  button->transform().SetAsLastSibling();
  // Follows SetDisasterType, so the button does not appear with the previous disaster still on it.
  button->gameObject()->SetActive(Helpers::IsSetpiece(type));
}

void ProgressFeedbackCustom::OnValidate() {
  BindableBehaviour::OnValidate();
  bool hasEntry = false;
  // A template without a TaskToggle is reported like a missing one, since its copies could not be
  // given a task.
  if (const GameObject* t = toggleTemplate.Get()) hasEntry = t->GetComponent<TaskToggle>() != nullptr;
  ProgressPanel::Check(*this, "ProgressFeedbackCustom",
                       {{static_cast<bool>(objectiveManager), "objectiveManager"},
                        {hasEntry, "toggleTemplate"},
                        {static_cast<bool>(instanceParent), "instanceParent"}});
}

void ProgressFeedbackCustom::DescribeType(Reflect::TypeBuilder<ProgressFeedbackCustom>& t) {
  t.Base<BindableBehaviour>();
  t.Field("toggleTemplate", &ProgressFeedbackCustom::toggleTemplate);
  t.Field("effectManager", &ProgressFeedbackCustom::effectManager);
  t.Field("objectiveManager", &ProgressFeedbackCustom::objectiveManager);
  t.Field("instanceParent", &ProgressFeedbackCustom::instanceParent);
  t.Field("setpieceDisasterButton", &ProgressFeedbackCustom::setpieceDisasterButton);
  t.Field("initialized", &ProgressFeedbackCustom::initialized);
  t.Field("setpieceDisaster", &ProgressFeedbackCustom::setpieceDisaster);
  t.Method("OnInitializedChanged", &ProgressFeedbackCustom::OnInitializedChanged, Reflect::Access::Private);
  t.Method("OnSetpieceDisasterChanged", &ProgressFeedbackCustom::OnSetpieceDisasterChanged, Reflect::Access::Private);
}

REGISTER_TYPE(ProgressFeedbackCustom)
