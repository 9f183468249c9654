#pragma once
// The effects that buildings ask for: popups, leaf bursts, smoke, crumble
// particles, shadow decals, discharges, fizzles, debris sounds. This is the
// one place where the world calls the scene's effect service; until that
// service exists the stand-in keeps a record of every request (newest
// last, the oldest dropped past a few hundred), which is also what tests
// read. The numbers of the effect kinds are the effect service's.
#include <cstddef>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/EnumInfo.h"
#include "engine/reflect/TypeBuilder.h"

class Collider;
class GameObject;

namespace City {

REFLECT_ENUM(BuildingEffectType, int, Smoke = 1, SmokePuff = 6, DisperseElectricity = 7, Splash = 8, Fizzle = 10,
             LeafBurst = 12, PopupImage = 16, Crumble = 23, Decal = 25)
REFLECT_ENUM(BuildingSound, int, Scrape = 0, Impact = 1)

class BuildingEffects : public Component {
 public:
  struct Request {
    BuildingEffectType type = BuildingEffectType::Smoke;
    Vector3 position;
    int category = 0;
    bool disableObstacles = false;  // discharges
    int width = 0, length = 0;      // smoke
    float startDelay = 0.0f;        // smoke; a puff's burst time
    Handle<GameObject> target;      // crumble and decals: what they follow
  };
  struct Sound {
    BuildingSound kind = BuildingSound::Scrape;
    Vector3 position;
    float volume = 0.0f;
    float pitch = 1.0f;
  };

  // Crumble particles and shadow decals can be switched off (quality).
  bool crumbleParticles = true;
  bool shadowDecals = true;
  std::vector<Request> requests;
  std::vector<Sound> sounds;

  void RequestEffect(BuildingEffectType type, const Vector3& position);
  // Smoke over a footprint; the index lets the caller start it at once.
  size_t RequestSmoke(const Vector3& position, int width, int length, float startDelay);
  void StartSmokeNow(size_t smoke);
  float SmokeStartDelay(size_t smoke) const;
  // Not for objects tagged "Ignore".
  void Crumble(GameObject& object);
  void Shadow(Collider& collider);
  void Discharge(const Vector3& position, int category, bool disableObstacles);
  void SmokePuff(const Vector3& position, float burstTime);
  void PlaySound(BuildingSound kind, const Vector3& position, float volume, float pitch);

  size_t Count(BuildingEffectType type) const;
  size_t Count(BuildingSound kind) const;

  static void DescribeType(Reflect::TypeBuilder<BuildingEffects>& t);

 private:
  Request& Add(BuildingEffectType type, const Vector3& position);
  // Smoke requests by index; kept apart so that trimming the log keeps them.
  std::vector<float> smokeDelays_;
};

}  // namespace City
