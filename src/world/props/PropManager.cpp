/*
 * Makes props by copying the template of their type and tracks which buildings carry a crane or a
 * billboard. AddObject is the common path, reached through Add for trucks, airplanes, blimps and
 * billboards; sharks and cranes are instantiated separately because their position must not be
 * offset by the template's own. A crane's entry is made in AddCrane and dropped when the crane
 * calls UnregisterCrane from its Destroy. A billboard's entry is a position key that
 * TrySpawnBillboard adds and UnregisterBillboard removes.
 */
#include "world/props/PropManager.h"

#include <algorithm>
#include <string>

#include "engine/core/Random.h"
#include "engine/io/Log.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Templates.h"
#include "foundation/events/DependencyLocator.h"
#include "foundation/rules/WorldExtensions.h"
#include "foundation/util/Helpers.h"
#include "world/buildings/BuildingManager.h"
#include "world/buildings/SimpleBuildingBehaviour.h"
#include "world/props/Billboard.h"
#include "world/props/Blimp.h"
#include "world/props/CraneView.h"
#include "world/props/PropServices.h"
#include "world/props/Shark.h"
#include "world/roads/Truck.h"
#include "world/terrain/WorldBehaviour.h"

namespace City {

void PropManager::Awake() { propTemplates.Build("PropManager on " + name() + ".propTemplates"); }

// A crane or billboard registered before this runs loses its entry, though its object stays.
void PropManager::Start() {
  activeCranes.clear();
  activeBillboards.clear();
}

GameObject* PropManager::AddObject(PropType type, const Vector3& position, const Quaternion& rotation) {
  const Handle<GameObject>* entry = propTemplates.Find(type);
  const GameObject* original = entry ? entry->Get() : nullptr;
  if (!original) {
    Log::Error("PropManager on {0}: no template for prop type {1}; nothing is made", name(), Reflect::EnumName(type));
    return nullptr;
  }
  GameObject* parent = instanceParent.Get();
  GameObject* g = Instantiate(*original, parent ? &parent->transform() : nullptr, false);
  if (!g) return nullptr;
  const Transform& own = original->transform();
  // The sum is in the parent's space: position (10, 0, 5) with a template at local (0, 1, 0) puts
  // the copy at (10, 1, 5).
  g->transform().SetLocalPositionAndRotation(position + own.localPosition(),
                                             rotation == TemplateRotation ? own.localRotation() : rotation);
  g->SetActive(true);
  return g;
}

Truck* PropManager::AddTruck(const Vector3& position, const Quaternion& rotation) {
  return Add<Truck>(PropType::Truck, position, rotation);
}

const GameObject* PropManager::Template(PropType type) const {
  const Handle<GameObject>* entry = propTemplates.Find(type);
  const GameObject* original = entry ? entry->Get() : nullptr;
  if (!original)
    Log::Error("PropManager on {0}: no template for prop type {1}; nothing is made", name(), Reflect::EnumName(type));
  return original;
}

// While the field is unset the lookup is repeated on each call and not stored, and callers must
// handle a null result.
IObstacleQueries* PropManager::Obstacles() const {
  if (IObstacleQueries* o = obstacleManager.Get()) return o;
  return DependencyLocator::Locate<IObstacleQueries>().Get();
}

IAirplane* PropManager::AddAirplane() { return Add<IAirplane>(PropType::Airplane, Vector3::zero(), TemplateRotation); }

Blimp* PropManager::AddBlimp() { return Add<Blimp>(PropType::Blimp, Vector3::zero(), TemplateRotation); }

Shark* PropManager::AddShark(const Vector3& position, const Quaternion& rotation) {
  const GameObject* original = Template(PropType::Shark);
  if (!original) return nullptr;
  GameObject* parent = instanceParent.Get();
  GameObject* g = Instantiate(*original, parent ? &parent->transform() : nullptr, false);
  if (!g) return nullptr;
  const Transform& own = original->transform();
  // Only x and z of this choice survive, since y is replaced by the water line, or by the
  // template's height when no world is set.
  Vector3 p = IsNoPoint(position) ? own.localPosition() : position;
  const WorldBehaviour* w = world.Get();
  p.y = w ? w->WaterLine() : own.localPosition().y;
  g->transform().SetLocalPositionAndRotation(p, rotation == TemplateRotation ? own.localRotation() : rotation);
  g->SetActive(true);
  return g->GetComponent<Shark>();
}

// Entries of buildings that are gone stay in the list until the next UnregisterCrane, so its size
// can exceed this count.
int PropManager::CraneCount() const {
  return static_cast<int>(
      std::count_if(activeCranes.begin(), activeCranes.end(), [](const auto& b) { return b.Get() != nullptr; }));
}

bool PropManager::HasCrane(const SimpleBuildingBehaviour& building) const {
  return std::any_of(activeCranes.begin(), activeCranes.end(), [&](const auto& b) { return b.Get() == &building; });
}

bool PropManager::HasSeparation(const SimpleBuildingBehaviour& building, float radius) const {
  if (HasCrane(building)) return false;
  for (const auto& h : activeCranes) {
    const SimpleBuildingBehaviour* other = h.Get();
    // The distance runs between the buildings' initial positions, not between crane corners. With
    // radius 5, a neighbour at 4.9 refuses the building and one at exactly 5 does not.
    if (other && (other->initialPosition - building.initialPosition).magnitude() < radius) return false;
  }
  return true;
}

bool PropManager::AddCrane(SimpleBuildingBehaviour& building) {
  if (HasCrane(building)) return false;
  const Transform& bt = building.transform();
  float sx = bt.localScale().x, sz = bt.localScale().z;
  // The offset is applied in world axes while localScale follows the building's own, so at a
  // quarter turn the x side lies along world z and the two must swap.
  if (std::fabs(Mathf::DeltaAngle(bt.eulerAngles().y, 90.0f)) <= 1.0f) std::swap(sx, sz);
  // A scale of 4 by 2 gives 1.75 and 0.75, a quarter unit inside each edge; the random signs pick
  // one of the four corners.
  const float e = (sx * 0.5f - 0.25f) * (Helpers::RandomChoice() ? -1.0f : 1.0f);
  const float f = (sz * 0.5f - 0.25f) * (Helpers::RandomChoice() ? -1.0f : 1.0f);
  const Vector3 offset(e, 0.0f, f);
  // The crane's left axis points from the building's centre to the corner.
  const float angle = Vector3::SignedAngle(Vector3::left(), offset.normalized(), Vector3::up());
  const Quaternion rotation = Quaternion::AngleAxis(angle, Vector3::up());
  const Vector3 position = bt.position() + Vector3::up() * (static_cast<float>(building.height) * 0.5f) + offset;

  const GameObject* original = Template(PropType::Crane);
  if (!original) return false;  // logged
  GameObject* parent = instanceParent.Get();
  GameObject* g = Instantiate(*original, parent ? &parent->transform() : nullptr, false);
  if (!g) return false;
  // The entry is made only once the copy exists, so a failed attempt leaves the building free for
  // another.
  activeCranes.emplace_back(&building);
  g->transform().SetLocalPositionAndRotation(position, rotation);
  g->SetActive(true);
  if (CraneView* crane = g->GetComponent<CraneView>()) {
    // The crane reports its end through this link; without it the entry would outlive the crane
    // and HasCrane would keep refusing the building.
    crane->propManager = this;
    crane->Attach(building);
  }
  return true;
}

// Ids are compared rather than pointers because a crane also unregisters after its building is
// gone, when Get no longer yields it.
void PropManager::UnregisterCrane(const Handle<SimpleBuildingBehaviour>& building) {
  std::erase_if(activeCranes, [&](const auto& b) { return b.id() == building.id(); });
  // Buildings that are gone leave with any crane that goes.
  std::erase_if(activeCranes, [](const auto& b) { return !b.Get(); });
}

bool PropManager::TrySpawnBillboard(Billboard*& billboard) {
  billboard = nullptr;
  std::vector<SimpleBuildingBehaviour*> candidates;
  if (const BuildingManager* m = buildingManager.Get()) {
    const IObstacleQueries* obstacles = Obstacles();
    for (SimpleBuildingBehaviour* b : m->Buildings()) {
      if (!b || !b->IsComplete() || b->IsDestroyed()) continue;
      // One long side is enough: 3 by 1 and 1 by 3 pass, 2 by 2 does not.
      if (!(b->width > 2 || b->length >= 3)) continue;
      if (activeBillboards.contains(b->PositionKey())) continue;
      bool blocked = false;
      // Without an obstacle service the tile check is skipped and the building counts as free.
      if (obstacles)
        for (MapTile tile : GameExtensions::GetTiles(*b))
          if (obstacles->HasNonBuildingObstacleInTile(tile)) {
            blocked = true;
            break;
          }
      if (!blocked) candidates.push_back(b);
    }
  }
  if (candidates.empty()) {
    Log::Warning("no suitable buildings for billboard");
    return false;
  }
  SimpleBuildingBehaviour* chosen =
      candidates[static_cast<size_t>(Random::Range(0, static_cast<int>(candidates.size())))];
  billboard = AddBillboard(*chosen);
  if (!billboard) return false;
  activeBillboards.insert(billboard->PositionKey());
  return true;
}

Billboard* PropManager::AddBillboard(SimpleBuildingBehaviour& building) {
  // The billboard is turned to follow the longer side: width 2 and length 4 turn it by 90 degrees,
  // while a square 3 by 3 leaves it unturned.
  const Quaternion rotation =
      building.width < building.length ? Quaternion::AngleAxis(90.0f, Vector3::up()) : Quaternion::identity();
  const Vector3 roof = building.transform().position() + Vector3::up() * (static_cast<float>(building.height) * 0.5f);
  Billboard* b = Add<Billboard>(PropType::Billboard, roof, rotation);
  if (!b) return nullptr;
  // The billboard carries its building's key, so its entry can be removed later without reaching
  // the building.
  b->SetPositionKey(building.PositionKey());
  b->propManager = this;
  return b;
}

void PropManager::UnregisterBillboard(const Billboard& billboard) { activeBillboards.erase(billboard.PositionKey()); }

// Only the authored fields are described; obstacleManager is left out and resolved through
// Obstacles, and the two registries are state built up at run time.
void PropManager::DescribeType(Reflect::TypeBuilder<PropManager>& t) {
  t.Base<Component>();
  t.FullName("City.PropManager");
  t.Field("propTemplates", &PropManager::propTemplates);
  t.Field("world", &PropManager::world);
  t.Field("buildingManager", &PropManager::buildingManager);
  t.Field("instanceParent", &PropManager::instanceParent);
}

}  // namespace City

REGISTER_TYPE(City::PropManager)

REFLECT_INSTANTIATE(City::PropManager)
