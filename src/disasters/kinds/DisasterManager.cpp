/*
 * Spawns, lists and searches the scene's disasters, and keeps the fires on map tiles. A spawn
 * picks the template, works out the place, copies the template switched off, fills in the copy,
 * wakes it and enters it in the list for its type, which the distance and activity queries walk.
 * Fires go a separate way: they are keyed by tile, and requests past the cap wait in a queue that
 * Update drains by at most one a frame. Awake must run before the first spawn, because it creates
 * the lists that a type's number indexes.
 */
#include "disasters/kinds/DisasterManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "control/records/PickingSettings.h"
#include "disasters/kinds/DataPlace.h"
#include "disasters/kinds/Disaster.h"
#include "disasters/kinds/Fire.h"
#include "disasters/kinds/TileDefenses.h"
#include "disasters/kinds/Tornado.h"
#include "disasters/wind/WindState.h"
#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Templates.h"
#include "foundation/events/DependencyLocator.h"
#include "foundation/persistence/Counter.h"
#include "foundation/util/Helpers.h"
#include "play/records/GameStateRecord.h"
#include "play/records/StrikeSpender.h"
#include "toolkit/effects/EffectManager.h"
#include "toolkit/effects/ParticleSystemManager.h"
#include "world/buildings/BuildingManager.h"
#include "world/buildings/Fireball.h"
#include "world/buildings/SimpleBuildingBehaviour.h"
#include "world/terrain/WorldBehaviour.h"

namespace {
// A type numbered 15 or higher would have no list: RegisterDisaster skips it silently and the
// queries find nothing, so this count must grow with the enumeration.
constexpr int kTypeCount = 15;  // None 0 .. Bomb 14

bool IsSetpiece(DisasterType t) {
  return t == DisasterType::Volcano || t == DisasterType::Hurricane || t == DisasterType::Kaiju ||
         t == DisasterType::Skybeam || t == DisasterType::Bomb;
}

float HorizontalSquared(const Vector3& a, const Vector3& b) { return Helpers::BeelineDirection(a, b).sqrMagnitude(); }

template <class T>
T* Located(const Handle<T>& field) {
  // A service set on the component wins; the locator is asked only when the field is empty or its
  // object is gone.
  if (T* t = field.Get()) return t;
  return DependencyLocator::Locate<T>().Get();
}
}  // namespace

// ------------------------------------------------------------ nearby walk

Disaster* DisasterManager::Nearby::Iterator::operator*() const { return owner_->entries[index_].Get(); }

// Moves index_ on until it rests on an entry that may be shown or on the end. An entry qualifies
// when its disaster still exists, is live, is not the reference and lies strictly inside the
// radius, so one exactly on the edge is passed over.
void DisasterManager::Nearby::Iterator::Skip() {
  if (!owner_) return;
  while (index_ < owner_->entries.size()) {
    const Disaster* d = owner_->entries[index_].Get();
    if (d && d != owner_->reference && d->IsLive() &&
        HorizontalSquared(owner_->position, d->transform().position()) < owner_->radiusSquared)
      return;
    ++index_;
  }
}

// -------------------------------------------------------------- lifecycle

void DisasterManager::Awake() {
  // One empty list for each type, so that the type's number can be used directly as the index.
  activeDisasters_.assign(kTypeCount, {});
  disasterTemplates.Build("DisasterManager.disasterTemplates on " + name());
}

void DisasterManager::OnEnable() {
  if (City::BuildingManager* b = Buildings()) {
    buildingRemovedToken_ =
        b->OnBuildingRemoved.Add([this](City::SimpleBuildingBehaviour* building) { HandleBuildingRemoved(building); });
    // The manager subscribed to is remembered, since Buildings() could give a different one by the
    // time OnDisable removes the handler.
    subscribedTo_ = b;
  }
}

void DisasterManager::OnDisable() {
  if (City::BuildingManager* b = subscribedTo_.Get()) b->OnBuildingRemoved.Remove(buildingRemovedToken_);
  subscribedTo_ = nullptr;
}

