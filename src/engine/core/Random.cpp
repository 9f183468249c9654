/*
 * Seeds the xorshift state and shapes its uniform draws into points, directions and rotations.
 * Randomness enters the shapes through Value() alone, so the order of the draws is part of the
 * result: reordering them changes what a stored state replays.
 */
#include "engine/core/Random.h"

#include <cmath>

#include "engine/math/Mathf.h"

void RandomGenerator::InitState(int32_t seed) {
  // Spread the seed over the four words; xorshift must never be all zero.
  uint32_t s = static_cast<uint32_t>(seed);
  uint32_t w[4];
  w[0] = s;
  for (int i = 1; i < 4; ++i) w[i] = w[i - 1] * 1812433253u + 1u;
  state_ = {static_cast<int32_t>(w[0]), static_cast<int32_t>(w[1]), static_cast<int32_t>(w[2]),
            static_cast<int32_t>(w[3])};
  if ((w[0] | w[1] | w[2] | w[3]) == 0) state_.s3 = 1;
}

void RandomGenerator::SetState(const RandomState& s) {
  state_ = s;
  if ((s.s0 | s.s1 | s.s2 | s.s3) == 0) state_.s3 = 1;
}

Vector2 RandomGenerator::InsideUnitCircle() {
  float angle = Value() * 2.0f * Mathf::PI;
  // The square root spreads points evenly by area: a draw of 0.25 gives radius 0.5, the circle
  // that holds a quarter of the disc.
  float r = std::sqrt(Value());
  return {r * std::cos(angle), r * std::sin(angle)};
}

Vector3 RandomGenerator::OnUnitSphere() {
  // Equal slices of height hold equal areas of a sphere, so a uniform z favours neither pole nor
  // equator.
  float z = Value() * 2.0f - 1.0f;
  float angle = Value() * 2.0f * Mathf::PI;
  float r = std::sqrt(Mathf::Max(0.0f, 1.0f - z * z));
  return {r * std::cos(angle), r * std::sin(angle), z};
}

Vector3 RandomGenerator::InsideUnitSphere() {
  Vector3 dir = OnUnitSphere();
  // The cube root does for volume what the square root does for area: 0.125 gives radius 0.5.
  return dir * std::cbrt(Value());
}

Quaternion RandomGenerator::Rotation() {
  // Shoemake's uniform rotation from three draws.
  float u1 = Value(), u2 = Value() * 2.0f * Mathf::PI, u3 = Value() * 2.0f * Mathf::PI;
  float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
  return Quaternion(a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3)).normalized();
}
