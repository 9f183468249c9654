/*
 * Keeps an in-memory log of the effects and sounds that buildings ask for; nothing is drawn or
 * played here. Effect requests go through Add, which trims the log, appends an entry and hands it
 * back for the caller to fill in, while PlaySound trims and appends to a log of its own. Smoke
 * start delays are also held in a list that is not trimmed, so the index from RequestSmoke keeps
 * working after the request itself has been dropped.
 */
#include "world/buildings/BuildingEffects.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "foundation/rules/Constants.h"

namespace City {

namespace {
constexpr size_t kKept = 512;

template <class T>
void Trim(std::vector<T>& log) {
  // Half the log goes at once, so entries are not shifted on each append: at 512 the oldest 256
  // are erased, and the append that follows makes 257.
  if (log.size() >= kKept) log.erase(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(kKept / 2));
}
}  // namespace

// The reference holds only until the next Add, which may move or erase entries, so callers fill it
// in at once.
BuildingEffects::Request& BuildingEffects::Add(BuildingEffectType type, const Vector3& position) {
  Trim(requests);
  Request& r = requests.emplace_back();
  r.type = type;
  r.position = position;
  return r;
}

void BuildingEffects::RequestEffect(BuildingEffectType type, const Vector3& position) { Add(type, position); }

size_t BuildingEffects::RequestSmoke(const Vector3& position, int width, int length, float startDelay) {
  Request& r = Add(BuildingEffectType::Smoke, position);
  r.width = width;
  r.length = length;
  r.startDelay = startDelay;
  smokeDelays_.push_back(startDelay);
  return smokeDelays_.size() - 1;
}

void BuildingEffects::StartSmokeNow(size_t smoke) {
  // Only the separate delay changes; the logged request keeps the startDelay it was made with.
  if (smoke < smokeDelays_.size()) smokeDelays_[smoke] = 0.0f;
}

float BuildingEffects::SmokeStartDelay(size_t smoke) const {
  return smoke < smokeDelays_.size() ? smokeDelays_[smoke] : 0.0f;
}

void BuildingEffects::Crumble(GameObject& object) {
  if (!crumbleParticles || object.CompareTag(Constants::Tags::Ignore)) return;
  Add(BuildingEffectType::Crumble, object.transform().position()).target = &object;
}

void BuildingEffects::Shadow(Collider& collider) {
  if (!shadowDecals) return;
  Add(BuildingEffectType::Decal, collider.transform().position()).target = collider.gameObject();
}

void BuildingEffects::Discharge(const Vector3& position, int category, bool disableObstacles) {
  Request& r = Add(BuildingEffectType::DisperseElectricity, position);
  r.category = category;
  r.disableObstacles = disableObstacles;
}

void BuildingEffects::SmokePuff(const Vector3& position, float burstTime) {
  Add(BuildingEffectType::SmokePuff, position).startDelay = burstTime;
}

void BuildingEffects::PlaySound(BuildingSound kind, const Vector3& position, float volume, float pitch) {
  Trim(sounds);
  sounds.push_back({kind, position, volume, pitch});
}

size_t BuildingEffects::Count(BuildingEffectType type) const {
  return static_cast<size_t>(
      std::count_if(requests.begin(), requests.end(), [type](const Request& r) { return r.type == type; }));
}

size_t BuildingEffects::Count(BuildingSound kind) const {
  return static_cast<size_t>(
      std::count_if(sounds.begin(), sounds.end(), [kind](const Sound& s) { return s.kind == kind; }));
}

void BuildingEffects::DescribeType(Reflect::TypeBuilder<BuildingEffects>& t) {
  t.Base<Component>();
  t.FullName("City.BuildingEffects");
  t.Field("crumbleParticles", &BuildingEffects::crumbleParticles);
  t.Field("shadowDecals", &BuildingEffects::shadowDecals);
}

}  // namespace City

REGISTER_TYPE(City::BuildingEffects)