void DisasterManager::Update() {
  FireQueueStep();
  // The template is checked first because SpawnDisaster logs an error when there is none, which
  // would otherwise repeat every frame. Once a rain is active, whoever started it, no second one
  // is added.
  if (environmentalRain && !HasActive(DisasterType::Rain) && TemplateFor(DisasterType::Rain, false))
    environmentalRainInstance_ = SpawnDisaster(DisasterType::Rain, 1, Vector3::zero(), Vector3::up(), false);
}

void DisasterManager::OnValidate() {
  const std::string where = DataPlace(*this);
  for (const auto& entry : disasterTemplates.entries) {
    const std::string key(Reflect::EnumName(entry.key));
    if (entry.key == DisasterType::None || entry.key == DisasterType::Tree || entry.key == DisasterType::Wind) {
      Log::Error("{0}: DisasterManager.disasterTemplates[{1}]: {1} has no disaster", where, key);
      continue;
    }
    const GameObject* g = entry.value.Get();
    const Disaster* d = g ? g->GetComponent<Disaster>() : nullptr;
    if (!g)
      Log::Error("{0}: DisasterManager.disasterTemplates[{1}]: no template", where, key);
    else if (!d || d->DisasterType() != entry.key)
      Log::Error("{0}: DisasterManager.disasterTemplates[{1}]: template {2} holds no disaster of that type", where, key,
                 g->name());
  }
  const GameObject* fireball = fireballTemplate.Get();
  if (!fireball || !fireball->GetComponent<City::Fireball>())
    Log::Error("{0}: DisasterManager.fireballTemplate: no fireball template", where);
  if (maxFire < 1)
    Log::Error("{0}: DisasterManager.maxFire is {1}; at least 1 fire must be able to burn", where, maxFire);
  if (buildingFuel <= 0.0f) Log::Error("{0}: DisasterManager.buildingFuel must be above 0", where);
}

// --------------------------------------------------------------- services

City::WorldBehaviour* DisasterManager::World() const { return Located(world); }
City::BuildingManager* DisasterManager::Buildings() const { return Located(buildingManager); }
WindState* DisasterManager::Wind() const { return Located(windState); }

void DisasterManager::PlayEffect(EffectType type, const Vector3& at) const {
  EffectManager* effects = effectManager.Get();
  if (!effects) effects = DependencyLocator::Locate<EffectManager>().Get();
  if (effects) effects->RequestEffect(type, at);
}

// ---------------------------------------------------------------- spawning

GameObject* DisasterManager::TemplateFor(DisasterType type, bool isFire) const {
  Handle<GameObject> found;
  if (!disasterTemplates.TryGetValue(type, found)) return nullptr;
  GameObject* g = found.Get();
  if (!g) return nullptr;
  // A template filed under a type that its component does not report counts as missing. Callers
  // can therefore use the component of a returned template without testing it again.
  const Disaster* d = isFire ? g->GetComponent<Fire>() : g->GetComponent<Disaster>();
  if (!d || d->DisasterType() != type) return nullptr;
  return g;
}

const Disaster* DisasterManager::TemplateDisaster(DisasterType type) const {
  const GameObject* g = TemplateFor(type, false);
  return g ? g->GetComponent<Disaster>() : nullptr;
}

GameObject* DisasterManager::CopyTemplate(const GameObject& source, const Vector3& at,
                                          const Quaternion& rotation) const {
  // The copy must not wake before it is configured: copy the template
  // switched off, and put the template back as it was.
  auto& original = const_cast<GameObject&>(source);
  const bool wasActive = original.activeSelf();
  original.SetActive(false);
  GameObject* copy = ::Instantiate(original, at, rotation);
  // Relative to the parent: the pose is taken as its local values.
  if (GameObject* parent = instanceParent.Get()) copy->transform().SetParent(&parent->transform(), false);
  original.SetActive(wasActive);
  return copy;
}

