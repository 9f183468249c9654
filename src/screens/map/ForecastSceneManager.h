#pragma once
// The day selection (the weather forecast): a button per story day with
// the stars earned and still to earn; the first click chooses the day and
// leaves for its newscast, or for its map when that was seen or there is
// none.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "foundation/binding/Observables.h"
#include "screens/news/NewscastDataset.h"

class Button;
class GameObject;
class SceneTransition;
class Text;
class TweenTransform;
class ForecastSceneManager;

class ForecastSceneManager : public Component {
 public:
  std::string datasetFile = "datasets/Newscasts.json";
  NewscastDataset dataset;
  Handle<SceneTransition> newsSceneTransition;
  Handle<SceneTransition> mapSceneTransition;
  Handle<GameObject> fade;
  std::vector<Handle<Button>> levelButtons;  // day 1 first
  Bool replayBroadcast{false};

  void OnClick(int day);
  bool hasClicked() const { return hasClicked_; }

  static void DescribeType(Reflect::TypeBuilder<ForecastSceneManager>& t);

 protected:
  void Awake() override;
  void Start() override;

 private:
  bool hasClicked_ = false;
};

// One day's button.
class ForecastItemView : public Component {
 public:
  Handle<ForecastSceneManager> sceneManager;
  Handle<Text> labelTop;
  Handle<Text> labelBottom;
  Handle<Button> button;
  Handle<GameObject> newIndicator;
  Handle<TweenTransform> tweenTransform;
  std::string formatTop = "{0:00}<size=10>★</size>";
  std::string formatBottom = "<size=10>☆</size>{0:00}";

  virtual int Level() const = 0;
  void OnClick();

  static void DescribeType(Reflect::TypeBuilder<ForecastItemView>& t);
};

class DayLabel;

class ForecastProgressView : public ForecastItemView {
 public:
  int level = 1;
  Handle<DayLabel> dayLabel;

  int Level() const override { return level; }
  static void DescribeType(Reflect::TypeBuilder<ForecastProgressView>& t);

 protected:
  void Start() override;

 private:
  Routine StartSequence();
};

// "Day {0}" in capitals that never break, of the current day or a set one.
class DayLabel : public Component {
 public:
  bool setAutomatically = true;
  int manualValue = 0;

  static std::string Text(int day);
  static void DescribeType(Reflect::TypeBuilder<DayLabel>& t);

 protected:
  void Start() override;
};
