/*
 * Feeds the progress displays of growth, arcade and sandbox levels, and a counter that tweens its
 * number. The three panels share one rule: when `initialized` changes, a panel whose objective
 * manager is missing or inactive turns its own object off. The growth panel reacts to new tile
 * statistics, the arcade panel polls the city generator in a routine and drives bar, alarm and
 * flash from it, and the sandbox panel only sets up its buttons. Arcade popups share a single
 * dismissal routine, so a new popup replaces the timer of the one before.
 */
#include "screens/hud/ProgressPanels.h"

#include <algorithm>
#include <cmath>

#include "disasters/kinds/DataPlace.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/Graphic.h"
#include "foundation/persistence/SaveState.h"
#include "foundation/rules/Helpers.h"
#include "foundation/util/Localization.h"
#include "play/objectives/GrowthProgressTracker.h"
#include "play/objectives/ObjectiveManager.h"
#include "play/state/GameState.h"
#include "screens/hud/ProgressBuildingView.h"
#include "screens/hud/SetpieceDisasterButton.h"
#include "toolkit/behaviours/AudioBehaviours.h"
#include "toolkit/tween/TextTweens.h"
#include "toolkit/tween/UiTweens.h"
#include "toolkit/ui/Popups.h"
#include "world/generation/CityGenerator.h"

// Decides by the objective manager's active state in the hierarchy, so a manager under an inactive
// parent counts as not chosen. On false the panel is already switched off and the caller should
// stop.
bool ProgressPanel::Select(Component& panel, const Handle<ObjectiveManager>& objective) {
  const ObjectiveManager* o = objective.Get();
  if (o && o->gameObject()->activeInHierarchy()) return true;
  panel.gameObject()->SetActive(false);
  return false;
}

// Reports every absent field rather than stopping at the first, and only logs; the panels still
// have to test their handles when they use them.
void ProgressPanel::Check(const Component& panel, const char* type, std::initializer_list<Required> fields) {
  for (const Required& r : fields)
    if (!r.present) Log::Error("{0}: {1}.{2} is missing", DataPlace(panel), type, r.field);
}

// --- Counter ---

void CounterView::OnCountChanged(int value) {
  // The displayed number is animated to the new count instead of being replaced at once.
  if (TweenTextValue* tween = tweenTextValue.Get()) tween->TweenTo(value, true, TweenBase::Direction::Forward);
}

void CounterView::OnValidate() {
  BindableBehaviour::OnValidate();
  ProgressPanel::Check(*this, "CounterView", {{static_cast<bool>(tweenTextValue), "tweenTextValue"}});
}

void CounterView::DescribeType(Reflect::TypeBuilder<CounterView>& t) {
  t.Base<BindableBehaviour>();
  t.Field("tweenTextValue", &CounterView::tweenTextValue);
  t.Field("count", &CounterView::count);
  t.Method("OnCountChanged", &CounterView::OnCountChanged, Reflect::Access::Private);
}

REGISTER_TYPE(CounterView)

// --- Growth ---

float ProgressFeedbackGeneral::Ratio(int tiles, int total, float maxValue) {
  // Without tiles or a positive maximum there is nothing to divide by, and a NaN maximum fails the
  // same test. With 30 of 200 tiles and a maximum of 50, the share is 15 percent and the ratio
  // 0.3.
  if (total <= 0 || !(maxValue > 0.0f)) return 0.0f;
  return static_cast<float>(tiles) / static_cast<float>(total) * 100.0f / maxValue;
}

