/*
 * Runs a newscast as a chain of steps. Awake loads the dataset and builds the lookup tables, Start
 * picks the level's steps and gives out the script lines, and EnterStep sets up camera, speech,
 * cues and pose before starting AdvanceSequence. That routine either calls OnClick itself or
 * enables the button for the player, and OnClick raises index and enters the next step. Two shared
 * fields steer this: index is the step in force, and isTyping, cleared when the speech controller
 * reports its end, holds back the move to the next step.
 */
#include "screens/news/NewsStudioManager.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/data/JsonCodec.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/VirtualCamera.h"
#include "engine/ui/Button.h"
#include "foundation/persistence/SaveState.h"
#include "foundation/util/Localization.h"
#include "screens/news/NewsAnchorSpeechController.h"
#include "screens/news/NewsAnchorStateManager.h"
#include "screens/news/NewsText.h"
#include "toolkit/activable/Activable.h"
#include "toolkit/activable/ActivableAnimation.h"

namespace {
// Replays of the story's days are marked as such; the finale is not.
constexpr int kLastReplayNotice = 5;
}  // namespace

void NewsStudioManager::Awake() {
  if (!datasetFile.empty()) {
    try {
      dataset = NewscastDataset::Load(datasetFile);
    } catch (const DataError& e) {
      Log::Error("{0}", e.what());
      // An empty dataset sends Start down its path for a level without content.
      dataset = NewscastDataset{};
    }
  }
  screenTextures.Build("NewsStudioManager.screenTextures on " + name());
  cameras.Build("NewsStudioManager.cameras on " + name());
  activables.Build("NewsStudioManager.activables on " + name());
  // This copy is what ActivableFor reads, so Start can swap the scene change for a replay without
  // touching the authored dictionary.
  for (const auto& entry : activables.entries) activableTable_.emplace(entry.key, entry.value);
  // Has to follow the builds above, because it checks the script against both the cameras and the
  // table. A dataset set in code is not checked.
  if (!datasetFile.empty()) DropWhatTheStudioLacks();
}

void NewsStudioManager::DropWhatTheStudioLacks() {
  // A script written for another studio still plays here: a cut to a
  // camera this studio lacks keeps the current one, and a set piece it
  // lacks is left out.
  for (auto& entry : dataset.content.entries)
    for (size_t i = 0; i < entry.value.size(); ++i) {
      SceneDirection& d = entry.value[i];
      const std::string step =
          datasetFile + ": content (level " + std::to_string(entry.key) + ").value[" + std::to_string(i) + "]";
      if (d.camera != StudioCamera::None && !cameras.ContainsKey(d.camera)) {
        Log::Error("{0}.camera: the studio {1} has no camera {2}", step, name(), Reflect::EnumName(d.camera));
        d.camera = StudioCamera::None;
      }
      // Going backwards keeps the positions still to be visited unchanged by an erase, and the cue
      // number logged is the one the cue had on loading.
      for (size_t c = d.cues.size(); c-- > 0;)
        if (!activableTable_.count(d.cues[c].activableType)) {
          Log::Error("{0}.cues[{1}].activableType: the studio {2} has no set piece {3}", step, c, name(),
                     Reflect::EnumName(d.cues[c].activableType));
          d.cues.erase(d.cues.begin() + static_cast<std::ptrdiff_t>(c));
        }
    }
}

void NewsStudioManager::OnEnable() {
  BindableSerializedBehaviour::OnEnable();
  if (NewsAnchorSpeechController* s = speechController.Get()) {
    // Remembers which controller the token belongs to, so OnDisable unsubscribes from that one
    // even if speechController has been changed since.
    subscribed_ = s;
    speechToken_ = s->OnFinished.Add(this, &NewsStudioManager::OnSpeechFinished);
  }
}

void NewsStudioManager::OnDisable() {
  if (NewsAnchorSpeechController* s = subscribed_.Get()) s->OnFinished.Remove(speechToken_);
  subscribed_ = nullptr;
  speechToken_ = 0;
  BindableSerializedBehaviour::OnDisable();
}

Activable* NewsStudioManager::ActivableFor(StudioActivableType type) const {
  auto it = activableTable_.find(type);
  return it == activableTable_.end() ? nullptr : it->second.Get();
}

