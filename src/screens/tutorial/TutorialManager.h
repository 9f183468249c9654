#pragma once
// Explains one feature step by step: the news anchor walks across the screen
// to each step's place, takes its pose and speaks the step's typed line
// while the game is paused; each click completes the line or moves on, and
// the last one walks the anchor off, marks the feature explained and
// unpauses. Every wait is real time. Its scene object is inactive between
// tutorials; other parts read it being active as a tutorial in progress.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Geometry.h"
#include "engine/math/Vector2.h"
#include "engine/reflect/AuthoredDictionary.h"
#include "engine/routine/Routine.h"
#include "screens/records/TutorialManager.h"
#include "screens/tutorial/TutorialDataset.h"

class Button;
class EditorController;
class GameObject;
class IGameState;
class NewsAnchorSpeechController;
class PlayerController;
class TweenFieldAnchor;

class TutorialManager : public Component, public ITutorialManager {
 public:
  using Location = TutorialContent::Location;
  using Side = TutorialContent::Side;

  // The level hub, the disaster cursor and the sandbox editor; the scene's
  // when unset (the editor is only in the sandbox).
  Handle<IGameState> gameState;
  Handle<PlayerController> playerController;
  Handle<EditorController> editorController;
  Handle<TweenFieldAnchor> animationTween;  // its object is the figure
  Handle<NewsAnchorSpeechController> speechController;
  Handle<GameObject> anchorIntro;
  Handle<Button> button;                                // covers the screen; its click is OnClick
  std::string datasetFile = "datasets/Tutorials.json";  // empty: `dataset` as set in code
  TutorialDataset dataset;
  AuthoredDictionary<Side, Rect> speechControllerAnchors;
  AuthoredDictionary<Location, Vector2> anchorLocations;
  float tweenDuration = 0.75f;
  bool pauseDuringTutorial = true;
  bool showAnchorIntro = true;  // cleared after its first use
  float anchorIntroDuration = 3.3f;
  TutorialContent firstRunContent;
  ObservableNewsAnchorPose pose{NewsAnchorPose::Neutral};
  Event<> onFinished;  // raised once when a tutorial has ended

  void Activate(ExplainableFeature feature) override;
  void OnClick();
  void Skip() override;
  bool IsRunning() const override { return running_; }
  Event<>& OnFinished() override { return onFinished; }
  bool ShowAnchorIntro() const override { return showAnchorIntro; }
  void SetShowAnchorIntro(bool value) override { showAnchorIntro = value; }
  bool PauseDuringTutorial() const override { return pauseDuringTutorial; }
  void SetPauseDuringTutorial(bool value) override { pauseDuringTutorial = value; }

  // Whether the dataset (read on first need) has steps for the feature.
  bool HasContent(ExplainableFeature feature) {
    LoadDataset();
    return dataset.HasContent(feature);
  }
  Vector2 GetAnchorFromLocation(Location location) const;
  static Location GetExit(Location location) { return TutorialContent::GetExit(location); }

  ExplainableFeature Feature() const { return feature_; }
  const std::vector<TutorialContent>& Content() const { return content_; }
  const std::string& Dialog() const { return dialog_; }
  int Index() const { return index_; }
  bool IsTyping() const { return isTyping_; }

  static void DescribeType(Reflect::TypeBuilder<TutorialManager>& t);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  Routine OpeningSequence();
  Routine EndingSequence();
  void OnIndexChanged();
  void StartEnding();
  std::string NextLine();
  void ClearSelections();
  void SetButtonInteractable(bool value);
  bool ButtonInteractable() const;
  GameObject* Figure() const;
  void LoadDataset();

  ExplainableFeature feature_{};
  std::vector<TutorialContent> content_;
  std::string dialog_;
  std::vector<std::string> lines_;
  size_t nextLine_ = 0;
  NewsAnchorPose nextPose_ = NewsAnchorPose::Neutral;
  int index_ = 0;
  bool isTyping_ = false;
  bool running_ = false;
  bool datasetLoaded_ = false;
  bool paused_ = false;  // this tutorial paused the game
  RoutineHandle ending_;
  EventToken typedToken_ = 0, walkedToken_ = 0;
  Handle<NewsAnchorSpeechController> heardSpeech_;
  Handle<TweenFieldAnchor> heardWalk_;
};
