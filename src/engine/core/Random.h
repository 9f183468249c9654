#pragma once
// The one seedable random generator of the game (xorshift128). Its state is
// a plain record so it can be stored and restored, and sequences are the
// same on every machine for the same seed.
#include <cstdint>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

struct RandomState {
  int32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
  bool operator==(const RandomState&) const = default;
};

// The generator itself; Random below is the game's shared instance.
class RandomGenerator {
 public:
  RandomGenerator() { InitState(0); }
  explicit RandomGenerator(int32_t seed) { InitState(seed); }

  void InitState(int32_t seed);
  RandomState GetState() const { return state_; }
  void SetState(const RandomState& s);

  // The draws are inline: making a world draws tens of thousands of times.
  uint32_t NextUInt() {
    uint32_t x = static_cast<uint32_t>(state_.s0);
    uint32_t y = static_cast<uint32_t>(state_.s1);
    uint32_t z = static_cast<uint32_t>(state_.s2);
    uint32_t w = static_cast<uint32_t>(state_.s3);
    uint32_t t = x ^ (x << 11);
    x = y;
    y = z;
    z = w;
    w = w ^ (w >> 19) ^ t ^ (t >> 8);
    state_ = {static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(z), static_cast<int32_t>(w)};
    return w;
  }
  // Uniform in [0, 1], both ends included: 23 random bits over 2^23 - 1
  // steps, so both 0 and 1 can come out.
  float Value() { return static_cast<float>(NextUInt() & 0x7FFFFFu) / 8388607.0f; }
  // Uniform in [min, max], both ends included.
  float Range(float min, float max) {
    float t = Value();
    return min + (max - min) * t;
  }
  // Uniform in [min, max): the upper bound is excluded; equal bounds give min.
  // With max < min the result lies in (max, min].
  int32_t Range(int32_t min, int32_t max) {
    if (min == max) {
      NextUInt();  // a fixed number of draws whatever the bounds
      return min;
    }
    if (max > min) {
      uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(max) - min);
      return static_cast<int32_t>(min + static_cast<int64_t>(NextUInt() % span));
    }
    uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(min) - max);
    return static_cast<int32_t>(min - static_cast<int64_t>(NextUInt() % span));
  }
  // Each of these makes a fixed number of draws.
  Vector2 InsideUnitCircle();
  Vector3 InsideUnitSphere();
  Vector3 OnUnitSphere();
  Quaternion Rotation();

 private:
  RandomState state_;
};

class Random {
 public:
  // One generator for the whole program (a function's static, so that it is
  // made on first use, whenever that is).
  static RandomGenerator& Generator() {
    static RandomGenerator generator;
    return generator;
  }

  static void InitState(int32_t seed) { Generator().InitState(seed); }
  static RandomState GetState() { return Generator().GetState(); }
  static void SetState(const RandomState& s) { Generator().SetState(s); }

  static float value() { return Generator().Value(); }
  static float Range(float min, float max) { return Generator().Range(min, max); }
  static int32_t Range(int32_t min, int32_t max) { return Generator().Range(min, max); }
  static Vector2 insideUnitCircle() { return Generator().InsideUnitCircle(); }
  static Vector3 insideUnitSphere() { return Generator().InsideUnitSphere(); }
  static Vector3 onUnitSphere() { return Generator().OnUnitSphere(); }
  static Quaternion rotation() { return Generator().Rotation(); }
};
