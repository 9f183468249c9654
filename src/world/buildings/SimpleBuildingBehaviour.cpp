/*
 * Carries a building from placement through damage to collapse. Setup registers it, hides it
 * behind a construction view while unfinished and sets its integrity, and OnConstructionComplete
 * brings it back into view. TakeDamage lowers the integrity, records the cause and tints the
 * materials towards brown. Destroy lets a single call through to DestroyBuilding, which either
 * hands over to the construction view or starts DestroyedBuildingSequence. That routine spreads
 * the collapse over several frames, and the recorded cause decides whether the building burns,
 * explodes, shatters or sinks.
 */
#include "world/buildings/SimpleBuildingBehaviour.h"

#include <cmath>

#include "disasters/records/ElectricDischarge.h"
#include "disasters/records/FireService.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/io/Log.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshShatter.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/particles/ParticleSystem.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Templates.h"
#include "foundation/events/DependencyLocator.h"
#include "foundation/persistence/Counter.h"
#include "foundation/rules/Constants.h"
#include "foundation/util/Colors.h"
#include "toolkit/app/WaitConditions.h"
#include "toolkit/behaviours/ChangeLayerOnDelay.h"
#include "toolkit/effects/EffectManager.h"
#include "toolkit/effects/ScalableSystem.h"
#include "world/buildings/BuildingConstructionView.h"
#include "world/buildings/BuildingManager.h"
#include "world/buildings/DestroyedBuildingView.h"
#include "world/buildings/ExplosionManager.h"
#include "world/buildings/InheritCrumbleEffect.h"
#include "world/terrain/WorldBehaviour.h"

