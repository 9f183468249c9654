/*
 * Lets a building made of several mesh renderers break apart piece by piece. The renderers found
 * under the object are cached once and shared by the two steps of destruction:
 * ConfigureShatterTools sets up a shatter tool for each piece with a mesh collider, and
 * PreparePhysicsAndLayers turns the pieces into separate bodies. Materials come from the authored
 * `renderers` list instead, which is separate from that cache.
 */
#include "world/buildings/CustomBuildingBehaviour.h"

#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/MeshShatter.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "foundation/events/DependencyLocator.h"
#include "foundation/events/EventAttributes.h"
#include "toolkit/effects/EffectManager.h"
#include "world/buildings/BuildingManager.h"

namespace City {

const std::vector<Handle<MeshRenderer>>& CustomBuildingBehaviour::MeshRenderers() {
  // A flag, not an empty list, marks the search as done, so a building without mesh renderers is
  // not searched again. The cache also keeps hold of pieces that PreparePhysicsAndLayers has moved
  // out of the hierarchy, where a new search from this object would miss them.
  if (!meshRenderersFound_) {
    meshRenderersFound_ = true;
    for (MeshRenderer* r : gameObject()->GetComponentsInChildren<MeshRenderer>(false)) meshRenderers_.emplace_back(r);
  }
  return meshRenderers_;
}

void CustomBuildingBehaviour::CollectMaterials() {
  SimpleBuildingBehaviour::CollectMaterials();
  // Whatever the base class put in these two lists is dropped and replaced by the materials of
  // `renderers`.
  materials.clear();
  materialColors.clear();
  for (const auto& h : renderers)
    if (Renderer* r = h.Get())
      for (const auto& m : r->materials()) {
        if (!m) continue;
        materials.push_back(m);
        // Both lists must stay the same length, as entry i of one belongs to entry i of the other.
        // A material without "_Color" therefore still gets an entry, a fully transparent black.
        materialColors.push_back(m->HasProperty("_Color") ? m->color() : Color(0, 0, 0, 0));
      }
}

std::vector<Handle<MeshShatter>> CustomBuildingBehaviour::ConfigureShatterTools(bool, bool explosive,
                                                                                bool forceShatter) {
  std::vector<Handle<MeshShatter>> tools;
  BuildingManager* manager = buildingManager.Get();
  ::EffectManager* effects = manager ? manager->Effects() : DependencyLocator::Locate<::EffectManager>().Get();
  for (const Handle<MeshRenderer>& h : MeshRenderers()) {
    MeshRenderer* r = h.Get();
    if (!r || !r->GetComponent<MeshCollider>()) continue;
    // Forcing a shatter skips the crumble effect only; the piece gets its shatter tool either way,
    // and `crumble` is still passed on to it.
    if (crumble && !forceShatter) {
      if (auto* mesh = r->GetComponent<MeshFilter>()) {
        if (effects) effects->Crumble(mesh);
      } else {
        Log::Warning("no meshFilter found on {0}", r->name());
      }
    }
    tools.emplace_back(ConfigureShatterTool(*r, explosive, crumble));
  }
  customEvent.Invoke();
  return tools;
}

// Splits the building's mass among the bodies added here, in proportion to the volume of each
// renderer's bounds. The shares need the total volume, so masses are set after the loop. Pieces
// that already had a body keep their mass and are not counted.
void CustomBuildingBehaviour::PreparePhysicsAndLayers(bool explosive) {
  const Rigidbody* own = GetComponent<Rigidbody>();
  // Read before the loop, which may add a body to this very object; without a body of its own the
  // building counts as mass 1.
  const float mass = own ? own->mass() : 1.0f;
  Transform* parent = transform().parent();
  std::vector<std::pair<Rigidbody*, float>> added;
  float sum = 0.0f;
  for (const Handle<MeshRenderer>& h : MeshRenderers()) {
    MeshRenderer* r = h.Get();
    if (!r) continue;
    GameObject& g = *r->gameObject();
    // Pieces become siblings of the building, so they no longer move with it or get destroyed
    // along with it.
    if (&g != gameObject()) g.transform().SetParent(parent, true);
    if (!g.GetComponent<Collider>()) g.AddComponent<BoxCollider>();
    auto* body = g.GetComponent<Rigidbody>();
    if (!body) {
      body = g.AddComponent<Rigidbody>();
      const Vector3 size = r->bounds().size();
      const float v = size.x * size.y * size.z;
      added.emplace_back(body, v);
      sum += v;
    }
    // The building's own body stays as it is.
    if (&g != gameObject()) body->SetIsKinematic(false);
    ConfigureDebris(*r, LastDamageType(), explosive);
  }
  // With mass 10 and added volumes 1 and 3, the bodies get 2.5 and 7.5. The check avoids dividing
  // by zero when nothing was added or all the bounds are flat; such bodies keep the mass they were
  // created with.
  if (sum > 0.0f)
    for (auto& [body, v] : added) body->SetMass(mass * v / sum);
}

void CustomBuildingBehaviour::DescribeType(Reflect::TypeBuilder<CustomBuildingBehaviour>& t) {
  t.Base<SimpleBuildingBehaviour>();
  t.FullName("City.CustomBuildingBehaviour");
  t.Field("renderers", &CustomBuildingBehaviour::renderers);
  t.Field("customEvent", &CustomBuildingBehaviour::customEvent);
  t.Field("cleanupChildren", &CustomBuildingBehaviour::cleanupChildren);
}

void CustomNonStationaryBuildingBehaviour::DescribeType(Reflect::TypeBuilder<CustomNonStationaryBuildingBehaviour>& t) {
  t.Base<CustomBuildingBehaviour>();
  t.FullName("City.CustomNonStationaryBuildingBehaviour");
  t.Attribute(NonStationaryAttribute::Name);
}

}  // namespace City

REGISTER_TYPE(City::CustomBuildingBehaviour)
REGISTER_TYPE(City::CustomNonStationaryBuildingBehaviour)
