/*
 * Makes each defense call beyond type and position throw a std::logic_error naming the method, so
 * a placeholder that reaches defense logic stops there and returns no made-up value.
 */
#include "disasters/defenses/ObstaclePlaceholder.h"

#include <stdexcept>
#include <string>

namespace {
// The noreturn mark lets the callers with a result end without a return statement.
[[noreturn]] void NotImplemented(const char* what) {
  throw std::logic_error(std::string("ObstaclePlaceholder.") + what + " is not implemented");
}
}  // namespace

float ObstaclePlaceholder::InfluenceRadius() const { NotImplemented("InfluenceRadius"); }
float ObstaclePlaceholder::Integrity() const { NotImplemented("Integrity"); }
bool ObstaclePlaceholder::Disabled() const { NotImplemented("Disabled"); }
void ObstaclePlaceholder::RespondToDisaster(Disaster&) { NotImplemented("RespondToDisaster"); }
void ObstaclePlaceholder::TakeDamage(float, DamageType) { NotImplemented("TakeDamage"); }
void ObstaclePlaceholder::Destroy(const Vector3&) { NotImplemented("Destroy"); }
