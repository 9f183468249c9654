#pragma once
// Plays named clips on its object, several at once. Each clip keeps its own
// time, speed and weight; weights move linearly over a fade, so a clip can
// cross-fade into another or be blended in over what runs. The curves of
// the clips that play are mixed by weight: higher layers take their share
// first (a layer at full weight hides the ones below), weights of one layer
// above 1 in sum are scaled down to it, and what is left of 1 keeps the
// value the property had before anything played.
//
// It advances every frame, or (AnimatePhysics) in every physics step, before
// physics reads the poses: colliders it moves meet the world in the same
// steps whatever the frame rate, headless or in a window.
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/core/Component.h"

// Once: stops at its end (and rewinds). ClampForever: holds its last frame
// and keeps playing. Default: Loop when the clip loops, else Once.
REFLECT_ENUM(AnimationWrapMode, int, Default = 0, Once = 1, Loop = 2, ClampForever = 8)
// Which clips Play and CrossFade stop or fade out.
REFLECT_ENUM(AnimationPlayMode, int, StopSameLayer = 0, StopAll = 4)

// One clip of an Animation and its playback.
struct AnimationState {
  std::string name;  // empty: the clip's name
  AnimationClip clip;
  int layer = 0;
  float speed = 1.0f;
  AnimationWrapMode wrapMode = AnimationWrapMode::Default;
  bool enabled = false;  // playing
  float weight = 0.0f;
  float time = 0.0f;  // seconds into the clip

  // Run-time: the weight a fade moves toward, by so much a second.
  float fadeTarget = 0.0f;
  float fadeRate = 0.0f;
  bool fresh = false;  // just started: its events at time 0 are still due

  const std::string& Name() const { return name.empty() ? clip.name : name; }
  float length() const { return clip.length; }
  bool Loops() const;
  static void DescribeType(Reflect::TypeBuilder<AnimationState>& t);
};

class Animation : public Component {
 public:
  REFLECT_NESTED_ENUM(UpdateMode, int, Normal = 0, AnimatePhysics = 1, UnscaledTime = 2)

  std::vector<AnimationState> clips;
  std::string defaultClip;  // played whenever it is enabled, with playAutomatically
  bool playAutomatically = true;
  UpdateMode updateMode = UpdateMode::Normal;

  bool HasClip(std::string_view name) const { return GetClip(name) != nullptr; }
  AnimationState* GetClip(std::string_view name);
  const AnimationState* GetClip(std::string_view name) const;

  // Plays the clip at full weight at once and stops the others (of its layer,
  // or all); a clip already playing goes on from where it is. False (with a
  // warning) for a clip it does not have.
  bool Play(const std::string& name) { return Play(name, AnimationPlayMode::StopSameLayer); }
  bool Play(const std::string& name, AnimationPlayMode mode);
  // Fades the clip in to full weight and the others (of its layer, or all)
  // out over fadeLength seconds; those that reach 0 stop.
  void CrossFade(const std::string& name, float fadeLength = 0.3f,
                 AnimationPlayMode mode = AnimationPlayMode::StopSameLayer);
  // Moves the clip's weight to targetWeight over fadeLength seconds, leaving
  // the others alone; a clip not playing starts from its beginning, one that
  // fades to 0 stops.
  void Blend(const std::string& name, float targetWeight = 1.0f, float fadeLength = 0.3f);
  void Stop();
  void Stop(const std::string& name);
  bool IsPlaying(std::string_view name) const;
  bool isPlaying() const;

  // Moves the playing clips on by dt seconds (each by its speed), fires the
  // events they pass, moves the fades on and writes the mix. The engine
  // calls it every frame or every physics step.
  void Advance(float dt);
  // Writes the mix of the playing clips at their times.
  void Sample();

  static void DescribeType(Reflect::TypeBuilder<Animation>& t);

 protected:
  void OnEnable() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  // One animated property: the value it had before anything played, and
  // what the layers gave it this time.
  struct Channel {
    PropertyBinding binding;
    float rest = 0.0f;
    bool known = false;  // rest read
    float value = 0.0f, left = 1.0f, layerSum = 0.0f, layerValue = 0.0f;
  };
  void BuildChannels();
  AnimationState* Find(const std::string& name);

  std::vector<Channel> channels_;
  std::vector<std::vector<int>> channelOf_;  // per clip, per curve
  size_t shape_ = 0;                         // clips and curves the table was built for
  bool wrote_ = false;                       // the last sample moved something
};
