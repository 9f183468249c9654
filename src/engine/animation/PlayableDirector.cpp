/*
 * Plays a timeline by moving time_ and applying the tracks at that time. Advance is the per-frame
 * path: it calls Evaluate for the tracks, RaiseMarkers for the stretch just covered, and handles
 * the end according to extrapolationMode. Play records which targets were active before the tracks
 * touch them, and Stop uses that record for tracks set to revert. Marker handlers may pause, stop
 * or destroy the director, so the code checks a handle and state_ after raising them.
 */
#include "engine/animation/PlayableDirector.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/reflect/TypeBuilder.h"

void TimelineClip::DescribeType(Reflect::TypeBuilder<TimelineClip>& t) {
  t.Field("start", &TimelineClip::start);
  t.Field("duration", &TimelineClip::duration);
  t.Field("animation", &TimelineClip::animation);
}
void TimelineTrack::DescribeType(Reflect::TypeBuilder<TimelineTrack>& t) {
  t.Field("name", &TimelineTrack::name);
  t.Field("kind", &TimelineTrack::kind);
  t.Field("target", &TimelineTrack::target);
  t.Field("clips", &TimelineTrack::clips);
  t.Field("postPlaybackState", &TimelineTrack::postPlaybackState);
}
void TimelineMarker::DescribeType(Reflect::TypeBuilder<TimelineMarker>& t) {
  t.Field("time", &TimelineMarker::time);
  t.Field("onReached", &TimelineMarker::onReached);
  t.Field("pause", &TimelineMarker::pause);
}
void TimelineAsset::DescribeType(Reflect::TypeBuilder<TimelineAsset>& t) {
  t.Field("name", &TimelineAsset::name);
  t.Field("duration", &TimelineAsset::duration);
  t.Field("tracks", &TimelineAsset::tracks);
  t.Field("markers", &TimelineAsset::markers);
}

// A positive authored duration wins even when clips run longer. Otherwise the latest end counts:
// clips ending at 2 and 4.5 with a marker at 5 give 5, and an empty timeline gives 0.
double TimelineAsset::EffectiveDuration() const {
  if (duration > 0.0) return duration;
  double end = 0.0;
  for (const auto& track : tracks)
    for (const auto& clip : track.clips) end = std::max(end, clip.start + clip.duration);
  for (const auto& m : markers) end = std::max(end, m.time);
  return end;
}

void PlayableDirector::Play() {
  double end = duration();
  // A finished timeline starts over, while one paused midway carries on from its time.
  if (time_ >= end && extrapolationMode != WrapMode::Loop) time_ = 0.0;
  // Taken once per run and before Evaluate switches anything. Recording again when Play follows a
  // pause would store states set by the tracks, and Revert would restore those.
  if (!started_) {
    initialActive_.clear();
    for (const auto& track : playableAsset.tracks)
      if (GameObject* g = track.target.Get()) initialActive_.emplace_back(g, g->activeSelf());
    started_ = true;
  }
  state_ = PlayState::Playing;
  Handle<PlayableDirector> self = this;
  Evaluate();
  // RaiseMarkers leaves out its lower bound, so -1 is what lets a marker at exactly 0 fire. The
  // next Advance starts from 0 and does not repeat it.
  if (time_ == 0.0) RaiseMarkers(-1.0, 0.0);
  if (self) played.Invoke(*this);
}

void PlayableDirector::Play(const TimelineAsset& asset) {
  // Must precede the assignment: Stop walks the tracks of the old asset to apply their
  // post-playback states.
  if (started_) Stop();
  playableAsset = asset;
  time_ = 0.0;
  Play();
}

void PlayableDirector::Pause() {
  if (state_ == PlayState::Paused) return;
  state_ = PlayState::Paused;
  paused.Invoke(*this);
}

// Continues from time_ with no new record of active states and no event.
void PlayableDirector::Resume() { state_ = PlayState::Playing; }

void PlayableDirector::Stop() {
  for (const auto& track : playableAsset.tracks) {
    if (track.kind != TimelineTrackKind::Activation) continue;
    GameObject* g = track.target.Get();
    if (!g) continue;
    switch (track.postPlaybackState) {
      case PostPlaybackState::Active: g->SetActive(true); break;
      case PostPlaybackState::Inactive: g->SetActive(false); break;
      case PostPlaybackState::Revert:
        // Targets were stored as handles, so one destroyed meanwhile no longer matches. A target
        // without an entry is left as it is.
        for (const auto& [h, active] : initialActive_)
          if (h.Get() == g) g->SetActive(active);
        break;
      case PostPlaybackState::LeaveAsIs: break;
    }
  }
  time_ = 0.0;
  state_ = PlayState::Paused;
  started_ = false;
  // Raised after the fields are reset, so a handler sees a stopped director at time 0 and can call
  // Play on it.
  stopped.Invoke(*this);
}