Vector3 DisasterManager::Place(DisasterType type, const Vector3& point, const GameObject& source,
                               Quaternion& rotation) const {
  // Identity holds for every kind except the Kaiju, which is turned below.
  rotation = Quaternion::identity();
  const City::WorldBehaviour* w = World();
  // Without a world the point is used as it was given.
  const auto surface = [&](const Vector3& p) { return w ? w->GetWorldPositionAtSurface(p) : p; };
  const auto* picking = DependencyLocator::Locate<IPickingSettings>().Get();
  const float reach = picking ? picking->MaxPickingDistance() : IPickingSettings::DefaultMaxPickingDistance;
  switch (type) {
    case DisasterType::Earthquake:
    case DisasterType::Flood:
    case DisasterType::Volcano:
    case DisasterType::Skybeam:
    case DisasterType::Bomb: return surface(point);
    case DisasterType::Lightning: {
      const int32_t mask = picking ? picking->ObstacleMask() : IPickingSettings::DefaultObstacleMask;
      RaycastHit hit;
      // The ray starts half the reach above the point and runs the full reach down. With a reach
      // of 100 it covers 50 above to 50 below, so a strike lands on an obstacle over the point as
      // well as on one under it.
      if (Physics::Raycast(point + Vector3::up() * (reach * 0.5f), Vector3::down(), hit, reach, mask)) return hit.point;
      return point;
    }
    case DisasterType::Meteor: {
      // The template's local position doubles as the direction the meteor comes from. An offset of
      // (0, 50, 0) becomes straight up, and the ray then runs from the point straight down. An
      // offset of almost no length gives no direction, and the surface under the point is used
      // instead.
      Vector3 from = source.transform().localPosition();
      from = from.magnitude() < 0.00001f ? Vector3::zero() : from.normalized();
      RaycastHit hit;
      if (from != Vector3::zero() && Physics::Raycast(point, -from, hit, reach, 1 << 8)) return hit.point;
      return surface(point);
    }
    case DisasterType::Hurricane: {
      const WindState* wind = Wind();
      const float tiles = w ? static_cast<float>(w->tileMapSize()) : 0.0f;
      // The factor is the square root of 2, which makes the distance the diagonal of a square map.
      // With 100 tiles and a wind vector of length 1 the start lies about 141 units upwind of the
      // point; with no wind or no world it is the point itself.
      return point - (wind ? wind->WindVector() : Vector3::zero()) * (tiles * 1.4142135f);
    }
    case DisasterType::Kaiju: {
      // Starts 15 units below the surface, facing the centre of the map.
      const Vector3 placed = surface(point) - Vector3::up() * 15.0f;
      if (w) {
        const Vector3 toCentre = Helpers::BeelineDirection(placed, w->Center());
        // A zero vector has no direction to look in, so a Kaiju placed at the centre keeps the
        // identity rotation.
        if (toCentre.sqrMagnitude() > 0.0f) rotation = Quaternion::LookRotation(toCentre.normalized(), Vector3::up());
      }
      return placed;
    }
    default: return point;
  }
}

Disaster* DisasterManager::SpawnDisaster(DisasterType disasterType, int category, const Vector3& at,
                                         const Vector3& normal, bool consumeStrikes) {
  // These two are refused without a message; any other type that lacks a usable template is
  // logged.
  if (disasterType == DisasterType::None || disasterType == DisasterType::Tree) return nullptr;
  GameObject* source = TemplateFor(disasterType, false);
  if (!source) {
    Log::Error("{0}: no disaster template for {1}", name(), Reflect::EnumName(disasterType));
    return nullptr;
  }
  Quaternion rotation;
  const Vector3 placed = Place(disasterType, at, *source, rotation);
  // The template's own offset is added to the object but not to the stored position. A meteor
  // template at (0, 50, 0) thus begins 50 above its target while position holds the target.
  GameObject* copy = CopyTemplate(*source, placed + source->transform().localPosition(), rotation);
  auto* disaster = copy->GetComponent<Disaster>();
  disaster->category = category;
  disaster->position = placed;
  disaster->normal = normal;
  // A manager already named by the template is kept.
  if (!disaster->disasterManager.Get()) disaster->disasterManager = this;
  // Waking comes after the category, position and normal are set, so that the first steps of the
  // disaster already see them.
  copy->SetActive(true);
  // Each type is noted once and stays noted after its disasters are gone, which is what separates
  // HasSpawned from HasActive.
  if (!HasSpawned(disasterType)) spawnedDisasters_.push_back(disasterType);
  RegisterDisaster(*disaster);
  // The cost in strikes equals the category. Merged disasters and the environmental rain are
  // spawned with false, so they cost nothing and are not counted.
  if (consumeStrikes) {
    if (auto* strikes = DependencyLocator::Locate<IStrikeSpender>().Get()) strikes->ConsumeStrikes(category);
    Counter::Increment(disasterType);
  }
  // Raised last, so that a listener finds the disaster already registered and can query the
  // manager about it.
  OnDisasterSpawned.Invoke(disaster);
  return disaster;
}

