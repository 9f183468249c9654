/*
 * Plays several weighted clips at once and writes their mix to the animated properties. Play,
 * CrossFade and Blend only set up each state's weight, fade target and fade rate; Advance then
 * moves fades and times, fires the events passed and calls Sample. Sample gathers curves that
 * drive the same property into one channel, mixes them layer by layer and fills the remainder with
 * the value the property had at rest. States that have ended are halted after sampling, and one
 * further sample with nothing playing puts the rest values back.
 */
#include "engine/animation/Animation.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"

namespace {

bool SameBinding(const PropertyBinding& a, const PropertyBinding& b) {
  return a.path == b.path && a.type == b.type && a.property == b.property;
}

// Rewinds as well as stops, and drops any fade in progress, so that a later Begin starts from a
// clean state.
void Halt(AnimationState& s) {
  s.enabled = false;
  s.weight = 0.0f;
  s.time = 0.0f;
  s.fadeTarget = 0.0f;
  s.fadeRate = 0.0f;
  s.fresh = false;
}

void Begin(AnimationState& s) {
  // A running clip keeps its time and weight, which lets a new fade start from wherever the last
  // one had got to.
  if (s.enabled) return;
  s.enabled = true;
  s.time = 0.0f;
  s.weight = 0.0f;
  s.fresh = true;
}

// Where the clip is sampled at its time.
float SampleTime(const AnimationState& s) {
  const float length = s.length();
  if (!(length > 0.0f)) return 0.0f;
  if (s.Loops()) {
    // The stored time of a looping clip is not wrapped, so it is folded here. fmod keeps the sign:
    // with length 2, time 5 gives 1, while -0.5 stays -0.5 and becomes 1.5 by adding the length,
    // as backward play needs.
    float t = std::fmod(s.time, length);
    return t < 0.0f ? t + length : t;
  }
  return std::clamp(s.time, 0.0f, length);
}

}  // namespace

bool AnimationState::Loops() const {
  return wrapMode == AnimationWrapMode::Loop || (wrapMode == AnimationWrapMode::Default && clip.loop);
}

void AnimationState::DescribeType(Reflect::TypeBuilder<AnimationState>& t) {
  t.Field("name", &AnimationState::name);
  t.Field("clip", &AnimationState::clip);
  t.Field("layer", &AnimationState::layer);
  t.Field("speed", &AnimationState::speed);
  t.Field("wrapMode", &AnimationState::wrapMode);
  t.Field("enabled", &AnimationState::enabled);
  t.Field("weight", &AnimationState::weight);
  t.Field("time", &AnimationState::time);
}

AnimationState* Animation::GetClip(std::string_view name) {
  for (auto& s : clips)
    if (s.Name() == name) return &s;
  return nullptr;
}

const AnimationState* Animation::GetClip(std::string_view name) const {
  for (const auto& s : clips)
    if (s.Name() == name) return &s;
  return nullptr;
}

AnimationState* Animation::Find(const std::string& name) {
  AnimationState* s = GetClip(name);
  if (!s) Log::Warning("animation of {0} has no clip {1}", gameObject() ? gameObject()->name() : std::string(), name);
  return s;
}

bool Animation::Play(const std::string& name, AnimationPlayMode mode) {
  AnimationState* s = Find(name);
  if (!s) return false;
  for (auto& other : clips)
    if (&other != s && (mode == AnimationPlayMode::StopAll || other.layer == s->layer)) Halt(other);
  Begin(*s);
  s->weight = s->fadeTarget = 1.0f;
  s->fadeRate = 0.0f;
  return true;
}

void Animation::CrossFade(const std::string& name, float fadeLength, AnimationPlayMode mode) {
  // No usable fade length, NaN included, means an immediate switch; this also keeps the divisions
  // below from dividing by zero.
  if (!(fadeLength > 0.0f)) {
    Play(name, mode);
    return;
  }
  AnimationState* s = Find(name);
  if (!s) return;
  for (auto& other : clips) {
    if (&other == s || !other.enabled || (mode != AnimationPlayMode::StopAll && other.layer != s->layer)) continue;
    // A clip at weight 0 would get a fade rate of 0, and Advance ends fades only while their rate
    // is above 0, so it is stopped here.
    if (other.weight <= 0.0f) {
      Halt(other);
      continue;
    }
    other.fadeTarget = 0.0f;
    // The rate depends on the current weight, so all clips finish together: weight 0.5 over 0.25
    // seconds falls by 2 a second.
    other.fadeRate = other.weight / fadeLength;
  }
  Begin(*s);
  s->fadeTarget = 1.0f;
  s->fadeRate = std::fabs(1.0f - s->weight) / fadeLength;
}

