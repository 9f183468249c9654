#pragma once
// The HUD's objective progress panels. Each serves one objective and, once
// the level is set up (`initialized`), hides itself when that objective is
// not the level's, so only the level's own panel stays. The growth panel
// draws the city's coverage on the progress building (a full bar is the
// growth tracker's maximum coverage); the arcade panel draws how much of
// the growth schedule is gone, sounds and flashes a warning near the end,
// and announces the power-ups; the sandbox panel arms the set-piece
// buttons at the player's highest level.
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "foundation/binding/BindableBehaviour.h"
#include "foundation/binding/Observables.h"
#include "foundation/rules/Enumerations.h"
#include "world/terrain/ObservableTileStatistics.h"

class AudioSource;
class GameState;
class GrowthProgressTracker;
class ObjectiveManager;
class PlayOnDelay;
class PopupNotificationView;
class ProgressBuildingView;
class SetpieceDisasterButton;
class TweenGraphicColor;
class TweenTextValue;
namespace City {
class CityGenerator;
}

namespace ProgressPanel {
// The panel selection every panel does first: a panel whose objective is
// not active in the scene hides itself (false).
bool Select(Component& panel, const Handle<ObjectiveManager>& objective);
// The first reference of `fields` that is missing is logged as an error
// naming the object and the field.
struct Required {
  bool present;
  const char* field;
};
void Check(const Component& panel, const char* type, std::initializer_list<Required> fields);
}  // namespace ProgressPanel

// A number counted up or down to the bound count.
class CounterView : public BindableBehaviour {
 public:
  Handle<TweenTextValue> tweenTextValue;
  Int count{0};

  static void DescribeType(Reflect::TypeBuilder<CounterView>& t);

 protected:
  void OnValidate() override;

 private:
  void OnCountChanged(int value);
};

class ProgressFeedbackGeneral : public BindableBehaviour {
 public:
  Handle<ObjectiveManager> objectiveManager;
  Handle<GrowthProgressTracker> growthProgressTracker;
  Handle<ProgressBuildingView> progressBuildingView;
  Handle<GameObject> lowerIndicator;
  ObservableTileStatistics tileStatistics{TileStatistics{}};
  Bool initialized{false};
  float maxBuildingValue = 0.0f;      // percent of the map
  float maxConstructionValue = 0.0f;  // percent of the map

  // (tiles / total x 100) / maxValue; 0 without tiles or a maximum.
  static float Ratio(int tiles, int total, float maxValue);

  static void DescribeType(Reflect::TypeBuilder<ProgressFeedbackGeneral>& t);

 protected:
  void OnValidate() override;

 private:
  void OnInitializedChanged(bool value);
  void OnTileStatisticsChanged(TileStatistics statistics);
};

class ProgressFeedbackArcade : public BindableBehaviour {
 public:
  Handle<GameState> gameState;
  Handle<ObjectiveManager> objectiveManager;
  Handle<City::CityGenerator> cityGenerator;
  Handle<ProgressBuildingView> progressBuilding;
  Handle<CounterView> counterView;
  Handle<SetpieceDisasterButton> setpieceDisasterButton;
  Handle<PopupNotificationView> popupNotificationView;
  Handle<TweenGraphicColor> warningTween;
  Handle<PlayOnDelay> levelUpAudio;
  Handle<AudioSource> warningAudio;
  float updateTime = 0.5f;
  float powerupPopupDelay = 1.0f;
  float popupDuration = 3.0f;
  float imminentDefeatWarningRatio = 0.85f;

  Int defenseLevel{0};
  Bool initialized{false};
  Int maxStrikeCount{0};
  ObservableAvailableDisasters availableDisasters{AvailableDisasters::None};
  Bool massPlantTrees{false};

  float maxAlarmVolume = 1.0f;

  // How far the schedule has emptied: 1 - min(now / start, 1), 1 for a
  // negative ratio, 0 without a starting count.
  static float Progress(float now, float start);
  // The warning's volume at progress p past the ratio r.
  static float AlarmVolume(float p, float r, float maxVolume);
  // "Gameplay/Popup/{key}" after `delay`, hidden `popupDuration` after
  // this call; a newer popup restarts that.
  void ShowPopup(const std::string& key, float delay);
  bool PopupPending() const { return dismissal_.IsRunning(); }

  static void DescribeType(Reflect::TypeBuilder<ProgressFeedbackArcade>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnValidate() override;

 private:
  void OnInitializedChanged(bool value);
  void OnDefenseLevelChanged(int value);
  void OnMaxStrikeCountChanged(int value);
  void OnMassPlantTreesChanged(bool value);
  void OnAvailableDisastersChanged(AvailableDisasters value);
  void Step(float start);
  bool ServesLevel() const;
  Routine UpdateSequence();
  Routine DismissSequence();

  bool enabling_ = false;  // the bindings' first push on enabling announces nothing
  RoutineHandle update_;
  RoutineHandle dismissal_;
};

class ProgressFeedbackSandbox : public BindableBehaviour {
 public:
  Handle<ObjectiveManager> objectiveManager;
  std::vector<Handle<SetpieceDisasterButton>> setpieceDisasterButtons;
  Bool initialized{false};

  static void DescribeType(Reflect::TypeBuilder<ProgressFeedbackSandbox>& t);

 private:
  void OnInitializedChanged(bool value);
};