void DisasterManager::RegisterDisaster(Disaster& instance) {
  const auto t = static_cast<size_t>(instance.DisasterType());
  if (t < activeDisasters_.size()) activeDisasters_[t].emplace_back(&instance);
}

void DisasterManager::UnregisterDisaster(Disaster& instance) {
  const auto t = static_cast<size_t>(instance.DisasterType());
  if (t >= activeDisasters_.size()) return;
  auto& list = activeDisasters_[t];
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->Get() == &instance) {
      // Erasing keeps the order of the rest, which GetLatest relies on to find the newest at the
      // back.
      list.erase(it);
      return;
    }
}

// ----------------------------------------------------------------- queries

int DisasterManager::ActiveCount(DisasterType type) const {
  const auto t = static_cast<size_t>(type);
  return t < activeDisasters_.size() ? static_cast<int>(activeDisasters_[t].size()) : 0;
}

bool DisasterManager::HasActiveSetpiece() const {
  for (DisasterType t :
       {DisasterType::Volcano, DisasterType::Hurricane, DisasterType::Kaiju, DisasterType::Skybeam, DisasterType::Bomb})
    if (HasActive(t)) return true;
  return false;
}

bool DisasterManager::HasAnyActive(bool includeEnvironmentalRain) const {
  for (DisasterType t : {DisasterType::Tornado, DisasterType::Earthquake, DisasterType::Meteor, DisasterType::Lightning,
                         DisasterType::Flood})
    if (HasActive(t)) return true;
  if (includeEnvironmentalRain) {
    if (HasActive(DisasterType::Rain)) return true;
  } else {
    const Disaster* environmental = environmentalRainInstance_.Get();
    // Rain counts here unless it is the one Update started. The list is indexed without a bounds
    // check, so Awake must have run.
    for (const Handle<Disaster>& rain : activeDisasters_[static_cast<size_t>(DisasterType::Rain)])
      if (rain.Get() && rain.Get() != environmental) return true;
  }
  return HasActiveSetpiece();
}

bool DisasterManager::HasSpawned(DisasterType type) const {
  return std::find(spawnedDisasters_.begin(), spawnedDisasters_.end(), type) != spawnedDisasters_.end();
}

GameStateRecord* DisasterManager::gameState() const { return DependencyLocator::Locate<GameStateRecord>().Get(); }

bool DisasterManager::HasSpawnedSetpiece() const {
  return std::any_of(spawnedDisasters_.begin(), spawnedDisasters_.end(), IsSetpiece);
}

// bestSquared works both ways: only a disaster nearer than the value passed in is taken, and the
// value is then lowered to its squared distance. Callers start it at the largest float, and
// GetClosestAny hands the same variable from type to type.
Disaster* DisasterManager::Closest(DisasterType type, const Vector3& at, const Disaster* reference,
                                   float& bestSquared) const {
  const auto t = static_cast<size_t>(type);
  if (t >= activeDisasters_.size()) return nullptr;
  Disaster* best = nullptr;
  for (const Handle<Disaster>& h : activeDisasters_[t]) {
    Disaster* d = h.Get();
    if (!d || d == reference || !d->IsLive()) continue;
    const float s = HorizontalSquared(at, d->transform().position());
    if (s < bestSquared) {
      bestSquared = s;
      best = d;
    }
  }
  return best;
}

Disaster* DisasterManager::GetClosest(DisasterType type, const Vector3& at, Vector3& closestDirection,
                                      const Disaster* reference) const {
  float best = std::numeric_limits<float>::max();
  Disaster* d = Closest(type, at, reference, best);
  closestDirection = d ? Helpers::BeelineDirection(at, d->transform().position()) : Vector3::zero();
  return d;
}

Disaster* DisasterManager::GetClosest(const Disaster& reference, Vector3& closestDirection, DisasterType type) const {
  // None stands for the reference's own type.
  if (type == DisasterType::None) type = reference.DisasterType();
  return GetClosest(type, reference.transform().position(), closestDirection, &reference);
}

