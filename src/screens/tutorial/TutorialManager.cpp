/*
 * Runs one tutorial as an opening routine, a series of clicks and an ending routine. Activate
 * copies the feature's steps, switches the object on and starts OpeningSequence, which brings the
 * figure in and shows the first step; OnClick then moves index_ on until StartEnding runs
 * EndingSequence. Steps and spoken lines are separate lists, paired by reading one line for each
 * step shown. ending_ also tells the opening to stop, and running_ tells OnDisable whether it has
 * to finish the tutorial itself.
 */
#include "screens/tutorial/TutorialManager.h"

#include "control/editor/EditorController.h"
#include "control/input/PlayerController.h"
#include "disasters/kinds/DataPlace.h"
#include "engine/core/GameObject.h"
#include "engine/data/JsonCodec.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/Button.h"
#include "foundation/events/DependencyLocator.h"
#include "foundation/persistence/SaveState.h"
#include "foundation/persistence/SessionDetails.h"
#include "foundation/util/Localization.h"
#include "play/records/IGameState.h"
#include "screens/news/NewsAnchorSpeechController.h"
#include "screens/news/NewsText.h"
#include "screens/tutorial/TweenFieldAnchor.h"
#include "toolkit/app/TimeHelper.h"

void TutorialManager::Awake() {
  speechControllerAnchors.Build("TutorialManager.speechControllerAnchors on " + name());
  anchorLocations.Build("TutorialManager.anchorLocations on " + name());
  LoadDataset();
}

// Also on the first activation: the object may never have been awake before.
void TutorialManager::LoadDataset() {
  if (datasetLoaded_) return;
  // Set before the attempt, so a file that failed is not read again; the dataset then stays empty
  // and Activate finishes at once.
  datasetLoaded_ = true;
  if (datasetFile.empty()) return;
  try {
    dataset = TutorialDataset::Load(datasetFile);
  } catch (const DataError& e) {
    Log::Error("{0}: {1}", DataPlace(*this), e.what());
    dataset = {};
  }
}

void TutorialManager::OnEnable() {
  if (NewsAnchorSpeechController* speech = speechController.Get()) {
    typedToken_ = speech->OnFinished.Add([this] { isTyping_ = false; });
    heardSpeech_ = speech;
  }
  if (TweenFieldAnchor* walk = animationTween.Get()) {
    // The walking figure takes its stored pose on arrival. The ending resets nextPose_, so the
    // walk off the screen cannot bring the last step's pose back.
    walkedToken_ = walk->OnFinished.Add([this] { pose.SetValue(nextPose_); });
    heardWalk_ = walk;
  }
}

void TutorialManager::OnDisable() {
  if (NewsAnchorSpeechController* speech = heardSpeech_.Get()) speech->OnFinished.Remove(typedToken_);
  if (TweenFieldAnchor* walk = heardWalk_.Get()) walk->OnFinished.Remove(walkedToken_);
  heardSpeech_ = nullptr;
  heardWalk_ = nullptr;
  // Switched off before its end: its routines are gone, so it ends here.
  if (!running_) return;
  // EndingSequence clears running_ before it deactivates the object, so reaching this point means
  // something else switched it off. This path does not mark the feature explained; that stands
  // only if the ending had already begun.
  running_ = false;
  ending_ = {};
  // Lifts only a pause this tutorial made, unlike the normal ending.
  if (paused_) TimeHelper::SetPaused(false);
  paused_ = false;
  onFinished.Invoke();
}

GameObject* TutorialManager::Figure() const {
  const TweenFieldAnchor* walk = animationTween.Get();
  return walk ? walk->gameObject() : nullptr;
}

Vector2 TutorialManager::GetAnchorFromLocation(Location location) const {
  const Vector2* point = anchorLocations.Find(location);
  return point ? *point : Vector2{};
}

void TutorialManager::SetButtonInteractable(bool value) {
  if (Button* b = button.Get()) b->SetInteractable(value);
}

// A missing button counts as not interactable, so OnClick does nothing without one, while Skip
// does not ask and still works.
bool TutorialManager::ButtonInteractable() const {
  const Button* b = button.Get();
  return b && b->interactable();
}