void ProgressFeedbackGeneral::OnInitializedChanged(bool value) {
  // Select comes first so that a panel of another kind of level hides itself even when the value
  // is false.
  if (!ProgressPanel::Select(*this, objectiveManager) || !value) return;
  const float maxPercentage = growthProgressTracker ? growthProgressTracker->maxPercentage : 0.0f;
  // The tracker's fraction becomes a percentage to match Ratio, which works in percent: 0.5
  // becomes 50. Both bars share this limit, so they stay comparable.
  maxBuildingValue = maxConstructionValue = maxPercentage * 100.0f;
  // Statistics that arrived before initialization were dropped by the handler's guard, so the
  // current value is applied here, after the limits it depends on.
  OnTileStatisticsChanged(tileStatistics.Value());
  if (GameObject* indicator = lowerIndicator.Get()) {
    // Select returned true, so the manager is known to exist here.
    const DetailedObjectiveType kind = objectiveManager->DetailedObjective();
    indicator->SetActive(kind == DetailedObjectiveType::General || kind == DetailedObjectiveType::LaunchMegastructure);
  }
}

void ProgressFeedbackGeneral::OnTileStatisticsChanged(TileStatistics statistics) {
  if (!initialized.Value() || !progressBuildingView) return;
  const int total = growthProgressTracker ? growthProgressTracker->TotalTileCount() : 0;
  // With 200 tiles in all, 20 finished, 10 under construction and a maximum of 50, the bars get
  // 0.2 and 0.3.
  progressBuildingView->Set(Ratio(statistics.buildingCompletedTiles, total, maxBuildingValue),
                            Ratio(statistics.buildingUnderConstructionTiles + statistics.buildingCompletedTiles, total,
                                  maxConstructionValue));
}

void ProgressFeedbackGeneral::OnValidate() {
  BindableBehaviour::OnValidate();
  ProgressPanel::Check(*this, "ProgressFeedbackGeneral",
                       {{static_cast<bool>(objectiveManager), "objectiveManager"},
                        {static_cast<bool>(growthProgressTracker), "growthProgressTracker"},
                        {static_cast<bool>(progressBuildingView), "progressBuildingView"}});
}

void ProgressFeedbackGeneral::DescribeType(Reflect::TypeBuilder<ProgressFeedbackGeneral>& t) {
  t.Base<BindableBehaviour>();
  t.Field("objectiveManager", &ProgressFeedbackGeneral::objectiveManager);
  t.Field("growthProgressTracker", &ProgressFeedbackGeneral::growthProgressTracker);
  t.Field("progressBuildingView", &ProgressFeedbackGeneral::progressBuildingView);
  t.Field("lowerIndicator", &ProgressFeedbackGeneral::lowerIndicator);
  t.Field("tileStatistics", &ProgressFeedbackGeneral::tileStatistics);
  t.Field("initialized", &ProgressFeedbackGeneral::initialized);
  t.Field("maxBuildingValue", &ProgressFeedbackGeneral::maxBuildingValue);
  t.Field("maxConstructionValue", &ProgressFeedbackGeneral::maxConstructionValue);
  t.Method("OnInitializedChanged", &ProgressFeedbackGeneral::OnInitializedChanged, Reflect::Access::Private);
  t.Method("OnTileStatisticsChanged", &ProgressFeedbackGeneral::OnTileStatisticsChanged, Reflect::Access::Private);
}

REGISTER_TYPE(ProgressFeedbackGeneral)

// --- Arcade ---

float ProgressFeedbackArcade::Progress(float now, float start) {
  // A start that is zero, negative or not a number gives no progress, as does an unknown current
  // count.
  if (!(start > 0.0f) || std::isnan(now)) return 0.0f;
  const float ratio = now / start;
  // Progress is the used-up share of the starting count: 10 left of 40 gives 0.75. A count above
  // the start stays at 0, and a negative one counts as complete.
  return ratio < 0.0f ? 1.0f : 1.0f - std::min(ratio, 1.0f);
}

float ProgressFeedbackArcade::AlarmVolume(float p, float r, float maxVolume) {
  // Rescales progress from the range r to 1 onto 0 to 1; an r of exactly 1 would divide by zero,
  // so it gives silence.
  const float s = r == 1.0f ? 0.0f : std::clamp((p - r) / (1.0f - r), 0.0f, 1.0f);
  // The small exponent makes the alarm loud soon after the threshold. With r at 0.8 and p at 0.82,
  // s is 0.1 and the volume is already about 0.79 of the maximum.
  return maxVolume * std::pow(s, 0.1f);
}