namespace City {

namespace {

// Looked up once: every building made reads and tints it.
int ColorId() {
  static const int id = Shader::PropertyToID("_Color");
  return id;
}

template <class T>
T* Service() {
  return DependencyLocator::Locate<T>().Get();
}

// The manager's service when it has one, else the scene's.
IFireService* FireOf(const SimpleBuildingBehaviour& b) {
  if (BuildingManager* m = b.buildingManager.Get()) return m->FireService();
  return Service<IFireService>();
}
::EffectManager* EffectsOf(const SimpleBuildingBehaviour& b) {
  if (BuildingManager* m = b.buildingManager.Get()) return m->Effects();
  return Service<::EffectManager>();
}

// The spreading discharge belongs to the disasters: until their template is
// in the service's table a shocked collapse sets off none.
void Discharge(::EffectManager& effects, const Vector3& position, int category) {
  const Handle<GameObject>* authored = effects.effectTemplates.Find(EffectType::DisperseElectricity);
  if (!authored || !authored->IsAlive()) return;
  GameObject* discharge = effects.RequestEffect(EffectType::DisperseElectricity, position);
  if (!discharge) return;
  if (auto* reach = discharge->GetComponent<ElectricDischarge>()) reach->disableObstacles = true;
  if (auto* system = discharge->GetComponent<ScalableSystem>()) system->category = category;
}

}  // namespace

// Numbers tiles row by row: with a map size of 100, x = 5 and y = 2 give 205. Without a manager or
// world the size counts as 0 and the key is x alone, so buildings in one column then share it.
int SimpleBuildingBehaviour::PositionKey() const {
  const BuildingManager* m = buildingManager.Get();
  const WorldBehaviour* w = m ? m->world.Get() : nullptr;
  const int t = w ? w->tileMapSize() : 0;
  return instanceData.x + instanceData.y * t;
}

// Grows with the fourth root of the volume, so sixteen times the volume only doubles the strength:
// volume 16 gives 100 and volume 256 gives 200. The clamp keeps a negative volume from producing
// NaN.
float SimpleBuildingBehaviour::MaxIntegrityFor(int volume) {
  return std::nearbyint(50.0f * std::pow(static_cast<float>(std::max(volume, 0)), 0.25f));
}

void SimpleBuildingBehaviour::Awake() { CollectMaterials(); }

// Fills two lists that Tint reads by the same index, so each material must add exactly one colour,
// even when it has no colour property. The colours must be read before the first tint, or the
// damaged shade would be taken for the original.
void SimpleBuildingBehaviour::CollectMaterials() {
  materials.clear();
  materialColors.clear();
  for (MeshRenderer* r : gameObject()->GetComponentsInChildren<MeshRenderer>(false)) {
    if (r->sharedMaterials().empty()) continue;
    std::shared_ptr<Material> m = r->material();
    materials.push_back(m);
    materialColors.push_back(m->HasProperty(ColorId()) ? m->GetColor(ColorId()) : Color(0, 0, 0, 0));
  }
}

void SimpleBuildingBehaviour::Setup(BuildingManager* manager) {
  buildingManager = manager;
  if (manager) manager->RegisterBuilding(*this);
  if (instanceData.constructionState == BuildingConstructionState::UnderConstruction) {
    if (auto* r = GetComponent<Renderer>()) r->SetEnabled(false);
    if (auto* c = GetComponent<Collider>()) c->SetEnabled(false);
    // Without its collider a body that a nearby disaster wakes would fall
    // through the ground for good: it is held until the building stands.
    if (auto* body = GetComponent<Rigidbody>(); body && !body->isKinematic()) {
      body->SetIsKinematic(true);
      heldWhileBuilt_ = true;
    }
    ConstructionManager* cm = Service<ConstructionManager>();
    if (GameObject* t = cm ? cm->constructionTemplate.Get() : nullptr) {
      GameObject* view = Instantiate(*t, &transform(), false);
      view->transform().SetLocalPositionAndRotation(Vector3::zero(), Quaternion::identity());
      buildingConstructionView = view->GetComponent<BuildingConstructionView>();
      view->SetActive(true);
      if (auto* v = buildingConstructionView.Get()) v->Construct(*this);
    }
  }
  initialPosition = transform().position();
  initialRotation = transform().rotation();
  // A scene building keeps its authored strength; the others get theirs from their volume. This
  // has to come before integrity is filled and Tint divides by the maximum.
  if (!isSceneBuilding) maxIntegrity = MaxIntegrityFor(Volume());
  integrity = maxIntegrity;
  Tint();
}

void SimpleBuildingBehaviour::OnConstructionComplete() {
  instanceData.constructionState = BuildingConstructionState::Complete;
  if (auto* r = GetComponent<Renderer>()) r->SetEnabled(true);
  if (auto* c = GetComponent<Collider>()) c->SetEnabled(true);
  // Frees only a body that Setup itself froze; one that was kinematic from the start stays so.
  // Putting it to sleep lets the new building rest until something disturbs it.
  if (auto* body = GetComponent<Rigidbody>(); body && heldWhileBuilt_) {
    heldWhileBuilt_ = false;
    body->SetIsKinematic(false);
    body->Sleep();
  }
  Counter::Increment(Counter::Statistic::BuildingsConstructed);
  if (auto* m = buildingManager.Get()) m->OnBuildingsChanged.Invoke();
}

void SimpleBuildingBehaviour::TakeDamage(float damage, DamageType damageType) {
  // A building at zero takes no further damage, and written this way the test also turns away a
  // NaN integrity.
  if (!(integrity > 0.0f)) return;
  // Negative damage works as repair: it adds integrity, leaves the recorded cause alone and is not
  // scaled by the manager's modifier.
  if (damage >= 0.0f) {
    if (damageType != DamageType::None) {
      // A hit that is only part of the recorded cause does not replace it at once. After Fire and
      // Water together, a hit of Fire alone leaves both recorded until the leeway time has passed
      // since the last recording. Such hits do not renew that time, while a repeat of the full
      // cause does.
      const bool properSubset = (damageType & lastDamageType_) == damageType && damageType != lastDamageType_;
      const float now = Time::time();
      if (!properSubset || now - lastDamageTime_ > Constants::SubsetDisasterLeewayTime) {
        lastDamageType_ = damageType;
        lastDamageTime_ = now;
      }
    }
    if (auto* m = buildingManager.Get()) damage *= m->DamageModifier();
  }
  integrity -= damage;
  Tint();
  if (!IsComplete())
    if (auto* v = buildingConstructionView.Get()) v->UpdateColor(maxIntegrity > 0.0f ? integrity / maxIntegrity : 0.0f);
  // Only scene buildings fall by themselves here; a placed building at zero stays until Destroy is
  // called on it. The zero vector says that there is no point of impact.
  if (isSceneBuilding && integrity <= 0.0f) Destroy(Vector3::zero());
}

void SimpleBuildingBehaviour::Tint() {
  // At 1 the original colour shows and at 0 the full brown. With a quarter of the integrity left,
  // a channel of 1.0 over a brown of 0.4 becomes 0.4 + 0.25 x 0.6 = 0.55.
  const float t = maxIntegrity > 0.0f ? Mathf::Clamp01(integrity / maxIntegrity) : 0.0f;
  const Color brown = Colors::DamagedBrown;
  for (size_t i = 0; i < materials.size() && i < materialColors.size(); ++i) {
    const Color& c = materialColors[i];
    materials[i]->SetColor(ColorId(), Color(brown.r + t * (c.r - brown.r), brown.g + t * (c.g - brown.g),
                                            brown.b + t * (c.b - brown.b), brown.a + t * (c.a - brown.a)));
  }
}

void SimpleBuildingBehaviour::Destroy(const Vector3& position) {
  if (destroyed_ || !AcceptsDestroy(position)) return;
  // Set before the work starts, so a second call made while the building is being taken down does
  // nothing.
  destroyed_ = true;
  DestroyBuilding(position);
}

void SimpleBuildingBehaviour::DestroyBuilding(const Vector3& position) {
  // Zero integrity makes TakeDamage ignore hits while the collapse is still running.
  integrity = 0.0f;
  // Adds Fire to the cause rather than replacing it. A burning building struck by Water ends as
  // both, which is no longer equal to Fire alone and so misses the burnt-out branch of
  // ConfigureShatterTools.
  if (IFireService* fire = FireOf(*this); fire && fire->IsOnFire(*this))
    lastDamageType_ = lastDamageType_ | DamageType::Fire;
  if (auto* m = buildingManager.Get()) m->RemoveBuilding(*this, false);
  BuildingConstructionView* view = buildingConstructionView.Get();
  // An unfinished building without a construction view has nothing to take its place, so it
  // collapses like a finished one.
  if (IsComplete() || !view) {
    Counter::Increment(Counter::Statistic::BuildingsDestroyed);
    StartRoutine(DestroyedBuildingSequence(position));
    return;
  }
  Counter::Increment(Counter::Statistic::ConstructionsDestroyed);
  view->Destroy(IsNoPoint(position) ? transform().position() : position);
  Object::Destroy(gameObject());
}

// The position is a copy because this routine outlives the call that started it. Shatter tools and
// smoke are held as handles for the same reason: they may be destroyed during one of the waits.
Routine SimpleBuildingBehaviour::DestroyedBuildingSequence(Vector3 position) {
  const auto has = [this](DestructionFlags f) { return (destructionFlags & f) == f; };
  const bool wet = (lastDamageType_ & DamageType::Water) == DamageType::Water;
  const bool breakable = has(DestructionFlags::Breakable);
  // Water as part of the cause stops both the explosion and the fireballs, but not the shattering
  // or the discharge.
  const bool explosive = has(DestructionFlags::Explosive) && !wet;
  const bool flammable = has(DestructionFlags::Flammable) && !wet;
  const bool shockable = has(DestructionFlags::Shockable);
  bool forceShatter;
  if (IsNoPoint(position)) {
    position = transform().position();
    forceShatter = false;
  } else {
    forceShatter = breakable;  // hit at a point: no waiting for a turn
  }
  // A building that explodes and breaks does both without queuing, even when no point of impact
  // was given.
  if (breakable && explosive) forceShatter = true;
  std::vector<Handle<MeshShatter>> shatterTools = ConfigureShatterTools(breakable, explosive, forceShatter);
  // The loop counts upwards through the child list, so it relies on Destroy leaving that list
  // unchanged until later; the wait that follows gives the removal time to happen.
  if (CleanupChildren())
    for (int i = 0; i < gameObject()->childCount(); ++i) Object::Destroy(gameObject()->GetChild(i));
  co_await WaitForEndOfFrame();

  PreparePhysicsAndLayers(explosive);
  ::EffectManager* effects = EffectsOf(*this);
  std::vector<Handle<ParticleSystem>> smoke;
  const BuildingManager* manager = buildingManager.Get();
  const WorldBehaviour* world = manager ? manager->world.Get() : nullptr;
  const Vector3 here = transform().position();
  if (effects) {
    const float h = world ? world->GetHeight(here) : here.y;
    for (ParticleSystem* p :
         effects->RequestSmoke(Vector3(here.x, h, here.z), width, length, Random::Range(0.0f, 5.0f)))
      smoke.emplace_back(p);
    if (!explosive)
      if (std::shared_ptr<AudioClip> clip = effects->RandomScrapeSound()) {
        // Adding 10 keeps the logarithm at 1 or more, so the division is sound even for volume 0.
        // Volume 90 gives v = 2 and the values 0.5 and 0.5; volume 990 gives v = 3 and about 0.67
        // and 0.33.
        const float v = std::log10(static_cast<float>(Volume()) + 10.0f);
        effects->PlaySoundEffect(clip, here, 1.0f - 1.0f / v, 1.0f / v);
      }
  }
  if (flammable)
    if (IFireService* fire = FireOf(*this)) {
      const Vector3 up = transform().up();
      // Category 1 throws one fireball either way; category 3 throws five, or three when the
      // building also explodes.
      const int n = 1 + (category - 1) * (explosive ? 1 : 2);
      const Quaternion toWorldUp = Quaternion::FromToRotation(up, Vector3::up());
      for (int i = 0; i < n; ++i) {
        const float fi = static_cast<float>(i), fn = static_cast<float>(n);
        // Gives each fireball its own slice of the circle, with a random heading inside it, so
        // they never all fly one way. With n = 4, ball 1 draws u from 0.125 to 0.375, a quarter
        // turn. The direction is then scaled by the category.
        const float u = Random::Range(fi / fn - 0.5f / fn, fi / fn + 0.5f / fn);
        const Vector3 d = toWorldUp * (Quaternion::AngleAxis(360.0f * u + 45.0f, Vector3::up()) * Vector3::forward());
        fire->SpawnFireball(here, up, d * static_cast<float>(category));
      }
    }
  if (shockable && effects) Discharge(*effects, here, category);
  // Unforced collapses wait for their turn in a shared queue, while forced ones go on at once.
  if (!forceShatter) {
    ::WaitForActivation turn(Service<::WaitForActivationQueue>());
    co_await turn;
  }

  // The turn has come, so smoke still waiting on its random delay no longer holds back.
  for (const Handle<ParticleSystem>& s : smoke)
    if (ParticleSystem* p = s.Get()) p->main.startDelay = MinMaxCurve(0.0f);
  if (explosive)
    if (ExplosionManager* explosions = Service<ExplosionManager>())
      explosions->ExplodeOnDelay(position, category, manager ? manager->DamageModifier() : 1.0f, lastDamageType_,
                                 ExplosionManager::ExplosionType::Surface, 0.0f);
  co_await WaitForEndOfFrame();

  if (breakable)
    for (const Handle<MeshShatter>& tool : shatterTools)
      if (MeshShatter* s = tool.Get()) s->Shatter(position);
  // Comes last, as the split needs the tools on this object; subclasses decide through CleanupSelf
  // whether the object goes.
  if (CleanupSelf()) Object::Destroy(gameObject());
}

// Picks how the building comes apart. A null handle in the result means nothing will shatter, and
// the sequence skips it.
std::vector<Handle<MeshShatter>> SimpleBuildingBehaviour::ConfigureShatterTools(bool breakable, bool explosive,
                                                                                bool forceShatter) {
  if (crumble && !forceShatter) {
    ::EffectManager* effects = EffectsOf(*this);
    if (auto* mesh = GetComponent<MeshFilter>()) {
      if (effects) effects->Crumble(mesh);
    } else {
      Log::Warning("no meshFilter found on {0} ", name());
    }
    const IFireService* fire = FireOf(*this);
    // Needs Fire as the sole cause, so any other flag beside it leads to the normal break. The
    // layer set here also acts as a mark: ConfigureDebris finds it later and leaves it alone.
    if (!explosive && lastDamageType_ == DamageType::Fire && !(fire && fire->SuppressFire())) {
      // Burnt out: it sinks where it stands instead of breaking.
      gameObject()->SetLayer(static_cast<int>(Constants::Layers::DestroyedNoCollide));
      if (auto* c = GetComponent<Collider>(); c && effects) effects->Shadow(c);
      return {Handle<MeshShatter>()};
    }
  }
  return {breakable ? Handle<MeshShatter>(ConfigureShatterTool(*this, explosive, crumble)) : Handle<MeshShatter>()};
}

// Reuses a shatter tool already on the object, so calling it twice adds no second one. The
// post-split message must be on for InheritCrumbleEffect to hear of the pieces.
MeshShatter* SimpleBuildingBehaviour::ConfigureShatterTool(Component& component, bool explosive, bool crumble) {
  GameObject& g = *component.gameObject();
  auto* shatter = g.GetComponent<MeshShatter>();
  if (!shatter) shatter = g.AddComponent<MeshShatter>();
  shatter->generationLimit = Constants::ShatterGenerationLimit;
  shatter->cuts = explosive ? 1 : Constants::ShatterCuts;
  if (crumble) {
    shatter->sendPostSplitMessage = true;
    if (!g.GetComponent<InheritCrumbleEffect>()) g.AddComponent<InheritCrumbleEffect>();
  }
  return shatter;
}

void SimpleBuildingBehaviour::PreparePhysicsAndLayers(bool explosive) {
  ConfigureDebris(*this, lastDamageType_, explosive);
  if (auto* body = GetComponent<Rigidbody>()) body->SetIsKinematic(false);
}

// Static and given a component, so it can prepare any object as debris and not just the building's
// own. The view is configured after it is added, which is why DestroyedBuildingView reads its flag
// at each hit.
void SimpleBuildingBehaviour::ConfigureDebris(Component& component, DamageType lastDamageType, bool explosive) {
  GameObject& g = *component.gameObject();
  if (g.layer() != static_cast<int>(Constants::Layers::DestroyedNoCollide)) {
    g.SetLayer(static_cast<int>(Constants::Layers::Destroyed));
    if (!g.GetComponent<ChangeLayerOnDelay>()) g.AddComponent<ChangeLayerOnDelay>();
  }
  auto* view = g.GetComponent<DestroyedBuildingView>();
  if (!view) view = g.AddComponent<DestroyedBuildingView>();
  view->SetLastDamageType(lastDamageType);
  view->impactEffects = !explosive;
}

// Current integrity is not among the fields, since Setup fills it from maxIntegrity.
void SimpleBuildingBehaviour::DescribeType(Reflect::TypeBuilder<SimpleBuildingBehaviour>& t) {
  t.Base<BuildingFootprint>();
  t.FullName("City.SimpleBuildingBehaviour");
  t.Field("isSceneBuilding", &SimpleBuildingBehaviour::isSceneBuilding);
  t.Field("maxIntegrity", &SimpleBuildingBehaviour::maxIntegrity);
  t.Field("destructionFlags", &SimpleBuildingBehaviour::destructionFlags);
  t.Field("category", &SimpleBuildingBehaviour::category);
  t.Field("crumble", &SimpleBuildingBehaviour::crumble);
}

}  // namespace City

REGISTER_TYPE(City::SimpleBuildingBehaviour)

REFLECT_INSTANTIATE(City::SimpleBuildingBehaviour)
