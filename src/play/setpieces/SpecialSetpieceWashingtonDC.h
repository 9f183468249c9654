#pragma once
// The story's finale city, timed against the play position of its music:
// the defenses must be eliminated by the deadline (finishing early earns a
// bonus), then a sky beam and a barrage of meteors close the level with a
// completed win when the music ends. The level's own timer no longer ends
// it; unfinished tasks at the deadline lose through the task list.
#include "engine/core/Component.h"
#include "engine/math/AnimationCurve.h"
#include "engine/routine/Routine.h"

namespace City {
class PropSpawner;
class WorldBehaviour;
}  // namespace City
class AudioSource;
class AudioSourceManager;
class CustomObjectiveManager;
class DisasterManager;
class GameScore;
class GameState;
class OrbitCamera;
class PopupSequenceView;

class SpecialSetpieceWashingtonDC : public Component {
 public:
  static constexpr double EndTime = 174.0;  // seconds of music: the task deadline

  Handle<::GameState> gameState;
  Handle<City::WorldBehaviour> world;
  Handle<::DisasterManager> disasterManager;
  Handle<CustomObjectiveManager> customObjectiveManager;
  Handle<::GameScore> gameScore;
  Handle<City::PropSpawner> propSpawner;
  Handle<GameObject> cinematicView;
  Handle<::OrbitCamera> orbitCamera;
  Handle<::PopupSequenceView> popupSequenceView;
  Handle<::AudioSourceManager> audioSourceManager;
  Handle<AudioSource> audioSource;
  AnimationCurve animationCurve;  // barrage progress 0..1 -> seconds between meteors

  // Any EliminateObstacles task not passed; other tasks do not count.
  bool HasIncompleteTasks() const;
  // Moves the music (and so the level's clock) to `skipTime` seconds.
  void Skip(float skipTime);
  // A meteor of the category on a random tile near the map's centre.
  void SpawnRandomMeteor(int category);
  // The tile offset of a meteor for a point `u` of the unit circle on a
  // map of `tileMapSize` tiles: round(u × size × 0.4), halves to even.
  static std::pair<int, int> MeteorOffset(double ux, double uy, int tileMapSize);

  static void DescribeType(Reflect::TypeBuilder<SpecialSetpieceWashingtonDC>& t);

 protected:
  void Start() override;

 private:
  Routine Run();
  double MusicTime() const;
  bool MusicPlaying() const;
};