void ProgressFeedbackArcade::OnEnable() {
  // Handlers that run inside the base call see this flag and show no popup, so values the level
  // already has are not announced as new.
  enabling_ = true;
  BindableBehaviour::OnEnable();
  enabling_ = false;
}

void ProgressFeedbackArcade::OnDisable() {
  // The handle is cleared as well, so the next OnInitializedChanged finds no running routine and
  // starts a new one.
  StopRoutine(update_);
  update_ = {};
  // A running dismissal means a popup is still due to be hidden; once its routine is stopped
  // nothing else would hide it, so it is done here.
  if (dismissal_.IsRunning()) {
    StopRoutine(dismissal_);
    if (PopupNotificationView* popup = popupNotificationView.Get()) popup->Hide();
  }
  dismissal_ = {};
  BindableBehaviour::OnDisable();
}

// Same test as ProgressPanel::Select but without switching anything off, so event handlers can ask
// it at any time.
bool ProgressFeedbackArcade::ServesLevel() const {
  const ObjectiveManager* o = objectiveManager.Get();
  return o && o->gameObject()->activeInHierarchy();
}

void ProgressFeedbackArcade::OnInitializedChanged(bool value) {
  if (!ServesLevel()) {
    // The counter is on an object of its own, so it has to be hidden separately from this panel.
    if (CounterView* counter = counterView.Get()) counter->gameObject()->SetActive(false);
    gameObject()->SetActive(false);
    return;
  }
  // While the alarm plays, Step keeps changing its volume, so the source's volume is taken as the
  // maximum only when it is silent.
  if (AudioSource* warning = warningAudio.Get())
    maxAlarmVolume = warning->isPlaying() ? maxAlarmVolume : warning->volume();
  if (CounterView* counter = counterView.Get()) counter->gameObject()->SetActive(true);
  if (SetpieceDisasterButton* button = setpieceDisasterButton.Get(); button && gameState)
    button->SetDisasterType(gameState->setpieceDisaster.Value());
  // The running check keeps repeated notifications from starting a second polling loop.
  if (value && !update_.IsRunning()) update_ = StartRoutine(UpdateSequence());
}

void ProgressFeedbackArcade::Step(float start) {
  // Fewer scheduled buildings than at the start means more progress, so a missing generator, read
  // as 0, counts as full progress when the start is positive.
  const float now = cityGenerator ? static_cast<float>(cityGenerator->ScheduledBuildingCount()) : 0.0f;
  const float p = Progress(now, start);
  if (progressBuilding) progressBuilding->Set(p, 0.0f);
  AudioSource* warning = warningAudio.Get();
  TweenGraphicColor* flash = warningTween.Get();
  const bool ended = gameState && gameState->IsGameEnded();
  // The threshold itself does not raise the alarm, only values above it. An ended game takes the
  // path below, which silences everything.
  if (!ended && p > imminentDefeatWarningRatio) {
    if (warning) {
      // The volume is set before playback starts and again at each step, so the sound follows the
      // progress while it plays.
      warning->SetVolume(AlarmVolume(p, imminentDefeatWarningRatio, maxAlarmVolume));
      if (!warning->isPlaying()) warning->Play();
    }
    // Started only when idle, as playing it at every step would restart the cycle. Looping is
    // switched on again each time because the calm path below turns it off.
    if (flash && flash->state == TweenBase::State::Disabled) {
      flash->loop = true;
      flash->Play(true, TweenBase::Direction::Forward);
    }
    return;
  }
  if (warning && warning->isPlaying()) warning->Stop();
  // The flash ends after the cycle it is in.
  if (flash && flash->state != TweenBase::State::Disabled && flash->loop) flash->loop = false;
}

