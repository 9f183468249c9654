#pragma once
// The play scene's one factory and registry of props: the small moving or
// decorative objects that are not buildings (cranes, billboards, road
// trucks, airplanes, the blimp, sharks, boats, sprinklers, balloons). Every
// prop is a copy of the template of its PropType, made under
// `instanceParent`.
//
// Add places a copy at the given position plus the template's own local
// position, with the given rotation, where the all-zero quaternion
// (0, 0, 0, 0) stands for the template's own rotation; the copy is active.
//
// It keeps the buildings that carry a crane (as handles: a building that is
// gone no longer counts) and the position keys of those that carry a
// billboard, and it is the crane service the building maintenance asks.
#include <set>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/AuthoredDictionary.h"
#include "world/buildings/LaterServices.h"
#include "world/props/PropType.h"
#include "engine/reflect/ReflectExtern.h"

namespace Reflect {
template <class T>
class TypeBuilder;
}  // namespace Reflect

namespace City {

class Billboard;
class Blimp;
class BuildingManager;
class IAirplane;
class IObstacleQueries;
class Shark;
class SimpleBuildingBehaviour;
class Truck;
class WorldBehaviour;

class PropManager : public Component, public ICraneService {
 public:
  // --- Authored ---
  AuthoredDictionary<PropType, Handle<GameObject>> propTemplates;
  Handle<WorldBehaviour> world;
  Handle<BuildingManager> buildingManager;
  Handle<IObstacleQueries> obstacleManager;  // found in the scene when not set
  Handle<GameObject> instanceParent;         // none: the scene root

  // --- State (emptied when the manager starts) ---
  std::vector<Handle<SimpleBuildingBehaviour>> activeCranes;
  std::set<int> activeBillboards;  // position keys of the buildings that carry one

  // The all-zero quaternion: "keep the template's rotation".
  static constexpr Quaternion TemplateRotation{0.0f, 0.0f, 0.0f, 0.0f};

  // The new prop's object, or null (logged) when the type has no template.
  GameObject* AddObject(PropType type, const Vector3& position, const Quaternion& rotation);
  // The new prop's component of type T; null when the type has no template
  // or the copy carries no T.
  template <class T>
  T* Add(PropType type, const Vector3& position, const Quaternion& rotation) {
    GameObject* g = AddObject(type, position, rotation);
    return g ? g->GetComponent<T>() : nullptr;
  }
  Truck* AddTruck(const Vector3& position, const Quaternion& rotation);
  // At the template's own pose.
  IAirplane* AddAirplane();
  Blimp* AddBlimp();
  // At the water line under (x, z), without the template's local position;
  // a zero position takes the template's x and z.
  Shark* AddShark(const Vector3& position, const Quaternion& rotation);

  // --- Cranes (live buildings only) ---
  int CraneCount() const override;
  bool HasCrane(const SimpleBuildingBehaviour& building) const;
  bool HasSeparation(const SimpleBuildingBehaviour& building, float radius) const override;
  // A crane on a random roof corner; false when the building has one.
  bool AddCrane(SimpleBuildingBehaviour& building) override;
  void UnregisterCrane(const Handle<SimpleBuildingBehaviour>& building);

  // --- Billboards ---
  int BillboardCount() const { return static_cast<int>(activeBillboards.size()); }
  // On a random complete city building at least 3 tiles wide or long, free
  // of defenses and of another billboard; false (warned) when there is none.
  bool TrySpawnBillboard(Billboard*& billboard);
  Billboard* AddBillboard(SimpleBuildingBehaviour& building);
  void UnregisterBillboard(const Billboard& billboard);

  static void DescribeType(Reflect::TypeBuilder<PropManager>& t);

 protected:
  void Awake() override;
  void Start() override;

 private:
  const GameObject* Template(PropType type) const;
  IObstacleQueries* Obstacles() const;
};

}  // namespace City

REFLECT_EXTERN(City::PropManager)
