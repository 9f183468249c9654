#pragma once
// The play scene's one road by which disasters come into being, and its
// registry of the active ones (one list per DisasterType, in order of
// registration) with the questions the game asks about them. It also holds
// the tile fires (never registered, never counted as active), the merge
// switch of the core kinds, the level's environmental rain, and burns tiles
// out.
//
// Queries measure horizontally, compare squared distances, keep the first of
// equal candidates and skip disasters that are dismissed or being destroyed.
#include <deque>
#include <iterator>
#include <set>
#include <unordered_set>
#include <vector>

#include "disasters/records/FireService.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/math/Quaternion.h"
#include "engine/reflect/AuthoredDictionary.h"
#include "foundation/binding/ObservableDictionary.h"
#include "foundation/rules/Enumerations.h"
#include "toolkit/effects/EffectEnums.h"
#include "world/props/PropServices.h"
#include "world/records/MapTile.h"
#include "engine/reflect/ReflectExtern.h"

class Disaster;
class EffectManager;
class GameStateRecord;
class Fire;
class IPickingSettings;
class IStrikeSpender;
class ITileDefenses;
class WindState;

namespace City {
class BuildingManager;
class SimpleBuildingBehaviour;
class WorldBehaviour;
}  // namespace City

class DisasterManager : public Component, public IFireService, public City::IDisasterQueries {
 public:
  struct FireRequest {
    City::MapTile tile;
    float fuel = 0.0f;
  };

  // Disasters of one type near a point, found while it is walked over a
  // snapshot of the list taken when it was made: dismissing what it yields
  // is safe.
  class Nearby {
   public:
    class Iterator {
     public:
      using value_type = Disaster*;
      using difference_type = std::ptrdiff_t;
      Iterator() = default;
      Iterator(const Nearby* owner, size_t index) : owner_(owner), index_(index) { Skip(); }
      Disaster* operator*() const;
      Iterator& operator++() {
        ++index_;
        Skip();
        return *this;
      }
      void operator++(int) { ++*this; }
      bool operator==(const Iterator& o) const { return index_ == o.index_; }

     private:
      void Skip();
      const Nearby* owner_ = nullptr;
      size_t index_ = 0;
    };
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(nullptr, entries.size()); }

