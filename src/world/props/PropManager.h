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
#include <set>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/AuthoredDictionary.h"
#include "world/props/PropType.h"

namespace Reflect {
template <class T>
class TypeBuilder;
}  // namespace Reflect

namespace City {

class BuildingManager;
class SimpleBuildingBehaviour;
class Truck;
class WorldBehaviour;

class PropManager : public Component {
 public:
  // --- Authored ---
  AuthoredDictionary<PropType, Handle<GameObject>> propTemplates;
  Handle<WorldBehaviour> world;
  Handle<BuildingManager> buildingManager;
  Handle<GameObject> instanceParent;  // none: the scene root

  // --- State (emptied when the manager starts) ---
  std::set<SimpleBuildingBehaviour*> activeCranes;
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

  int CraneCount() const { return static_cast<int>(activeCranes.size()); }
  int BillboardCount() const { return static_cast<int>(activeBillboards.size()); }

  static void DescribeType(Reflect::TypeBuilder<PropManager>& t);

 protected:
  void Awake() override;
  void Start() override;
};

}  // namespace City