Disaster* DisasterManager::GetClosest(DisasterType type, const Vector3& at, bool filterByRadius,
                                      const Disaster* reference) const {
  float best = std::numeric_limits<float>::max();
  Disaster* d = Closest(type, at, reference, best);
  // Only the nearest disaster is tested against its radius, and the edge is outside: at distance 5
  // a radius of 5 gives null. Radius() also fixes that disaster's radius if nothing has read it
  // before.
  if (d && filterByRadius && !(std::sqrt(best) < d->Radius())) return nullptr;
  return d;
}

City::ITornado* DisasterManager::GetClosestTornado(const Vector3& at) const {
  Vector3 unused;
  return dynamic_cast<Tornado*>(GetClosest(DisasterType::Tornado, at, unused));
}

Disaster* DisasterManager::GetClosestAny(const Vector3& at) const {
  float best = std::numeric_limits<float>::max();
  Disaster* winner = nullptr;
  // A type replaces the winner only if it holds something nearer than all types before it; on
  // equal distance the lower type number stays.
  for (int t = 0; t < kTypeCount; ++t)
    if (Disaster* d = Closest(static_cast<DisasterType>(t), at, nullptr, best)) winner = d;
  return winner;
}

Disaster* DisasterManager::GetLatest(const Disaster& reference) const {
  const auto t = static_cast<size_t>(reference.DisasterType());
  if (t >= activeDisasters_.size()) return nullptr;
  const auto& list = activeDisasters_[t];
  if (list.size() < 2) return nullptr;
  // Entries are added at the back, so walking backwards meets the newest first and returns the
  // latest live one other than the reference.
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    Disaster* d = it->Get();
    if (d && d != &reference && d->IsLive()) return d;
  }
  return nullptr;
}

DisasterManager::Nearby DisasterManager::GetNearby(DisasterType type, const Vector3& at, float radius,
                                                   const Disaster* reference) const {
  Nearby n;
  const auto t = static_cast<size_t>(type);
  if (t < activeDisasters_.size()) n.entries = activeDisasters_[t];
  n.position = at;
  // Squared once here, so that the walk can compare squared distances without a root: a radius of
  // 10 is held as 100.
  n.radiusSquared = radius * radius;
  n.reference = reference;
  return n;
}

int DisasterManager::NearbyCount(const Disaster& reference, float radius, DisasterType type) const {
  if (type == DisasterType::None) type = reference.DisasterType();
  int count = 0;
  // The walk itself filters by life, radius and reference, so the body only has to count.
  for (Disaster* d : GetNearby(type, reference.transform().position(), radius, &reference)) {
    (void)d;
    ++count;
  }
  return count;
}

// -------------------------------------------------------------- tile fires

bool DisasterManager::OnMap(City::MapTile tile) const {
  const City::WorldBehaviour* w = World();
  if (!w) return false;
  // Valid tiles run from 0 to the map size less 1 on both axes; with no world no tile is on the
  // map.
  const int t = w->tileMapSize();
  return tile.x >= 0 && tile.y >= 0 && tile.x < t && tile.y < t;
}

void DisasterManager::DestroyTile(City::MapTile tile, DamageType damageType) {
  City::WorldBehaviour* w = World();
  if (!w || !OnMap(tile)) return;
  // The wood is read before the tile is bulldozed, since the leaves should show only where trees
  // stood.
  if (w->GetWoodValue(tile) > 0.0f) PlayEffect(EffectType::LeafBurst, w->GetWorldPositionFromTile(tile));
  w->BulldozeTile(tile, true);
  if (City::BuildingManager* b = Buildings())
    if (City::SimpleBuildingBehaviour* building = b->GetBuildingInTile(tile)) {
      // Each tile deals its share of twice the full integrity, rounded up. A 2 by 3 building with
      // an integrity of 300 takes 600 / 6 = 100 for each tile, so the requests for three of its
      // six tiles add up to its whole integrity. The lower limit of 1 prevents a division by zero.
      const int area = std::max(building->width * building->length, 1);
      building->TakeDamage(std::ceil(building->maxIntegrity * 2.0f / static_cast<float>(area)), damageType);
    }
  if (auto* defenses = DependencyLocator::Locate<ITileDefenses>().Get())
    if (City::IDamageable* rod = defenses->GetNonBuildingObstacleInTile(tile)) rod->TakeDamage(100.0f, damageType);
}