    std::vector<Handle<Disaster>> entries;
    Vector3 position;
    float radiusSquared = 0.0f;
    const Disaster* reference = nullptr;
  };

  // --- Authored ---
  AuthoredDictionary<DisasterType, Handle<GameObject>> disasterTemplates;
  Handle<GameObject> fireballTemplate;
  Handle<City::WorldBehaviour> world;
  Handle<City::BuildingManager> buildingManager;
  Handle<EffectManager> effectManager;
  Handle<WindState> windState;
  Handle<GameObject> instanceParent;
  int maxFire = 100;
  float buildingFuel = 2.0f;
  float fireballFuel = 0.33f;
  float maxUpDeviationAngle = 15.0f;
  bool mergeDisasters = true;
  bool rainSuppressesFire = true;
  bool environmentalRain = false;

  // --- State ---
  // Observable as the count of burning tiles (bound by name, "fireTiles").
  ObservableDictionary<City::MapTile, Handle<Fire>> fireTiles;
  Event<Disaster*> OnDisasterSpawned;

  // --- Spawning and registry ---
  Disaster* SpawnDisaster(DisasterType disasterType, int category, const Vector3& position, const Vector3& normal,
                          bool consumeStrikes);
  void RegisterDisaster(Disaster& instance);
  void UnregisterDisaster(Disaster& instance);
  void SetEnvironmentalRain(bool active) { environmentalRain = active; }
  // Every type spawned in this level, in the order of its first spawn.
  const std::vector<DisasterType>& SpawnedDisasterTypes() const { return spawnedDisasters_; }
  bool HasSpawned(DisasterType type) const;
  // The disaster on a type's template (its radius by category), or null
  // when the type has no template holding one of its kind.
  const Disaster* TemplateDisaster(DisasterType type) const;
  // The scene's game state; null when there is none.
  GameStateRecord* gameState() const;

  // --- Queries ---
  int ActiveCount(DisasterType type) const;
  bool HasActive(DisasterType type) const override { return ActiveCount(type) > 0; }
  // The closest live tornado, as the props see one.
  City::ITornado* GetClosestTornado(const Vector3& position) const override;
  bool HasActiveSetpiece() const;
  // Any disaster but a tile fire running; the level's own environmental
  // rain counts only when asked.
  bool HasAnyActive(bool includeEnvironmentalRain = true) const;
  bool HasSpawnedSetpiece() const;
  Disaster* GetClosest(DisasterType type, const Vector3& position, Vector3& closestDirection,
                       const Disaster* reference = nullptr) const;
  // From the reference's own position; None means the reference's type.
  Disaster* GetClosest(const Disaster& reference, Vector3& closestDirection,
                       DisasterType type = DisasterType::None) const;
  // With `filterByRadius` the closest only when it lies strictly inside its
  // own radius.
  Disaster* GetClosest(DisasterType type, const Vector3& position, bool filterByRadius,
                       const Disaster* reference = nullptr) const;
  Disaster* GetClosestAny(const Vector3& position) const;
  Disaster* GetLatest(const Disaster& reference) const;
  Nearby GetNearby(DisasterType type, const Vector3& position, float radius, const Disaster* reference = nullptr) const;
  int NearbyCount(const Disaster& reference, float radius, DisasterType type = DisasterType::None) const;

  // --- Tiles and fire ---
  void DestroyTile(City::MapTile tile, DamageType damageType);
  bool RequestFire(City::MapTile tile, float minFuel) override;
  bool IsOnFire(City::MapTile tile) const;
  bool IsOnFire(const City::BuildingFootprint& building) const override;
  void ExtinguishFire(City::MapTile tile, bool playSound);
  void ExtinguishAllFire();
  void RemoveFire(City::MapTile tile, const Fire* only = nullptr);
  std::vector<City::MapTile> GetBurningTiles(const Vector3& position, float radius) const;
  std::vector<City::MapTile> GetBurningTiles(const City::BuildingFootprint& building) const;
  void RegisterFireSource(City::BuildingFootprint& building) override;
  void UnregisterFireSource(City::BuildingFootprint& building) override;
  City::MapTile FireEpicenter() const;
  bool SuppressFire() const override;
  void SpawnFireball(const Vector3& position, const Vector3& normal, const Vector3& velocity) override;
  void SpawnFireball(const Vector3& position, const Vector3& normal, const Vector3& velocity, float modifier);
  size_t QueuedFireCount() const { return fireQueue_.size(); }
  int BurningCount() const { return static_cast<int>(fireTiles.Count()); }

  // --- Services (the field, else the scene's; null when there is none) ---
  City::WorldBehaviour* World() const;
  City::BuildingManager* Buildings() const;
  WindState* Wind() const;
  // Plays a short effect through the effect service, or the world's stand-in.
  void PlayEffect(EffectType type, const Vector3& position) const;

  static void DescribeType(Reflect::TypeBuilder<DisasterManager>& t);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnValidate() override;

 private:
  // The template of a type, checked: it holds a disaster of that type.
  GameObject* TemplateFor(DisasterType type, bool isFire) const;
  GameObject* CopyTemplate(const GameObject& source, const Vector3& position, const Quaternion& rotation) const;
  Vector3 Place(DisasterType type, const Vector3& point, const GameObject& source, Quaternion& rotation) const;
  Disaster* Closest(DisasterType type, const Vector3& position, const Disaster* reference, float& bestSquared) const;
  bool OnMap(City::MapTile tile) const;
  float TileFuel(City::MapTile tile) const;
  void InstantiateFire(const FireRequest& request);
  void FireQueueStep();
  void HandleBuildingRemoved(City::SimpleBuildingBehaviour* building);

  std::vector<std::vector<Handle<Disaster>>> activeDisasters_;
  // The rain this manager keeps falling for the level's conditions.
  Handle<Disaster> environmentalRainInstance_;
  std::vector<DisasterType> spawnedDisasters_;
  std::deque<FireRequest> fireQueue_;
  std::unordered_set<City::MapTile> fireSourceTiles_;
  EventToken buildingRemovedToken_{};
  Handle<City::BuildingManager> subscribedTo_;
};

REFLECT_EXTERN(DisasterManager)