Routine ProgressFeedbackArcade::UpdateSequence() {
  // Read once per run of the routine, as the fixed baseline that each step measures against.
  const float start = cityGenerator ? static_cast<float>(cityGenerator->ScheduledBuildingCount()) : 0.0f;
  // The condition is checked after each wait, so the loop ends by itself once the panel is
  // inactive or disabled.
  while (isActiveAndEnabled()) {
    Step(start);
    co_await WaitForSeconds(updateTime);
  }
}

void ProgressFeedbackArcade::ShowPopup(const std::string& key, float delay) {
  // The key completes a localization path, so "DefenseLevelUp" is looked up as
  // "Gameplay/Popup/DefenseLevelUp".
  if (PopupNotificationView* popup = popupNotificationView.Get())
    popup->Show(Localization::Get("Gameplay/Popup/{0}", key), delay);
  // Without this, the timer of an earlier popup would hide the new one too soon.
  StopRoutine(dismissal_);
  dismissal_ = StartRoutine(DismissSequence());
}

Routine ProgressFeedbackArcade::DismissSequence() {
  // The duration counts from the ShowPopup call, so a popup's delay does not extend it.
  co_await WaitForSeconds(popupDuration);
  if (PopupNotificationView* popup = popupNotificationView.Get()) popup->Hide();
}

void ProgressFeedbackArcade::OnDefenseLevelChanged(int value) {
  // Only the arcade raises the city's defenses as it goes; a story level
  // that starts above 0 is no level-up.
  if (enabling_ || !ServesLevel() || value <= 0) return;
  if (PlayOnDelay* audio = levelUpAudio.Get()) audio->Play();
  ShowPopup("DefenseLevelUp", 0.0f);
}

void ProgressFeedbackArcade::OnMaxStrikeCountChanged(int) {
  // Waiting for `initialized` keeps values assigned while the level is being set up from being
  // announced as unlocks.
  if (!enabling_ && initialized.Value()) ShowPopup("UnlockedStrike", powerupPopupDelay);
}

void ProgressFeedbackArcade::OnMassPlantTreesChanged(bool value) {
  // Only switching the ability on is news; switching it off shows nothing.
  if (!enabling_ && initialized.Value() && value) ShowPopup("UnlockedTrees", powerupPopupDelay);
}

void ProgressFeedbackArcade::OnAvailableDisastersChanged(AvailableDisasters value) {
  // The value is a set of flags, so the wind bit is masked out and the others may have any state.
  if (!enabling_ && initialized.Value() && (value & AvailableDisasters::Wind) != AvailableDisasters::None)
    ShowPopup("UnlockedWind", powerupPopupDelay);
}

void ProgressFeedbackArcade::OnValidate() {
  BindableBehaviour::OnValidate();
  // The counter, button, flash and audio fields are left out of this list; the code that uses them
  // tests for null first.
  ProgressPanel::Check(*this, "ProgressFeedbackArcade",
                       {{static_cast<bool>(objectiveManager), "objectiveManager"},
                        {static_cast<bool>(gameState), "gameState"},
                        {static_cast<bool>(cityGenerator), "cityGenerator"},
                        {static_cast<bool>(progressBuilding), "progressBuilding"},
                        {static_cast<bool>(popupNotificationView), "popupNotificationView"}});
}