float DisasterManager::TileFuel(City::MapTile tile) const {
  const City::WorldBehaviour* w = World();
  float fuel = w ? w->GetWoodValue(tile) : 0.0f;
  const City::BuildingManager* b = Buildings();
  const auto* defenses = DependencyLocator::Locate<ITileDefenses>().Get();
  // A building or other obstacle replaces the wood's fuel, even where the wood has more.
  if ((b && b->DoesTileHaveBuilding(tile)) || (defenses && defenses->HasNonBuildingObstacleInTile(tile)))
    fuel = buildingFuel;
  return fuel;
}

bool DisasterManager::RequestFire(City::MapTile tile, float minFuel) {
  // Keys of tiles past the border alias tiles inside it.
  if (!OnMap(tile) || IsOnFire(tile) || SuppressFire()) return false;
  // minFuel is a floor: with 2 even bare ground burns, with 0 only a tile that has fuel of its
  // own. The comparison below also refuses NaN.
  const float fuel = std::max(minFuel, TileFuel(tile));
  if (!(fuel > 0.0f)) return false;
  // The result is true in both cases: it means the request was taken up, not that the tile burns
  // already.
  if (BurningCount() < maxFire)
    InstantiateFire({tile, fuel});
  else
    fireQueue_.push_back({tile, fuel});
  return true;
}

void DisasterManager::FireQueueStep() {
  if (fireQueue_.empty() || BurningCount() >= maxFire) return;
  const FireRequest request = fireQueue_.front();
  // Removed before the checks, so a request that meets rain or an already burning tile is dropped,
  // not tried again. The same tile can be queued twice; the second request ends here while the
  // first one's fire burns.
  fireQueue_.pop_front();
  if (SuppressFire() || IsOnFire(request.tile)) return;
  InstantiateFire(request);
}

void DisasterManager::InstantiateFire(const FireRequest& request) {
  City::WorldBehaviour* w = World();
  GameObject* source = TemplateFor(DisasterType::Fire, true);
  if (!source || !w) {
    Log::Error("{0}: no disaster template for {1}", name(), "Fire");
    return;
  }
  const Vector3 at = w->GetWorldPositionFromTile(request.tile);
  GameObject* copy = CopyTemplate(*source, at + source->transform().localPosition(), Quaternion::identity());
  auto* fire = copy->GetComponent<Fire>();
  // The fire gets its tile and fuel while still switched off, then wakes, and only then is entered
  // in fireTiles.
  fire->Configure(this, request.tile, request.fuel);
  copy->SetActive(true);
  fireTiles.Add(request.tile, Handle<Fire>(fire));
  City::BuildingManager* b = Buildings();
  City::SimpleBuildingBehaviour* building = b ? b->GetBuildingInTile(request.tile) : nullptr;
  // On a finished building the fire moves up from the ground to half its own scale below the top:
  // a height of 10 and a scale of 2 put it 9 above the tile. The tag exempts a building from this.
  if (building && building->IsComplete() && !building->CompareTag("OverrideBurnHeight")) {
    Vector3 target =
        at + Vector3::up() * (static_cast<float>(building->height) - copy->transform().localScale().y * 0.5f);
    // The first enabled collider pulls the target onto its bounds, so that the fire touches the
    // building where its shape does not fill the tile; without one the computed height stands.
    for (Collider* c : building->gameObject()->GetComponentsInChildren<Collider>(false))
      if (c->enabled()) {
        target = c->ClosestPointOnBounds(target);
        break;
      }
    copy->transform().SetPosition(target);
  }
}

bool DisasterManager::IsOnFire(City::MapTile tile) const {
  // Tiles of registered fire sources count as burning although they have no entry in fireTiles, so
  // RequestFire refuses them too.
  return fireTiles.ContainsKey(tile) || fireSourceTiles_.contains(tile);
}