void NewsStudioManager::Start() {
  // A studio opened with no run in hand (straight from the command line)
  // plays the first day.
  if (SaveState::Level() == 0) SaveState::SetLevel(1);
  level = SaveState::Level();
  SaveState::SetCity(1);
  if (!dataset.HasContent(level)) {
    // Nothing to broadcast: leave the studio the regular way.
    Log::Error("The newscast dataset has no content for level {0}", level);
    if (Activable* leave = ActivableFor(StudioActivableType::SceneTransition)) leave->Activate();
    // sceneDirections_ stays empty here, so Skip returns at once and a click enters no step.
    return;
  }
  sceneDirections_ = dataset.GetContent(level);

  std::vector<std::string> script = NewsText::ReadLines(Localization::Get("Newscast/{0}", level));
  size_t next = 0;
  lines_.assign(sceneDirections_.size(), std::string());
  // Silent steps use up no script line: for speaking, silent, speaking and a script of A and B,
  // lines_ becomes A, empty, B. If the script runs out, the remaining steps keep empty lines.
  for (size_t i = 0; i < sceneDirections_.size(); ++i)
    if (sceneDirections_[i].HasDialog() && next < script.size()) lines_[i] = script[next++];
  if (next < script.size()) Log::Warning("Newscast {0} has more lines than speaking steps", level);

  if (SaveState::HasPlayedCinematic(level) && level <= kLastReplayNotice) {
    if (GameObject* n = notice.Get()) n->SetActive(true);
    // From here on, a cue for the regular scene change sets off the alternate one.
    activableTable_[StudioActivableType::SceneTransition] = alternateSceneTransition;
  }
  if (const TextureRef* picture = screenTextures.Find(level))
    for (const Handle<Renderer>& r : screens)
      if (Renderer* screen = r.Get())
        if (std::shared_ptr<Material> m = screen->material()) m->SetMainTexture(picture->shared());

  if (!sceneDirections_.empty()) EnterStep(index);
}

void NewsStudioManager::EnterStep(int step) {
  if (step < 0 || step >= static_cast<int>(sceneDirections_.size())) return;
  // On an automatic step this call comes from inside the very routine held in advance_, by way of
  // OnClick.
  StopRoutine(advance_);
  advance_ = {};
  const SceneDirection& d = sceneDirections_[static_cast<size_t>(step)];
  // Stays off for the whole of an automatic step; AdvanceSequence turns it on only for a step that
  // waits for input.
  if (Button* b = button.Get()) b->SetInteractable(false);

  if (d.camera != StudioCamera::None && d.camera != currentCamera) CutTo(d.camera);

  if (NewsAnchorSpeechController* speech = speechController.Get())
    speech->Write(d.HasDialog() ? lines_[static_cast<size_t>(step)] : std::string());
  isTyping = d.HasDialog();

  // Comes before the new cues start, so a set piece that ends at this step and is cued again by it
  // finishes switched on.
  SwitchOffCues(step);
  for (const SceneDirection::Cue& cue : d.cues) StartRoutine(CueSequence(cue));

  if (NewsAnchorStateManager* a = anchor.Get()) a->pose.SetValue(d.pose);
  // Started last, since the routine depends on the button and isTyping as set above.
  advance_ = StartRoutine(AdvanceSequence(d.waitForInput, d.delay));
}

// The camera must differ from currentCamera, as EnterStep makes sure: the new one is enabled
// before the previous one is disabled, so passing the same one would leave it off. When the camera
// cannot be found, the current one stays in force.
void NewsStudioManager::CutTo(StudioCamera camera) {
  const Handle<VirtualCamera>* next = cameras.Find(camera);
  if (!next || !next->IsAlive()) {
    Log::Error("NewsStudioManager {0} has no studio camera {1}", name(), Reflect::EnumName(camera));
    return;
  }
  (*next)->SetEnabled(true);
  if (currentCamera != StudioCamera::None)
    if (const Handle<VirtualCamera>* previous = cameras.Find(currentCamera))
      if (VirtualCamera* v = previous->Get()) v->SetEnabled(false);
  currentCamera = camera;
  if (NewsAnchorStateManager* a = anchor.Get()) a->LookAt(&(*next)->transform());
}

