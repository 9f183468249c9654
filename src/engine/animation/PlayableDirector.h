#pragma once
// Plays a timeline on the scene: each frame (game time, real time, or only
// when told) the time moves on, tracks are evaluated at it and markers
// passed are raised. At the end it holds the last frame, loops, or stops.
// Its state is Playing or Paused; a pause marker, Pause() and the end of a
// timeline that does not hold or loop leave it Paused.
#include "engine/animation/TimelineAsset.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

class PlayableDirector : public Component {
 public:
  REFLECT_NESTED_ENUM(PlayState, int, Paused = 0, Playing = 1)
  REFLECT_NESTED_ENUM(WrapMode, int, Hold = 0, Loop = 1, None = 2)
  REFLECT_NESTED_ENUM(UpdateMode, int, GameTime = 1, UnscaledGameTime = 2, Manual = 3)

  TimelineAsset playableAsset;
  bool playOnAwake = true;  // plays whenever it is enabled
  WrapMode extrapolationMode = WrapMode::None;
  UpdateMode timeUpdateMode = UpdateMode::GameTime;

  Event<PlayableDirector&> played;
  Event<PlayableDirector&> paused;
  Event<PlayableDirector&> stopped;

  PlayState state() const { return state_; }
  double time() const { return time_; }
  void SetTime(double t) { time_ = t; }
  double duration() const { return playableAsset.EffectiveDuration(); }

  void Play();
  void Play(const TimelineAsset& asset);
  void Pause();
  void Resume();
  // Back to the start, Paused, with the tracks' post-playback states applied.
  void Stop();
  // Applies the tracks at the current time (without raising markers).
  void Evaluate();
  // Moves the time on by dt and applies it; the engine calls it every frame.
  void Advance(double dt);

  static void DescribeType(Reflect::TypeBuilder<PlayableDirector>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void RaiseMarkers(double from, double to);

  PlayState state_ = PlayState::Paused;
  double time_ = 0.0;
  bool started_ = false;  // Play has run since the last Stop
  std::vector<std::pair<Handle<GameObject>, bool>> initialActive_;
};