bool DisasterManager::IsOnFire(const City::BuildingFootprint& building) const {
  const int x0 = building.instanceData.x, y0 = building.instanceData.y;
  for (int x = x0; x < x0 + building.width; ++x)
    for (int y = y0; y < y0 + building.length; ++y)
      if (IsOnFire(City::MapTile(x, y))) return true;
  return false;
}

void DisasterManager::ExtinguishFire(City::MapTile tile, bool playSound) {
  Handle<Fire> found;
  if (!fireTiles.TryGetValue(tile, found)) return;
  Fire* fire = found.Get();
  // The fire is gone but its entry is left; removing it lets the tile catch fire again.
  if (!fire) {
    fireTiles.Remove(tile);
    return;
  }
  if (playSound) PlayEffect(EffectType::Fizzle, fire->transform().position());
  fire->Extinguish(false);
}

void DisasterManager::ExtinguishAllFire() {
  // The queue goes first, or waiting requests would light new fires in the following frames.
  fireQueue_.clear();
  // Works on a copy of the keys, because ExtinguishFire can remove entries from fireTiles during
  // the loop.
  std::vector<City::MapTile> tiles(fireTiles.Keys().begin(), fireTiles.Keys().end());
  for (auto it = tiles.rbegin(); it != tiles.rend(); ++it) ExtinguishFire(*it, false);
}

void DisasterManager::RemoveFire(City::MapTile tile, const Fire* only) {
  Handle<Fire> found;
  if (!fireTiles.TryGetValue(tile, found)) return;
  // With a fire given, the entry goes only if it holds that fire or none at all, so an old fire
  // cannot remove a newer one on its tile.
  if (only && found.Get() && found.Get() != only) return;
  fireTiles.Remove(tile);
}

std::vector<City::MapTile> DisasterManager::GetBurningTiles(const Vector3& at, float radius) const {
  std::vector<City::MapTile> out;
  const City::WorldBehaviour* w = World();
  if (!w) return out;
  // The two corners bound a square of tiles, and the distance test below cuts it down to the
  // circle. Here a tile exactly at the radius is included, unlike in the nearby walk.
  const City::MapTile lo = w->GetTileFromWorldPosition(at - Vector3(radius, 0.0f, radius));
  const City::MapTile hi = w->GetTileFromWorldPosition(at + Vector3(radius, 0.0f, radius));
  for (int x = lo.x; x <= hi.x; ++x)
    for (int y = lo.y; y <= hi.y; ++y) {
      const City::MapTile tile(x, y);
      if (IsOnFire(tile) && (w->GetWorldPositionFromTile(tile) - at).magnitude() <= radius) out.push_back(tile);
    }
  return out;
}

std::vector<City::MapTile> DisasterManager::GetBurningTiles(const City::BuildingFootprint& building) const {
  std::vector<City::MapTile> out;
  const int x0 = building.instanceData.x, y0 = building.instanceData.y;
  for (int x = x0; x < x0 + building.width; ++x)
    for (int y = y0; y < y0 + building.length; ++y)
      if (IsOnFire(City::MapTile(x, y))) out.emplace_back(x, y);
  return out;
}

void DisasterManager::RegisterFireSource(City::BuildingFootprint& building) {
  const int x0 = building.instanceData.x, y0 = building.instanceData.y;
  // Covers the footprint from its first tile on: x 4 with a width of 2 marks columns 4 and 5.
  // UnregisterFireSource must see the same position and size to clear the same tiles.
  for (int x = x0; x < x0 + building.width; ++x)
    for (int y = y0; y < y0 + building.length; ++y) fireSourceTiles_.insert(City::MapTile(x, y));
}

void DisasterManager::UnregisterFireSource(City::BuildingFootprint& building) {
  const int x0 = building.instanceData.x, y0 = building.instanceData.y;
  for (int x = x0; x < x0 + building.width; ++x)
    for (int y = y0; y < y0 + building.length; ++y) fireSourceTiles_.erase(City::MapTile(x, y));
}