void Animation::Blend(const std::string& name, float targetWeight, float fadeLength) {
  AnimationState* s = Find(name);
  if (!s) return;
  targetWeight = std::max(targetWeight, 0.0f);
  // Fading a stopped clip to nothing must not start it.
  if (!s->enabled && targetWeight <= 0.0f) return;
  Begin(*s);
  s->fadeTarget = targetWeight;
  if (!(fadeLength > 0.0f)) {
    s->weight = targetWeight;
    s->fadeRate = 0.0f;
  } else {
    s->fadeRate = std::fabs(targetWeight - s->weight) / fadeLength;
  }
  // With both weights at 0 there is no fade left for Advance to finish, so the clip is stopped at
  // once.
  if (s->weight <= 0.0f && targetWeight <= 0.0f) Halt(*s);
}

void Animation::Stop() {
  for (auto& s : clips) Halt(s);
}

void Animation::Stop(const std::string& name) {
  if (AnimationState* s = Find(name)) Halt(*s);
}

bool Animation::IsPlaying(std::string_view name) const {
  const AnimationState* s = GetClip(name);
  return s && s->enabled;
}

bool Animation::isPlaying() const {
  return std::any_of(clips.begin(), clips.end(), [](const AnimationState& s) { return s.enabled; });
}

void Animation::Advance(float dt) {
  GameObject* g = gameObject();
  if (!g) return;
  // Event methods may destroy this component or its object. The handle is tested after each batch
  // of events, before any member is touched again.
  Handle<Animation> self = this;
  // Goes by index and reads the size each round, because an event may add or remove clips and so
  // invalidate iterators and references.
  for (size_t i = 0; i < clips.size(); ++i) {
    AnimationState& s = clips[i];
    if (!s.enabled) continue;
    if (s.fadeRate > 0.0f) {
      const float step = s.fadeRate * dt;
      // Lands exactly on the target when the rest of the way is no longer than one step, so the
      // weight cannot overshoot and swing around it.
      if (std::fabs(s.fadeTarget - s.weight) <= step) {
        s.weight = s.fadeTarget;
        s.fadeRate = 0.0f;
        if (s.weight <= 0.0f) {
          Halt(s);
          continue;
        }
      } else {
        s.weight += s.weight < s.fadeTarget ? step : -step;
      }
    }
    const float before = s.time;
    // FireEvents takes a negative start to include time 0, which a clip that has just begun still
    // owes.
    const float from = s.fresh ? -1.0f : before;
    s.fresh = false;
    s.time += dt * s.speed;
    if (s.clip.events.empty() || !(s.time > before || from < 0.0f)) continue;
    // The events from a copy of the clip: an event may change the clips.
    const AnimationClip clip = s.clip;
    const float now = s.time, length = clip.length;
    if (s.Loops() && length > 0.0f) {
      // Each cycle passed in its own stretch.
      float at = before;
      bool first = true;
      // With length 2, going from 1.5 to 4.5 fires the stretches 1.5 to 2, 0 to 2 and 0 to 0.5.
      // The guard caps the work when a very short clip passes a huge number of cycles in one step.
      for (int guard = 0; guard < 1000 && (at < now || first); ++guard) {
        const float cycleStart = std::floor(at / length) * length;
        const float to = std::min(now, cycleStart + length);
        clip.FireEvents(*g, (first ? from : at) - cycleStart, to - cycleStart);
        if (!self || !gameObject()) return;
        first = false;
        at = to;
      }
    } else {
      clip.FireEvents(*g, from, std::min(now, length));
      if (!self || !gameObject()) return;
    }
  }
  // Sampling comes after the events, so changes they make to clips or weights show in this same
  // step.
  Sample();
  // Clips that play once stop after their last frame was written.
  for (auto& s : clips)
    if (s.enabled && !s.Loops() && s.wrapMode != AnimationWrapMode::ClampForever && s.time >= s.length()) Halt(s);
}

