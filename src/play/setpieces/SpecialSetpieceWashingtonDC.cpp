/*
 * Runs the finale as one routine that polls the music's position and steps through the level in
 * order. Start launches it only if the music is long enough. Until the deadline it watches the
 * elimination tasks, and an early finish either jumps the music ahead or opens a bonus round. At
 * the deadline, open tasks fail the level. Otherwise the cinematic, the sky beam, the timed
 * meteors and the barrage follow, and the win is given once the music stops.
 */
#include "play/setpieces/SpecialSetpieceWashingtonDC.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "control/camera/OrbitCamera.h"
#include "disasters/kinds/DataPlace.h"
#include "disasters/kinds/DisasterManager.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/io/Log.h"
#include "foundation/events/ApplicationEvents.h"
#include "foundation/events/DependencyLocator.h"
#include "foundation/events/EventAggregator.h"
#include "foundation/util/Localization.h"
#include "play/objectives/CustomObjectiveManager.h"
#include "play/objectives/GameScore.h"
#include "play/state/GameState.h"
#include "toolkit/effects/AudioSourceManager.h"
#include "toolkit/ui/Popups.h"
#include "world/generation/CityGenerator.h"
#include "world/props/PropSpawner.h"
#include "world/terrain/WorldBehaviour.h"

namespace {

// The music positions of the timed meteors, after the sky beam.
constexpr double kFinaleMeteorTimes[] = {187.15, 189.15, 191.43, 193.37, 195.15, 196.43,
                                         197.68, 198.97, 201.53, 204.00, 206.74};
constexpr double kFinaleSkybeamTime = 180.05;
constexpr double kFinaleBarrageStart = 207.0;
constexpr double kFinaleBarrageEnd = 226.0;

}  // namespace

// A missing task list, or one without elimination tasks, counts as nothing left to do.
bool SpecialSetpieceWashingtonDC::HasIncompleteTasks() const {
  const CustomObjectiveManager* tasks = customObjectiveManager.Get();
  if (!tasks) return false;
  return std::any_of(tasks->Tasks().begin(), tasks->Tasks().end(), [](const Task& task) {
    return task.directive == Task::Directive::EliminateObstacles && task.state.Value() != Result::Pass;
  });
}

void SpecialSetpieceWashingtonDC::Skip(float skipTime) {
  if (AudioSource* music = audioSource.Get()) music->SetTime(skipTime);
}

// The radius is 0.4 of the map's width, so a point of the unit circle stays within the map when
// counted from its centre. On 20 tiles the radius is 8: ux = 0.5 gives 4, and ux = 0.3125 gives
// 2.5, which rounds to 2.
std::pair<int, int> SpecialSetpieceWashingtonDC::MeteorOffset(double ux, double uy, int tileMapSize) {
  const double r = static_cast<double>(tileMapSize) * 0.4;
  // nearbyint rounds halves to even under the default rounding mode.
  return {static_cast<int>(std::nearbyint(ux * r)), static_cast<int>(std::nearbyint(uy * r))};
}

void SpecialSetpieceWashingtonDC::SpawnRandomMeteor(int category) {
  const Vector2 u = Random::insideUnitCircle();
  City::WorldBehaviour* w = DependencyLocator::Resolve(world);
  DisasterManager* disasters = DependencyLocator::Resolve(disasterManager);
  if (!w || !disasters) return;
  const auto [dx, dy] = MeteorOffset(u.x, u.y, w->tileMapSize());
  City::MapTile tile = w->CenterTile();
  tile.x += dx;
  tile.y += dy;
  disasters->SpawnDisaster(DisasterType::Meteor, category, w->GetWorldPositionFromTile(tile), Vector3::up(), false);
}

// Without a source the position reads 0, which is before every cue in Run.
double SpecialSetpieceWashingtonDC::MusicTime() const {
  const AudioSource* music = audioSource.Get();
  return music ? static_cast<double>(music->time()) : 0.0;
}

bool SpecialSetpieceWashingtonDC::MusicPlaying() const {
  const AudioSource* music = audioSource.Get();
  return music && music->isPlaying();
}

void SpecialSetpieceWashingtonDC::Start() {
  const AudioSource* music = audioSource.Get();
  const float length = music && music->clip() ? music->clip()->length() : 0.0f;
  // The routine waits for positions up to the barrage's end, so shorter music would leave it
  // waiting. A missing source or clip counts as a length of 0 and ends here too.
  if (length < kFinaleBarrageEnd) {
    Log::Error(
        "{0}: SpecialSetpieceWashingtonDC.audioSource has {1} s of music, fewer than the {2} s the finale "
        "is timed on; the level plays as a plain task list",
        DataPlace(*this), length, kFinaleBarrageEnd);
    return;
  }
  StartRoutine(Run());
}