void PlayableDirector::Evaluate() {
  double t = time_;
  for (const auto& track : playableAsset.tracks) {
    GameObject* g = track.target.Get();
    if (!g) continue;
    if (track.kind == TimelineTrackKind::Activation) {
      bool active = false;
      // Both ends count: a clip from 1 with duration 2 keeps its target active at 1 and at 3. A
      // track without clips switches its target off.
      for (const auto& c : track.clips) active = active || (t >= c.start && t <= c.start + c.duration);
      if (g->activeSelf() != active) g->SetActive(active);
      continue;
    }
    // The latest clip that has begun, held at its end once it is over.
    const TimelineClip* current = nullptr;
    // The greatest start wins, and on a tie the later clip in the list. Before the first clip
    // starts nothing is sampled and the object keeps its pose.
    for (const auto& c : track.clips)
      if (t >= c.start && (!current || c.start >= current->start)) current = &c;
    if (current) current->animation.Sample(*g, static_cast<float>(std::min(t - current->start, current->duration)));
  }
}

// Raises markers in (from, to], in list order. The open lower end lets successive frames share a
// boundary without raising a marker twice.
void PlayableDirector::RaiseMarkers(double from, double to) {
  Handle<PlayableDirector> self = this;
  for (const auto& m : playableAsset.markers) {
    if (!(m.time > from && m.time <= to)) continue;
    m.onReached.Invoke();
    if (!self) return;
    // Tracks were already applied at the frame's end, so a pause marker at 1.05 in a step from 1.0
    // to 1.1 sets time_ back and evaluates again at 1.05. If the handler has already paused or
    // stopped the director, its position is left alone.
    if (m.pause && state_ == PlayState::Playing) {
      time_ = m.time;
      Evaluate();
      Pause();
      return;
    }
  }
}

void PlayableDirector::Advance(double dt) {
  if (state_ != PlayState::Playing) return;
  Handle<PlayableDirector> self = this;
  double from = time_, end = duration();
  time_ += dt;
  if (time_ < end) {
    Evaluate();
    RaiseMarkers(from, time_);
    return;
  }
  switch (extrapolationMode) {
    // Stays Playing at the end; later calls evaluate the last frame again over an empty marker
    // range.
    case WrapMode::Hold:
      time_ = end;
      Evaluate();
      RaiseMarkers(from, end);
      break;
    case WrapMode::Loop: {
      // With an end of 4, a step from 3.9 to 4.2 leaves 0.2 over: markers up to 4 are raised
      // first, then those from the start up to 0.2. The remainder is taken before any handler
      // runs, as a handler may change time_.
      double over = time_ - end;
      RaiseMarkers(from, end);
      if (!self || state_ != PlayState::Playing) return;
      time_ = end > 0.0 ? std::fmod(over, end) : 0.0;
      Evaluate();
      RaiseMarkers(-1.0, time_);
      break;
    }
    case WrapMode::None:
      time_ = end;
      Evaluate();
      RaiseMarkers(from, end);
      // A pause made by a marker in the last stretch is respected: the director stays where it
      // paused and is not rewound.
      if (self && state_ == PlayState::Playing) Stop();
      break;
  }
}

void PlayableDirector::OnEnable() {
  if (!playOnAwake) return;
  // Forces Play to record the targets' active states afresh for this run.
  started_ = false;
  time_ = 0.0;
  Play();
}

// Sets the state directly, so neither the paused event nor the post-playback states are triggered.
void PlayableDirector::OnDisable() { state_ = PlayState::Paused; }

void PlayableDirector::Update() {
  switch (timeUpdateMode) {
    case UpdateMode::GameTime: Advance(Time::deltaTime()); break;
    case UpdateMode::UnscaledGameTime: Advance(Time::unscaledDeltaTime()); break;
    case UpdateMode::Manual: break;
  }
}

void PlayableDirector::DescribeType(Reflect::TypeBuilder<PlayableDirector>& t) {
  t.Base<Component>();
  t.Field("playableAsset", &PlayableDirector::playableAsset);
  t.Field("playOnAwake", &PlayableDirector::playOnAwake);
  t.Field("extrapolationMode", &PlayableDirector::extrapolationMode);
  t.Field("timeUpdateMode", &PlayableDirector::timeUpdateMode);
  t.Method("Play", static_cast<void (PlayableDirector::*)()>(&PlayableDirector::Play));
  t.Method("Pause", &PlayableDirector::Pause);
  t.Method("Resume", &PlayableDirector::Resume);
  t.Method("Stop", &PlayableDirector::Stop);
  t.Method("Evaluate", &PlayableDirector::Evaluate);
}

REGISTER_TYPE(TimelineAsset)
REGISTER_TYPE(PlayableDirector)