void TutorialManager::Activate(ExplainableFeature feature) {
  LoadDataset();
  content_ = dataset.GetContent(feature);
  if (content_.empty()) {
    Log::Warning("No tutorial steps for {0}", Reflect::EnumName(feature));
    // Raised although nothing was shown, so a listener waiting for the end of the tutorial can go
    // on.
    onFinished.Invoke();
    return;
  }
  dialog_ = Localization::Get("ExplainableFeature/{0}", Reflect::EnumName(feature));
  feature_ = feature;
  index_ = 0;
  isTyping_ = false;
  nextPose_ = NewsAnchorPose::Neutral;
  ending_ = {};
  // With no saved session for (1, 1), one step and its text go in front of both lists so that they
  // still pair up: firstRunContent takes the first line and the former first step the second. The
  // added text therefore has to be exactly one line.
  if (feature == ExplainableFeature::IntroPhase0 && !SaveState::HasKey<SessionDetails>(1, 1)) {
    dialog_ = Localization::Get("ExplainableFeature/IntroFirstRun") + "\n" + dialog_;
    content_.insert(content_.begin(), firstRunContent);
  }
  if (GameObject* intro = anchorIntro.Get()) intro->SetActive(false);
  if (GameObject* figure = Figure()) figure->SetActive(false);
  pose.SetValue(NewsAnchorPose::Neutral);
  // Activated before the opening starts, so that OnEnable can subscribe to the speech and the walk
  // before either is used.
  gameObject()->SetActive(true);
  running_ = true;
  StartRoutine(OpeningSequence());
}

Routine TutorialManager::OpeningSequence() {
  // Clicks are locked until the first step is shown. Skip checks only running_ and can still come
  // in, which is why each wait below is followed by a test of ending_.
  SetButtonInteractable(false);
  co_await WaitForSecondsRealtime(0.5f);
  // A skip during the opening ends the tutorial there: nothing more of it.
  if (ending_.id != 0) co_return;
  if (pauseDuringTutorial) {
    TimeHelper::SetPaused(true);
    paused_ = true;
  }
  lines_ = NewsText::ReadLines(dialog_);
  nextLine_ = 0;
  co_await WaitForSecondsRealtime(0.5f);
  if (ending_.id != 0) co_return;
  if (!content_.empty()) {
    if (TweenFieldAnchor* walk = animationTween.Get()) {
      const Location first = content_.front().location;
      const Location exit = GetExit(first);
      walk->duration = tweenDuration * 1.5f;
      // The figure is placed at the exit nearer to the first step, ExitRight for CR.
      // currentLocation has to change with it, because TweenTo compares against it and takes the
      // tilt's direction from it. With the default tweenDuration the walk's duration is 0.75 * 1.5
      // = 1.125.
      walk->SetAnchor(GetAnchorFromLocation(exit));
      walk->currentLocation = exit;
      walk->gameObject()->SetActive(true);
      walk->TweenTo(first);
    }
    co_await WaitForSecondsRealtime(1.0f);
    if (ending_.id != 0) co_return;
  }
  if (showAnchorIntro) {
    if (GameObject* intro = anchorIntro.Get()) intro->SetActive(true);
    co_await WaitForSecondsRealtime(anchorIntroDuration);
    // Cleared before the test of ending_, so an introduction cut short by a skip counts as shown.
    showAnchorIntro = false;
    if (ending_.id != 0) co_return;
  }
  OnIndexChanged();
  SetButtonInteractable(true);
}

// Past the last line this gives an empty string; OnIndexChanged then leaves isTyping_ false, so
// the next click moves on instead of completing nothing.
std::string TutorialManager::NextLine() { return nextLine_ < lines_.size() ? lines_[nextLine_++] : std::string(); }

void TutorialManager::OnIndexChanged() {
  if (index_ < 0 || index_ >= static_cast<int>(content_.size())) {
    Log::Error("Tutorial index {0} out of range", index_);
    return;
  }
  const TutorialContent step = content_[static_cast<size_t>(index_)];
  NewsAnchorSpeechController* speech = speechController.Get();
  if (speech)
    if (const Rect* anchors = speechControllerAnchors.Find(step.Dialog())) speech->SetAnchors(*anchors);
  const std::string line = NextLine();
  isTyping_ = !line.empty();
  if (speech) speech->Write(line);
  bool walking = false;
  if (TweenFieldAnchor* walk = animationTween.Get()) {
    // Set again for each step, because the opening and the ending use longer durations.
    walk->duration = tweenDuration;
    walking = walk->TweenTo(step.location);
  }
  // Compares with the pose last asked for. A new pose shows as Neutral during a walk and is set by
  // the walk's listener on arrival; an unchanged pose is kept while walking. The first step finds
  // the figure already sent to its place, so its pose is set at once.
  if (step.pose != nextPose_) {
    nextPose_ = step.pose;
    pose.SetValue(walking ? NewsAnchorPose::Neutral : step.pose);
  }
  IGameState* state = DependencyLocator::Resolve(gameState);
  PlayerController* player = DependencyLocator::Resolve(playerController);
  EditorController* editor = DependencyLocator::Resolve(editorController);
  // Tool and Disaster each clear the other's selection, so the cursor and the editor are not both
  // armed. None leaves the previous step's selection as it is.
  switch (step.highlight) {
    case TutorialContent::Highlight::Tool:
      if (state) state->SetEditMode(true);
      if (player) player->disasterType.SetValue(DisasterType::None);
      if (editor) editor->tool.SetValue(step.tool);
      break;
    case TutorialContent::Highlight::Disaster:
      if (state) state->SetEditMode(false);
      if (player) player->disasterType.SetValue(step.disasterType);
      if (editor) editor->tool.SetValue(EditorTool::None);
      break;
    case TutorialContent::Highlight::None: break;
  }
}