Routine SpecialSetpieceWashingtonDC::Run() {
  if (AudioSourceManager* m = audioSourceManager.Get())
    m->Initiate();
  else if (AudioSource* music = audioSource.Get())
    music->Play();
  if (CustomObjectiveManager* tasks = customObjectiveManager.Get()) tasks->endOnTimerElapsed = false;
  // Ends at whichever comes first, the deadline or the last elimination task.
  co_await WaitWhile([this] { return MusicTime() < EndTime && HasIncompleteTasks(); });

  // Read once, so that the choices below all judge the same moment.
  const double t = MusicTime();
  if (t < EndTime && !HasIncompleteTasks()) {
    // More than 60 s left means a finish before 114 s of music. The jump to 172.5 then leaves 1.5
    // s until the deadline at 174.
    if (EndTime - t > 60.0) {
      Skip(172.5f);
      if (GameScore* score = gameScore.Get()) score->SetScore(3);
    } else {
      if (City::PropSpawner* props = propSpawner.Get()) props->SetEnabled(true);
      // The props come on for any later finish, but the popup needs more than 30 s left, so it
      // shows for a finish from 114 s up to 144 s.
      if (EndTime - t > 30.0) {
        if (PopupSequenceView* view = popupSequenceView.Get()) {
          view->Show({Localization::Get("DetailedObjective/Custom/Bonus") + "\n" +
                      Localization::Get("DetailedObjective/Custom/DestroyBillboards")},
                     1.0f, 5.0f);
        } else {
          Log::Error("{0}: SpecialSetpieceWashingtonDC.popupSequenceView is missing", DataPlace(*this));
        }
      }
    }
  }
  // An early finish waits here as well, so the cinematic starts at the same point of the music in
  // either case.
  co_await WaitUntil([this] { return MusicTime() >= EndTime; });

  if (City::PropSpawner* props = propSpawner.Get()) props->SetEnabled(false);
  // Asked again because the first wait may have ended on the deadline with tasks still open.
  // Leaving here skips the whole finale, including the win at the end.
  if (HasIncompleteTasks()) {
    GlobalEventAggregator::GetEvent<CustomTaskResultEvent>().Publish(Result::Fail);
    if (AudioSourceManager* m = audioSourceManager.Get())
      m->Dismiss();
    else if (AudioSource* music = audioSource.Get())
      music->Stop();
    co_return;
  }
  if (GameObject* cinematic = cinematicView.Get()) cinematic->SetActive(true);
  if (GameState* state = DependencyLocator::Resolve(gameState)) {
    if (City::CityGenerator* growth = DependencyLocator::Resolve(state->cityGenerator))
      growth->growCity.SetValue(false);
  }
  co_await WaitUntil([this] { return MusicTime() >= kFinaleSkybeamTime; });

  if (OrbitCamera* rig = orbitCamera.Get()) rig->autoRotate = true;
  if (City::WorldBehaviour* w = DependencyLocator::Resolve(world)) {
    if (DisasterManager* disasters = DependencyLocator::Resolve(disasterManager))
      disasters->SpawnDisaster(DisasterType::Skybeam, 5, w->GetWorldPositionFromTile(1, 1), Vector3::up(), false);
  }
  for (const double at : kFinaleMeteorTimes) {
    // Each meteor waits for its own position and not for a delay after the one before, so frame
    // delays do not add up over the series.
    co_await WaitUntil([this, at] { return MusicTime() >= at; });
    SpawnRandomMeteor(1);
  }
  // The barrage quickens along the curve until at least one meteor after its end.
  for (;;) {
    // Progress is clamped to 0..1 for the curve. At 216.5 s it is (216.5 - 207) / 19 = 0.5, and
    // the curve's value there is the pause in seconds before the next meteor.
    const double p =
        std::clamp((MusicTime() - kFinaleBarrageStart) / (kFinaleBarrageEnd - kFinaleBarrageStart), 0.0, 1.0);
    co_await WaitForSeconds(animationCurve.Evaluate(static_cast<float>(p)));
    SpawnRandomMeteor(1);
    // Tested after the spawn, so the loop drops at least one meteor even if the music is already
    // past the end.
    if (MusicTime() >= kFinaleBarrageEnd) break;
  }
  co_await WaitWhile([this] { return MusicPlaying(); });
  if (GameState* state = DependencyLocator::Resolve(gameState)) state->EndGame(GameEndType::WinComplete);
}

void SpecialSetpieceWashingtonDC::DescribeType(Reflect::TypeBuilder<SpecialSetpieceWashingtonDC>& t) {
  t.Base<Component>();
  t.Field("gameState", &SpecialSetpieceWashingtonDC::gameState);
  t.Field("world", &SpecialSetpieceWashingtonDC::world);
  t.Field("disasterManager", &SpecialSetpieceWashingtonDC::disasterManager);
  t.Field("customObjectiveManager", &SpecialSetpieceWashingtonDC::customObjectiveManager);
  t.Field("gameScore", &SpecialSetpieceWashingtonDC::gameScore);
  t.Field("propSpawner", &SpecialSetpieceWashingtonDC::propSpawner);
  t.Field("cinematicView", &SpecialSetpieceWashingtonDC::cinematicView);
  t.Field("orbitCamera", &SpecialSetpieceWashingtonDC::orbitCamera);
  t.Field("popupSequenceView", &SpecialSetpieceWashingtonDC::popupSequenceView);
  t.Field("audioSourceManager", &SpecialSetpieceWashingtonDC::audioSourceManager);
  t.Field("audioSource", &SpecialSetpieceWashingtonDC::audioSource);
  t.Field("animationCurve", &SpecialSetpieceWashingtonDC::animationCurve);
  t.Method("Skip", &SpecialSetpieceWashingtonDC::Skip);
}

REGISTER_TYPE(SpecialSetpieceWashingtonDC)