void ProgressFeedbackArcade::DescribeType(Reflect::TypeBuilder<ProgressFeedbackArcade>& t) {
  t.Base<BindableBehaviour>();
  t.Field("gameState", &ProgressFeedbackArcade::gameState);
  t.Field("objectiveManager", &ProgressFeedbackArcade::objectiveManager);
  t.Field("cityGenerator", &ProgressFeedbackArcade::cityGenerator);
  t.Field("progressBuilding", &ProgressFeedbackArcade::progressBuilding);
  t.Field("counterView", &ProgressFeedbackArcade::counterView);
  t.Field("setpieceDisasterButton", &ProgressFeedbackArcade::setpieceDisasterButton);
  t.Field("popupNotificationView", &ProgressFeedbackArcade::popupNotificationView);
  t.Field("warningTween", &ProgressFeedbackArcade::warningTween);
  t.Field("levelUpAudio", &ProgressFeedbackArcade::levelUpAudio);
  t.Field("warningAudio", &ProgressFeedbackArcade::warningAudio);
  t.Field("updateTime", &ProgressFeedbackArcade::updateTime);
  t.Field("powerupPopupDelay", &ProgressFeedbackArcade::powerupPopupDelay);
  t.Field("popupDuration", &ProgressFeedbackArcade::popupDuration);
  t.Field("imminentDefeatWarningRatio", &ProgressFeedbackArcade::imminentDefeatWarningRatio);
  t.Field("defenseLevel", &ProgressFeedbackArcade::defenseLevel);
  t.Field("initialized", &ProgressFeedbackArcade::initialized);
  t.Field("maxStrikeCount", &ProgressFeedbackArcade::maxStrikeCount);
  t.Field("availableDisasters", &ProgressFeedbackArcade::availableDisasters);
  t.Field("massPlantTrees", &ProgressFeedbackArcade::massPlantTrees);
  t.Field("maxAlarmVolume", &ProgressFeedbackArcade::maxAlarmVolume);
  // The handler names follow the observable fields they answer, such as `defenseLevel` and
  // OnDefenseLevelChanged, so a field and its handler should be renamed together.
  t.Method("OnInitializedChanged", &ProgressFeedbackArcade::OnInitializedChanged, Reflect::Access::Private);
  t.Method("OnDefenseLevelChanged", &ProgressFeedbackArcade::OnDefenseLevelChanged, Reflect::Access::Private);
  t.Method("OnMaxStrikeCountChanged", &ProgressFeedbackArcade::OnMaxStrikeCountChanged, Reflect::Access::Private);
  t.Method("OnMassPlantTreesChanged", &ProgressFeedbackArcade::OnMassPlantTreesChanged, Reflect::Access::Private);
  t.Method("OnAvailableDisastersChanged", &ProgressFeedbackArcade::OnAvailableDisastersChanged,
           Reflect::Access::Private);
}

REGISTER_TYPE(ProgressFeedbackArcade)

// --- Sandbox ---

void ProgressFeedbackSandbox::OnInitializedChanged(bool) {
  // The value itself is ignored: the set-up runs on either one and can be repeated.
  if (!ProgressPanel::Select(*this, objectiveManager)) return;
  // The unlocked level is held within 1 to 5, so 0 becomes 1 and 9 becomes 5.
  const int level = std::clamp(SaveState::HighestLevelUnlocked(), 1, 5);
  for (const Handle<SetpieceDisasterButton>& handle : setpieceDisasterButtons) {
    SetpieceDisasterButton* button = handle.Get();
    if (!button) continue;
    // Passes the type configured on the button back through its setter, so each button keeps its
    // own disaster instead of taking one from the level.
    button->SetDisasterType(button->setpieceDisaster);
    button->category.SetValue(level);
    // Relies on the order of the enumeration: kinds up to Wind are kept without an upgrade, and
    // later ones need an upgrade level of at least 1. Moving an enumerator across Wind changes
    // which buttons can be hidden. Nothing here turns a hidden button on again.
    if (button->setpieceDisaster > DisasterType::Wind &&
        SaveState::GetUpgradeLevel(Helpers::GetUpgradeType(button->setpieceDisaster)) <= 0)
      button->gameObject()->SetActive(false);
  }
}

void ProgressFeedbackSandbox::DescribeType(Reflect::TypeBuilder<ProgressFeedbackSandbox>& t) {
  t.Base<BindableBehaviour>();
  t.Field("objectiveManager", &ProgressFeedbackSandbox::objectiveManager);
  t.Field("setpieceDisasterButtons", &ProgressFeedbackSandbox::setpieceDisasterButtons);
  t.Field("initialized", &ProgressFeedbackSandbox::initialized);
  t.Method("OnInitializedChanged", &ProgressFeedbackSandbox::OnInitializedChanged, Reflect::Access::Private);
}

REGISTER_TYPE(ProgressFeedbackSandbox)