void TutorialManager::OnClick() {
  if (!running_ || !ButtonInteractable()) return;
  if (isTyping_) {
    if (NewsAnchorSpeechController* speech = speechController.Get()) speech->Skip();
    // Cleared here as well as by the speech's listener, so the next click moves on even without a
    // speech controller.
    isTyping_ = false;
    return;
  }
  // With 3 steps index_ runs 0, 1, 2, and the click that makes it 3 starts the ending.
  ++index_;
  if (index_ < static_cast<int>(content_.size()))
    OnIndexChanged();
  else
    StartEnding();
}

void TutorialManager::Skip() {
  if (!running_) return;
  index_ = static_cast<int>(content_.size());
  StartEnding();
}

void TutorialManager::StartEnding() {
  // A skip during the ending finds the handle set and does nothing, so the ending is not started
  // twice.
  if (ending_.id != 0) return;
  ending_ = StartRoutine(EndingSequence());
}

void TutorialManager::ClearSelections() {
  if (IGameState* state = DependencyLocator::Resolve(gameState)) state->SetEditMode(false);
  if (PlayerController* player = DependencyLocator::Resolve(playerController))
    player->disasterType.SetValue(DisasterType::None);
  if (EditorController* editor = DependencyLocator::Resolve(editorController)) editor->tool.SetValue(EditorTool::None);
}

Routine TutorialManager::EndingSequence() {
  SetButtonInteractable(false);
  if (NewsAnchorSpeechController* speech = speechController.Get()) speech->Write("");
  isTyping_ = false;
  pose.SetValue(NewsAnchorPose::Neutral);
  nextPose_ = NewsAnchorPose::Neutral;
  ClearSelections();
  if (TweenFieldAnchor* walk = animationTween.Get()) {
    walk->duration = tweenDuration * 2.0f;
    walk->TweenTo(GetExit(walk->currentLocation));
  }
  // Marked before the wait, so a tutorial switched off during the last second still counts. A
  // skipped one is marked as well.
  if (feature_ != ExplainableFeature::None) SaveState::MarkFeatureExplained(feature_);
  co_await WaitForSecondsRealtime(1.0f);
  // The game runs again even when this tutorial did not pause it.
  TimeHelper::SetPaused(false);
  paused_ = false;
  // Has to be false before the object is deactivated, or OnDisable would take this for an
  // interruption and raise onFinished too.
  running_ = false;
  gameObject()->SetActive(false);
  // Stopped before the news: a listener may start the next tutorial at once.
  StopAllRoutines();
  ending_ = {};
  onFinished.Invoke();
}

void TutorialManager::DescribeType(Reflect::TypeBuilder<TutorialManager>& t) {
  t.Base<Component>();
  t.Field("gameState", &TutorialManager::gameState);
  t.Field("playerController", &TutorialManager::playerController);
  t.Field("editorController", &TutorialManager::editorController);
  t.Field("animationTween", &TutorialManager::animationTween);
  t.Field("speechController", &TutorialManager::speechController);
  t.Field("anchorIntro", &TutorialManager::anchorIntro);
  t.Field("button", &TutorialManager::button);
  t.Field("datasetFile", &TutorialManager::datasetFile);
  t.Field("dataset", &TutorialManager::dataset);
  t.Field("speechControllerAnchors", &TutorialManager::speechControllerAnchors);
  t.Field("anchorLocations", &TutorialManager::anchorLocations);
  t.Field("tweenDuration", &TutorialManager::tweenDuration);
  t.Field("pauseDuringTutorial", &TutorialManager::pauseDuringTutorial);
  t.Field("showAnchorIntro", &TutorialManager::showAnchorIntro);
  t.Field("anchorIntroDuration", &TutorialManager::anchorIntroDuration);
  t.Field("firstRunContent", &TutorialManager::firstRunContent);
  t.Field("pose", &TutorialManager::pose);
  t.EventMember("OnFinished", &TutorialManager::onFinished);
  t.Method("Activate", &TutorialManager::Activate);
  t.Method("OnClick", &TutorialManager::OnClick);
  t.Method("Skip", &TutorialManager::Skip);
}

REGISTER_TYPE(TutorialManager)