City::MapTile DisasterManager::FireEpicenter() const {
  // With no fires the middle of the map stands in, tile (64, 64) on a map of 128; fire sources
  // alone do not change that.
  if (fireTiles.Count() == 0) {
    const City::WorldBehaviour* w = World();
    const int half = w ? w->tileMapSize() / 2 : 0;
    return City::MapTile(half, half);
  }
  long long sx = 0, sy = 0;
  for (const City::MapTile& t : fireTiles.Keys()) {
    sx += t.x;
    sy += t.y;
  }
  // The mean is a whole tile, rounded down for tiles on the map: fires at (3, 4) and (6, 8) give
  // (4, 6). At least one fire exists here, so the divisor is not 0.
  const long long n = fireTiles.Count();
  return City::MapTile(static_cast<int>(sx / n), static_cast<int>(sy / n));
}

bool DisasterManager::SuppressFire() const { return rainSuppressesFire && HasActive(DisasterType::Rain); }

void DisasterManager::SpawnFireball(const Vector3& at, const Vector3& normal, const Vector3& velocity) {
  SpawnFireball(at, normal, velocity, Random::Range(0.5f, 1.5f));
}

void DisasterManager::SpawnFireball(const Vector3& at, const Vector3& normal, const Vector3& velocity,
                                    float fireballModifier) {
  GameObject* source = fireballTemplate.Get();
  if (!source || !source->GetComponent<City::Fireball>()) {
    Log::Error("{0}: no fireball template", name());
    return;
  }
  // Set off from the spot by the normal, so that the fireball does not start inside the surface it
  // springs from.
  GameObject* copy = CopyTemplate(*source, at + normal, Quaternion::identity());
  auto* fireball = copy->GetComponent<City::Fireball>();
  fireball->disasterManager = Handle<IFireService>(static_cast<IFireService*>(this));
  fireball->fuel = fireballFuel;
  const Vector3 dir = Helpers::ClampToAngle(normal, Vector3::up(), maxUpDeviationAngle);
  if (auto* body = copy->GetComponent<Rigidbody>())
    body->SetVelocity(velocity + dir * (2.0f * fireballModifier * 5.0f));
  // Fast fireballs have small flames. A modifier of 0.5 adds 5 times dir to the velocity and
  // scales the flame by 1.5; 1.5 adds 15 times dir and scales it by 0.5. The modifier must stay
  // below 2 for the flame to keep a size.
  if (GameObject* flame = fireball->particleSystemManager.Get())
    flame->transform().SetLocalScale(flame->transform().localScale() * (2.0f - fireballModifier));
  copy->SetActive(true);
}

void DisasterManager::HandleBuildingRemoved(City::SimpleBuildingBehaviour* building) {
  if (!building) return;
  // The tile list is built before the loop, so extinguishing may change fireTiles meanwhile. Tiles
  // that burn only as a fire source are listed too, but ExtinguishFire finds no entry for them and
  // returns.
  for (const City::MapTile& tile : GetBurningTiles(*building)) ExtinguishFire(tile, false);
}

void DisasterManager::DescribeType(Reflect::TypeBuilder<DisasterManager>& t) {
  t.Base<Component>();
  t.Field("disasterTemplates", &DisasterManager::disasterTemplates);
  t.Field("fireballTemplate", &DisasterManager::fireballTemplate);
  t.Field("world", &DisasterManager::world);
  t.Field("buildingManager", &DisasterManager::buildingManager);
  t.Field("effectManager", &DisasterManager::effectManager);
  t.Field("windState", &DisasterManager::windState);
  t.Field("instanceParent", &DisasterManager::instanceParent);
  t.Field("maxFire", &DisasterManager::maxFire);
  t.Field("buildingFuel", &DisasterManager::buildingFuel);
  t.Field("fireballFuel", &DisasterManager::fireballFuel);
  t.Field("maxUpDeviationAngle", &DisasterManager::maxUpDeviationAngle);
  t.Field("mergeDisasters", &DisasterManager::mergeDisasters);
  t.Field("rainSuppressesFire", &DisasterManager::rainSuppressesFire);
  t.Field("environmentalRain", &DisasterManager::environmentalRain);
  // Bound by count (the ember view reads it); the fires themselves are never data.
  t.Field("fireTiles", &DisasterManager::fireTiles).serialized = false;
  t.Method("SetEnvironmentalRain", &DisasterManager::SetEnvironmentalRain);
  t.Method("ExtinguishAllFire", &DisasterManager::ExtinguishAllFire);
}

REGISTER_TYPE(DisasterManager)

REFLECT_INSTANTIATE(DisasterManager)
