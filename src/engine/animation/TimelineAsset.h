#pragma once
// An authored timeline: tracks that switch objects on for stretches of time
// or play animation clips on them, and markers at given times that raise a
// scene event (and may pause the player there).
#include <string>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/core/Object.h"
#include "engine/reflect/EnumInfo.h"
#include "engine/reflect/SceneEvent.h"

class GameObject;

REFLECT_ENUM(TimelineTrackKind, int, Activation = 0, Animation = 1)
// What an activation track leaves behind when the timeline stops.
REFLECT_ENUM(PostPlaybackState, int, Active = 0, Inactive = 1, Revert = 2, LeaveAsIs = 3)

struct TimelineClip {
  double start = 0.0;
  double duration = 1.0;
  AnimationClip animation;  // animation tracks
  static void DescribeType(Reflect::TypeBuilder<TimelineClip>& t);
};

struct TimelineTrack {
  std::string name;
  TimelineTrackKind kind = TimelineTrackKind::Activation;
  Handle<GameObject> target;
  std::vector<TimelineClip> clips;
  PostPlaybackState postPlaybackState = PostPlaybackState::LeaveAsIs;
  static void DescribeType(Reflect::TypeBuilder<TimelineTrack>& t);
};

struct TimelineMarker {
  double time = 0.0;
  SceneEvent onReached;
  bool pause = false;  // the player pauses at this time
  static void DescribeType(Reflect::TypeBuilder<TimelineMarker>& t);
};

struct TimelineAsset {
  std::string name;
  double duration = 0.0;  // 0: the end of the last clip or marker
  std::vector<TimelineTrack> tracks;
  std::vector<TimelineMarker> markers;

  double EffectiveDuration() const;
  static void DescribeType(Reflect::TypeBuilder<TimelineAsset>& t);
};
