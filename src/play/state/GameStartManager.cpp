/*
 * The start routine waits for the tutorial trigger, then takes one of two paths: a short wait for
 * introductory and tutorial levels, or music, title card and a longer wait for the others. Both
 * paths end by hiding the title card, and all but the introductory level go on to the objective
 * card. The texts come from static functions that work from their arguments and the localization
 * tables, apart from the timing and the views. Modes without a title end the routine early, so
 * they get no objective card from it either.
 */
#include "play/state/GameStartManager.h"

#include "disasters/kinds/DataPlace.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/reflect/EnumInfo.h"
#include "foundation/events/DependencyLocator.h"
#include "foundation/persistence/SaveState.h"
#include "foundation/util/Localization.h"
#include "foundation/util/StringHelpers.h"
#include "play/objectives/CustomObjectiveManager.h"
#include "play/state/GameState.h"
#include "screens/records/TriggerTutorial.h"
#include "toolkit/activable/Activators.h"
#include "toolkit/ui/Popups.h"

namespace {

std::string GameStartHeading(std::string_view text) {
  return StringHelpers::Format(text, StringHelpers::FormattingOptions::NonBreakingSpace, StringCase::Upper);
}

// Neither no kind nor every kind: the task names its damage.
bool GameStartIsTyped(DamageType type) { return type != DamageType::None && static_cast<int>(type) != 31; }

// Turns one task into its localized sentence. Count tasks have a typed variant that also names the
// damage: a count of 5 with one specific damage type fills the "DestroyMoreThanTyped" text with 5
// and that name, while an untyped one passes just the 5.
std::string GameStartTaskText(const Task& task) {
  const std::string damage = Localization::Get("DamageType/{0}", Reflect::EnumName(task.damageType));
  const bool typed = GameStartIsTyped(task.damageType);
  switch (task.directive) {
    case Task::Directive::DestroyMoreThan:
      return typed ? Localization::GetFormatted("DetailedObjective/DestroyMoreThanTyped", task.count, damage)
                   : Localization::GetFormatted("DetailedObjective/DestroyMoreThan", task.count);
    case Task::Directive::DestroyLessThan:
      return typed ? Localization::GetFormatted("DetailedObjective/DestroyLessThanTyped", task.count, damage)
                   : Localization::GetFormatted("DetailedObjective/DestroyLessThan", task.count);
    case Task::Directive::Target:
      return Localization::Get(typed ? "DetailedObjective/TypedTarget" : "DetailedObjective/Target");
    case Task::Directive::Protect:
      // A threshold of zero or less selects the plain wording; a threshold of 3 selects the text
      // that states the 3.
      return task.threshold <= 0 ? Localization::Get("DetailedObjective/Protect")
                                 : Localization::GetFormatted("DetailedObjective/ProtectThreshold", task.threshold);
    case Task::Directive::EliminateObstacles:
      // The damage name is passed here whether or not the type counts as typed, as this directive
      // has a single wording.
      return Localization::GetFormatted("DetailedObjective/EliminateObstacles", damage);
    case Task::Directive::Custom: return Localization::Get(task.customInstructions);
    default: return {};
  }
}

}  // namespace

// The date is a parameter, so the caller decides what "today" is. An empty optional means no card
// at all, which differs from a card with empty lines.
std::optional<GameStartManager::TitleLines> GameStartManager::TitleFor(GameMode mode, ObjectiveType objective,
                                                                       MegastructureType megastructure,
                                                                       const std::string& cityName, int level,
                                                                       const DateTime& today) {
  TitleLines lines;
  switch (mode) {
    case GameMode::StoryMode:
      // A challenge names its megastructure instead of the day and city. Otherwise level 12 in
      // "New York" gives the "Day" text with 12 above "NEW YORK", after the heading format below.
      if (objective == ObjectiveType::Challenge) {
        lines = {Localization::Get("Gameplay/Popup/TitleTopAlt"),
                 Localization::Get("Megastructure/{0}", Reflect::EnumName(megastructure))};
      } else {
        lines = {Localization::GetFormatted("Day", level), cityName};
      }
      break;
    case GameMode::DailyChallengeMode:
      // A daily challenge without a city name shows the month and day in its place.
      lines = {Localization::Get("Gameplay/Popup/TitleTopDailyChallenge"),
               cityName.empty() ? today.ToMonthDayString() : cityName};
      break;
    case GameMode::ArcadeMode:
      lines = {Localization::Get("Gameplay/Popup/TitleTopArcade"),
               Localization::Get("Gameplay/Popup/TitleBottomArcade")};
      break;
    default: return std::nullopt;
  }
  return TitleLines{GameStartHeading(lines.top), GameStartHeading(lines.bottom)};
}

// A custom objective gives one popup per task, in task order; any other gives at most one. For
// example, a Target task, a Custom task with empty instructions and a Protect task make two
// popups. Tasks are ignored unless the objective is Custom.
std::vector<std::string> GameStartManager::ObjectiveTexts(DetailedObjectiveType objective,
                                                          const std::vector<Task>& tasks) {
  std::vector<std::string> texts;
  if (objective == DetailedObjectiveType::Undefined) return texts;
  if (objective == DetailedObjectiveType::Custom) {
    for (const Task& task : tasks) {
      // Empty instructions add nothing; an undefined directive an empty line.
      if (task.directive == Task::Directive::Custom && task.customInstructions.empty()) continue;
      texts.push_back(GameStartTaskText(task));
    }
    return texts;
  }
  // The key is built from the enumerator's name, so renaming an enumerator also changes the text
  // that is looked up.
  std::string text = Localization::Get("DetailedObjective/{0}", Reflect::EnumName(objective));
  if (!text.empty()) texts.push_back(std::move(text));
  return texts;
}