// Gives each distinct property one channel and notes, per clip and curve, which channel it feeds.
// Rest values are carried over from the old table, since reading them again during play would take
// an animated value for the original.
void Animation::BuildChannels() {
  std::vector<Channel> old;
  old.swap(channels_);
  channelOf_.assign(clips.size(), {});
  for (size_t i = 0; i < clips.size(); ++i)
    for (const auto& c : clips[i].clip.curves) {
      int index = -1;
      for (size_t k = 0; k < channels_.size(); ++k)
        if (SameBinding(channels_[k].binding, c.binding)) index = static_cast<int>(k);
      if (index < 0) {
        Channel ch;
        ch.binding = c.binding;
        // A property already animated keeps the value it had at first.
        for (const Channel& o : old)
          if (o.known && SameBinding(o.binding, c.binding)) {
            ch.rest = o.rest;
            ch.known = true;
          }
        index = static_cast<int>(channels_.size());
        channels_.push_back(ch);
      }
      channelOf_[i].push_back(index);
    }
}

void Animation::Sample() {
  GameObject* g = gameObject();
  if (!g) return;
  size_t shape = clips.size();
  // A fingerprint of the clip count and each clip's curve count: two clips with 3 and 5 curves
  // give (2 * 31 + 3) * 31 + 5 = 2020. The bindings themselves are not part of it.
  for (const auto& s : clips) shape = shape * 31 + s.clip.curves.size();
  if (shape != shape_ || channelOf_.size() != clips.size()) {
    shape_ = shape;
    BuildChannels();
  }
  const bool any = isPlaying();
  // When playing has just ended, wrote_ lets one more pass through, which writes the rest values;
  // after that idle samples cost nothing.
  if (!any && !wrote_) return;
  for (Channel& ch : channels_) {
    // Read before the first write, and tried again on later samples for as long as the read fails.
    if (!ch.known) ch.known = ch.binding.Get(*g, ch.rest);
    ch.value = 0.0f;
    ch.left = 1.0f;
  }
  // The layers that play, highest first.
  std::vector<int> layers;
  for (const auto& s : clips)
    if (s.enabled && s.weight > 0.0f) layers.push_back(s.layer);
  std::sort(layers.begin(), layers.end(), std::greater<>());
  layers.erase(std::unique(layers.begin(), layers.end()), layers.end());
  for (int layer : layers) {
    for (Channel& ch : channels_) ch.layerSum = ch.layerValue = 0.0f;
    for (size_t i = 0; i < clips.size(); ++i) {
      const AnimationState& s = clips[i];
      if (!s.enabled || s.layer != layer || !(s.weight > 0.0f)) continue;
      const float t = SampleTime(s);
      const auto& curves = s.clip.curves;
      for (size_t k = 0; k < curves.size(); ++k) {
        Channel& ch = channels_[static_cast<size_t>(channelOf_[i][k])];
        ch.layerSum += s.weight;
        ch.layerValue += s.weight * curves[k].curve.Evaluate(t);
      }
    }
    for (Channel& ch : channels_) {
      if (!(ch.layerSum > 0.0f)) continue;
      const float share = std::min(ch.layerSum, 1.0f);
      // A top layer of weight 0.25 and value 8 adds 2 and leaves 0.75; a full layer below with
      // value 4 adds 3, making 5. Two clips of weight 1 in one layer, with values 2 and 4, sum to
      // 6 at weight 2 and are scaled to 3.
      ch.value += ch.layerValue * (ch.left * share / ch.layerSum);
      ch.left *= 1.0f - share;
    }
  }
  for (Channel& ch : channels_) ch.binding.Set(*g, ch.value + ch.left * ch.rest);
  wrote_ = any;
}

void Animation::OnEnable() {
  if (playAutomatically && !defaultClip.empty()) Play(defaultClip);
}

void Animation::Update() {
  // Each mode advances from a single callback, here or in FixedUpdate, so no clip moves twice for
  // the same time.
  if (updateMode == UpdateMode::Normal)
    Advance(Time::deltaTime());
  else if (updateMode == UpdateMode::UnscaledTime)
    Advance(Time::unscaledDeltaTime());
}

void Animation::FixedUpdate() {
  if (updateMode == UpdateMode::AnimatePhysics) Advance(Time::fixedDeltaTime());
}

void Animation::DescribeType(Reflect::TypeBuilder<Animation>& t) {
  t.Base<Component>();
  t.Field("clips", &Animation::clips);
  t.Field("defaultClip", &Animation::defaultClip);
  t.Field("playAutomatically", &Animation::playAutomatically);
  t.Field("updateMode", &Animation::updateMode);
  // The casts pick one overload for calls by name: Play with just a clip name, and the Stop that
  // halts everything.
  t.Method("Play", static_cast<bool (Animation::*)(const std::string&)>(&Animation::Play));
  t.Method("Stop", static_cast<void (Animation::*)()>(&Animation::Stop));
}

REGISTER_TYPE(AnimationState)
REGISTER_TYPE(Animation)
