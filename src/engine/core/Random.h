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

  uint32_t NextUInt();
  // Uniform in [0, 1], both ends included.
  float Value();
  // Uniform in [min, max], both ends included.
  float Range(float min, float max);
  // Uniform in [min, max): the upper bound is excluded; equal bounds give min.
  // With max < min the result lies in (max, min].
  int32_t Range(int32_t min, int32_t max);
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
  static RandomGenerator& Generator();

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
