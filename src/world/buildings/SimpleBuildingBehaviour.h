#pragma once
// The component on every building: its integrity, the damage it takes and
// the tint that shows it, and its destruction, which turns the standing
// building into falling debris with smoke, sound, fireballs, an explosion
// or a discharge as its flags say.
//
// City buildings are made by the BuildingManager from saved records, die at
// its next maintenance pass once their integrity is gone and are saved with
// the city. Scene buildings (landmarks, defenses, megastructures, buildings
// placed in a scene) register themselves, keep their authored integrity and
// are destroyed by their own TakeDamage.
//
// Destroy runs once: a second call (two contacts in one physics step, say)
// does nothing. Subclasses replace DestroyBuilding and keep that guard.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/EnumInfo.h"
#include "engine/reflect/ReflectExtern.h"
#include "foundation/rules/Enumerations.h"
#include "world/buildings/Damage.h"
#include "world/records/BuildingFootprint.h"

class Material;
class MeshShatter;
class Routine;

namespace City {

class BuildingManager;
class BuildingConstructionView;

// The damage bases are virtual so that a defense, whose interface extends
// them too, is damaged and destroyed as the building it is.
class SimpleBuildingBehaviour : public BuildingFootprint, public virtual IDamageable, public virtual IDestroyable {
 public:
  REFLECT_NESTED_FLAGS(DestructionFlags, int, None = 0, Breakable = 1, Explosive = 2, Flammable = 4, Shockable = 8)

  // --- Authored ---
  bool isSceneBuilding = false;
  float maxIntegrity = 0.0f;
  DestructionFlags destructionFlags = DestructionFlags::Breakable;
  int category = 0;
  bool crumble = true;

  // --- State ---
  float integrity = 0.0f;
  Vector3 initialPosition;
  Quaternion initialRotation = Quaternion::identity();
  Handle<BuildingManager> buildingManager;
  std::vector<std::shared_ptr<Material>> materials;
  std::vector<Color> materialColors;
  Handle<BuildingConstructionView> buildingConstructionView;

  float LastDamageTime() const { return lastDamageTime_; }
  void SetLastDamageTime(float time) { lastDamageTime_ = time; }
  DamageType LastDamageType() const { return lastDamageType_; }
  void SetLastDamageType(DamageType type) { lastDamageType_ = type; }

  // Width x length x floors; a building without floors counts one, so that
  // it has a mass, an integrity and a construction of its own.
  int Volume() const { return width * length * Floors(); }
  int Floors() const { return height > 0 ? height : 1; }
  int PositionKey() const;
  bool IsComplete() const { return instanceData.constructionState == BuildingConstructionState::Complete; }
  // Destroy has run.
  bool IsDestroyed() const { return destroyed_; }
  // 50 x volume^(1/4), halves to even.
  static float MaxIntegrityFor(int volume);

  virtual bool CleanupChildren() const { return true; }
  virtual bool CleanupSelf() const { return false; }

  // After instanceData, width, length and height are filled in.
  virtual void Setup(BuildingManager* manager);
  void OnConstructionComplete();
  void TakeDamage(float damage, DamageType damageType) override;
  // Runs once; later calls do nothing.
  void Destroy(const Vector3& position) final;

  // The destruction's two hooks for subclasses.
  virtual std::vector<Handle<MeshShatter>> ConfigureShatterTools(bool breakable, bool explosive, bool forceShatter);
  virtual void PreparePhysicsAndLayers(bool explosive);
  static MeshShatter* ConfigureShatterTool(Component& component, bool explosive, bool crumble);
  static void ConfigureDebris(Component& component, DamageType lastDamageType, bool explosive);

  static void DescribeType(Reflect::TypeBuilder<SimpleBuildingBehaviour>& t);

 protected:
  void Awake() override;
  // The creation work: the materials to tint and their own colours.
  virtual void CollectMaterials();
  // Whether a Destroy goes ahead; one refused leaves the building standing
  // and a later Destroy free to run (a standing megastructure refuses).
  virtual bool AcceptsDestroy(const Vector3& /*position*/) { return true; }
  // What Destroy does, once.
  virtual void DestroyBuilding(const Vector3& position);
  Routine DestroyedBuildingSequence(Vector3 position);
  void Tint();

 private:
  float lastDamageTime_ = 0.0f;
  DamageType lastDamageType_ = DamageType::None;
  bool destroyed_ = false;
  bool heldWhileBuilt_ = false;  // its body made kinematic until it stands
};

}  // namespace City

REFLECT_EXTERN(City::SimpleBuildingBehaviour)
