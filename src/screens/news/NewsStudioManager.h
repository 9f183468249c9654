#pragma once
// The player of one newscast, in the news studio scene: the level's steps
// from the newscast dataset, entered one after another by the player's
// click, a step's own delay or Skip. Each step may cut to a studio camera
// (the anchor turns to it), give the anchor its line and pose, and switch set
// pieces on for a number of steps. Entering the last step marks the day's
// newscast played; the broadcast ends when a cue switches on a scene change.
//
// Each speaking step says its own line of the localized script, by its rank
// among the speaking steps, so Skip to the last step says the last line.
// An automatic step moves on once its delay is over and its line has been
// typed out. Entering a step ends the advance of the one before (a stale
// one would move the newscast on again); cues already waiting still fire.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/AuthoredDictionary.h"
#include "engine/routine/Routine.h"
#include "engine/ui/AssetRef.h"
#include "foundation/binding/BindableBehaviour.h"
#include "screens/news/NewscastDataset.h"

class Activable;
class ActivableAnimation;
class Button;
class GameObject;
class NewsAnchorSpeechController;
class NewsAnchorStateManager;
class Renderer;
class VirtualCamera;

class NewsStudioManager : public BindableSerializedBehaviour {
 public:
  using SceneDirection = ::SceneDirection;

  // Read on creation from this file under the data path (empty: the
  // dataset as set in code). A file that fails is logged; the studio then
  // has no content.
  std::string datasetFile = "datasets/Newscasts.json";
  NewscastDataset dataset;
  Handle<NewsAnchorSpeechController> speechController;
  Handle<NewsAnchorStateManager> anchor;
  Handle<Button> button;
  std::vector<Handle<Renderer>> screens;
  AuthoredDictionary<int, TextureRef> screenTextures;
  AuthoredDictionary<StudioCamera, Handle<VirtualCamera>> cameras;
  AuthoredDictionary<StudioActivableType, Handle<Activable>> activables;
  Handle<GameObject> notice;
  Handle<ActivableAnimation> activableAnimation;  // the idle prompt
  Handle<Activable> alternateSceneTransition;
  float idleWarningTime = 5.0f;

  // --- State ---
  StudioCamera currentCamera = StudioCamera::None;
  int index = 0;
  bool isTyping = false;
  int level = 0;

  void OnClick();
  void Skip();
  void MarkFeatureExplained();

  const std::vector<SceneDirection>& SceneDirections() const { return sceneDirections_; }
  // The set pieces waiting to be switched off, their step numbers absolute.
  const std::vector<SceneDirection::Cue>& ActiveCues() const { return activeCues_; }
  // The set piece in force for a type (the replay's scene change in place
  // of the regular one); null when the studio has none.
  Activable* ActivableFor(StudioActivableType type) const;

  static void DescribeType(Reflect::TypeBuilder<NewsStudioManager>& t);

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void EnterStep(int step);
  void DropWhatTheStudioLacks();
  void CutTo(StudioCamera camera);
  void SwitchOffCues(int step);
  Routine CueSequence(SceneDirection::Cue cue);
  Routine AdvanceSequence(bool waitForInput, float delay);
  void OnSpeechFinished();

  std::vector<SceneDirection> sceneDirections_;
  std::vector<std::string> lines_;  // per step: its line, empty for silent steps
  std::vector<SceneDirection::Cue> activeCues_;
  std::map<StudioActivableType, Handle<Activable>> activableTable_;
  RoutineHandle advance_;
  EventToken speechToken_ = 0;
  Handle<NewsAnchorSpeechController> subscribed_;
};