GameState* GameStartManager::State() const { return DependencyLocator::Resolve(gameState); }

void GameStartManager::Start() { StartRoutine(StartSequence()); }

// With the default delays the objective card follows 1.5 + 2.2 = 3.7 seconds after the trigger is
// ready, or 1 second after it on a tutorial level.
Routine GameStartManager::StartSequence() {
  Log::Info("{0}", DateTime::Now().ToShortTimeString());
  co_await WaitUntil([this] {
    // The handle is resolved again on each check, so a trigger that goes away during the wait ends
    // it rather than leaving a stale pointer.
    const ITriggerTutorial* trigger = triggerTutorial.Get();
    return !trigger || trigger->Initialized();
  });
  const ITriggerTutorial* trigger = triggerTutorial.Get();
  const bool introductory = SaveState::IsIntroductoryLevel();
  GameState* state = State();
  const GameMode mode = state ? state->gameMode : GameMode::Undefined;
  if (introductory || (trigger && trigger->HasTutorial())) {
    co_await WaitForSeconds(objectiveCardDelayOnTutorials);
  } else {
    // This comes before the title delay, so the music starts ahead of the card. Sandbox levels and
    // the tutorial path do not start it here.
    if (!(Application::isEditor() && disableAudioInEditor) && mode != GameMode::SandboxMode) {
      if (ActivateOnDelay* music = activateAudioSource.Get()) music->SetEnabled(true);
    }
    co_await WaitForSeconds(titleCardDelay);
    // Looked up again because the object may have gone during the wait, and the raw pointer from
    // before would not show that.
    state = State();
    if (!state) {
      Log::Error("{0}: GameStartManager.gameState is missing; no cards are shown", DataPlace(*this));
      co_return;
    }
    const std::optional<TitleLines> lines =
        TitleFor(mode, state->ActiveObjectiveType(), state->levelConfiguration.city.megastructure, state->CityName(),
                 SaveState::Level(), DateTime::Now());
    if (!lines) co_return;
    if (TitleCardView* card = titleCard.Get()) {
      // The texts are set before the card is activated, so it does not appear with old lines.
      card->Show(lines->top, lines->bottom);
      card->gameObject()->SetActive(true);
    } else {
      // A missing title card is only logged: the wait and the objective card still follow.
      Log::Error("{0}: GameStartManager.titleCard is missing", DataPlace(*this));
    }
    co_await WaitForSeconds(objectiveCardDelay);
  }
  // Both paths pass here, so a title card left active in the scene is hidden on tutorial levels
  // too.
  if (TitleCardView* card = titleCard.Get()) card->gameObject()->SetActive(false);
  if (!introductory) ShowObjectiveCard();
}

void GameStartManager::ShowObjectiveCard() {
  const GameState* state = State();
  const ObjectiveManager* objective = state ? state->objectiveManager.Get() : nullptr;
  // No state or no objective manager means there is nothing to state, so the call ends without an
  // error.
  if (!objective) return;
  static const std::vector<Task> kNoTasks;
  // Just the custom manager has tasks to list. Any other supplies the empty list, so a Custom
  // objective without that manager yields no popups.
  const auto* custom = dynamic_cast<const CustomObjectiveManager*>(objective);
  const std::vector<std::string> texts =
      ObjectiveTexts(objective->DetailedObjective(), custom ? custom->Tasks() : kNoTasks);
  // Checked before the view, so a missing view is reported only when there was something to show.
  if (texts.empty()) return;
  PopupSequenceView* view = popupSequenceView.Get();
  if (!view) {
    Log::Error("{0}: GameStartManager.popupSequenceView is missing; the objective card is not shown", DataPlace(*this));
    return;
  }
  view->Show(texts, 1.0f, 0.0f);
}

void GameStartManager::DescribeType(Reflect::TypeBuilder<GameStartManager>& t) {
  t.Base<Component>();
  t.Field("gameState", &GameStartManager::gameState);
  t.Field("triggerTutorial", &GameStartManager::triggerTutorial);
  t.Field("titleCard", &GameStartManager::titleCard);
  t.Field("popupSequenceView", &GameStartManager::popupSequenceView);
  t.Field("activateAudioSource", &GameStartManager::activateAudioSource);
  t.Field("titleCardDelay", &GameStartManager::titleCardDelay);
  t.Field("objectiveCardDelay", &GameStartManager::objectiveCardDelay);
  t.Field("objectiveCardDelayOnTutorials", &GameStartManager::objectiveCardDelayOnTutorials);
  t.Field("disableAudioInEditor", &GameStartManager::disableAudioInEditor);
  // Registered so that the card can also be requested by name through reflection, apart from the
  // start routine.
  t.Method("ShowObjectiveCard", &GameStartManager::ShowObjectiveCard);
}

REGISTER_TYPE(GameStartManager)