void NewsStudioManager::SwitchOffCues(int step) {
  for (size_t i = activeCues_.size(); i-- > 0;) {
    // The step numbers here are absolute. A cue lasting 2 steps that fires at step 3 is stored as
    // 5, so it is on during 3 and 4 and goes off on entering 5. A Skip past that step switches it
    // off too.
    if (activeCues_[i].deactivateAfter > step) continue;
    if (Activable* a = ActivableFor(activeCues_[i].activableType))
      a->Deactivate();
    else
      Log::Error("NewsStudioManager {0} has no set piece {1}", name(), Reflect::EnumName(activeCues_[i].activableType));
    activeCues_.erase(activeCues_.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

// Takes its cue by value because the routine outlives the loop that started it and changes
// deactivateAfter below.
Routine NewsStudioManager::CueSequence(SceneDirection::Cue cue) {
  co_await WaitForSeconds(cue.delay);
  Activable* a = ActivableFor(cue.activableType);
  if (!a) {
    Log::Error("NewsStudioManager {0} has no set piece {1}", name(), Reflect::EnumName(cue.activableType));
    co_return;
  }
  a->Activate();
  // Zero or less means that the set piece stays on: it is never listed, so SwitchOffCues does not
  // see it.
  if (cue.deactivateAfter > 0) {
    // Counted from the step in force now, which a click may have moved on.
    cue.deactivateAfter += index;
    activeCues_.push_back(cue);
  }
}

Routine NewsStudioManager::AdvanceSequence(bool waitForInput, float delay) {
  if (!waitForInput) {
    co_await WaitForSeconds(delay);
    // Typing runs during the delay, so the longer of the two decides: a 2 second delay with a 3
    // second line moves on after about 3. Without this wait OnClick would only complete the line
    // and not advance.
    co_await WaitWhile([this] { return isTyping; });
    OnClick();
    co_return;
  }
  // Enabled while the line is still typing, so that a first click can complete it.
  if (Button* b = button.Get()) b->SetInteractable(true);
  if (level > kLastReplayNotice) co_return;
  const int remembered = index;
  co_await WaitWhile([this] { return isTyping; });
  co_await WaitForSeconds(idleWarningTime);
  // A click after the last step raises index without entering a step, so this routine is not
  // stopped; the comparison keeps the prompt from appearing then.
  if (ActivableAnimation* prompt = activableAnimation.Get())
    if (index == remembered && !prompt->IsActive()) prompt->Activate();
}

// While a line is typing, a click only completes it and the step stays; the next click moves on.
void NewsStudioManager::OnClick() {
  if (isTyping) {
    if (NewsAnchorSpeechController* speech = speechController.Get())
      speech->Skip();
    else
      isTyping = false;
    return;
  }
  ++index;
  if (ActivableAnimation* prompt = activableAnimation.Get())
    if (prompt->IsActive()) prompt->Deactivate();
  const int last = static_cast<int>(sceneDirections_.size()) - 1;
  // With 4 steps last is 3: the click that makes index 3 marks the newscast played and enters the
  // final step, and a further one stops here.
  if (index > last) return;
  if (index == last) {
    SaveState::MarkCinematicPlayed(level, true);
    // Done before EnterStep, whose cut may turn the anchor and would carry the aim point along.
    if (NewsAnchorStateManager* a = anchor.Get()) a->DetatchCamera();
  }
  EnterStep(index);
}

void NewsStudioManager::Skip() {
  if (sceneDirections_.empty()) return;
  // Set before EnterStep because cues that fire later count their steps from index. A line still
  // typing does not hold this up, unlike in OnClick; the last step's line takes its place.
  index = static_cast<int>(sceneDirections_.size()) - 1;
  SaveState::MarkCinematicPlayed(level, true);
  if (NewsAnchorStateManager* a = anchor.Get()) a->DetatchCamera();
  EnterStep(index);
}

// Once marked, this feature is turned down by the news crawl's teaser when it is drawn.
void NewsStudioManager::MarkFeatureExplained() { SaveState::MarkFeatureExplained(ExplainableFeature::DisplayOptions); }

// Releases both waits in AdvanceSequence and lets the next click advance instead of completing the
// line.
void NewsStudioManager::OnSpeechFinished() { isTyping = false; }

void NewsStudioManager::DescribeType(Reflect::TypeBuilder<NewsStudioManager>& t) {
  t.Base<BindableSerializedBehaviour>();
  t.Field("datasetFile", &NewsStudioManager::datasetFile);
  t.Field("speechController", &NewsStudioManager::speechController);
  t.Field("anchor", &NewsStudioManager::anchor);
  t.Field("button", &NewsStudioManager::button);
  t.Field("screens", &NewsStudioManager::screens);
  t.Field("screenTextures", &NewsStudioManager::screenTextures);
  t.Field("cameras", &NewsStudioManager::cameras);
  t.Field("activables", &NewsStudioManager::activables);
  t.Field("notice", &NewsStudioManager::notice);
  t.Field("activableAnimation", &NewsStudioManager::activableAnimation);
  t.Field("alternateSceneTransition", &NewsStudioManager::alternateSceneTransition);
  t.Field("idleWarningTime", &NewsStudioManager::idleWarningTime);
  t.Field("currentCamera", &NewsStudioManager::currentCamera);
  t.Field("index", &NewsStudioManager::index);
  t.Method("OnClick", &NewsStudioManager::OnClick);
  t.Method("Skip", &NewsStudioManager::Skip);
  t.Method("MarkFeatureExplained", &NewsStudioManager::MarkFeatureExplained);
}

REGISTER_TYPE(NewsStudioManager)
