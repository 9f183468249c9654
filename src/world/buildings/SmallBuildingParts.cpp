/*
 * Runs three small components that act when a building or a part of it comes to its end.
 * CleanupGlass does its work in one Dismiss call, DestroyOnTip polls its building's lean in a
 * routine started at Awake, and UnregisterOnDestroy passes its own destruction on to the landmark
 * registry. Each holds its targets by handle and checks them before use, so a target already gone
 * is skipped.
 */
#include "world/buildings/SmallBuildingParts.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/routine/Routine.h"
#include "world/buildings/LaterServices.h"
#include "world/buildings/SimpleBuildingBehaviour.h"

namespace City {

void CleanupGlass::Dismiss() {
  if (GameObject* p = particleSystemManager.Get()) Object::Destroy(p);
  if (GameObject* g = glass.Get()) {
    std::vector<Collider*> colliders = g->GetComponents<Collider>();
    for (auto it = colliders.rbegin(); it != colliders.rend(); ++it) {
      // Mesh colliders are switched on and the other shapes destroyed, which leaves the glass to
      // collide by its mesh alone.
      if ((*it)->shape() == ColliderShape::Mesh)
        (*it)->SetEnabled(true);
      else
        Object::Destroy(*it);
    }
    if (fixRenderQueue)
      if (auto* r = g->GetComponent<Renderer>(); r && r->sharedMaterial()) {
        auto m = r->material();
        // Integer division rounds the queue down to a multiple of 50: 3049 becomes 3000, and 3050
        // stays.
        m->SetRenderQueue(m->renderQueue() / 50 * 50);
      }
    if (shatterClip) AudioSource::PlayClipAtPoint(shatterClip, g->transform().position(), volume);
  }
  SetEnabled(false);
}

void CleanupGlass::DescribeType(Reflect::TypeBuilder<CleanupGlass>& t) {
  t.Base<Component>();
  t.FullName("City.CleanupGlass");
  t.Field("glass", &CleanupGlass::glass);
  t.Field("particleSystemManager", &CleanupGlass::particleSystemManager);
  t.Field("volume", &CleanupGlass::volume);
  t.Field("fixRenderQueue", &CleanupGlass::fixRenderQueue);
}

void DestroyOnTip::Awake() {
  building_ = GetComponent<SimpleBuildingBehaviour>();
  StartRoutine(CheckSequence());
}

Routine DestroyOnTip::CheckSequence() {
  for (;;) {
    SimpleBuildingBehaviour* b = building_.Get();
    // Integrity must be above 0 by the first check, or the routine ends and the lean is never
    // watched.
    if (!b || !(b->integrity > 0.0f)) co_return;
    if (Vector3::Angle(transform().up(), Vector3::up()) > tipAngle) {
      b->Destroy(Vector3::zero());
      co_return;
    }
    co_await WaitForSeconds(iterationTime);
  }
}

void DestroyOnTip::OnValidate() {
  if (!GetComponent<SimpleBuildingBehaviour>())
    Log::Warning("{0} script missing required component {1}", "DestroyOnTip", "SimpleBuildingBehaviour");
}

void DestroyOnTip::DescribeType(Reflect::TypeBuilder<DestroyOnTip>& t) {
  t.Base<Component>();
  t.FullName("City.DestroyOnTip");
  t.Field("tipAngle", &DestroyOnTip::tipAngle);
  t.Field("iterationTime", &DestroyOnTip::iterationTime);
}

// To be called after the component is added; until then both handles are empty and OnDestroy does
// nothing.
void UnregisterOnDestroy::Initialize(ILandmarkRegistry* manager, SimpleBuildingBehaviour* landmark) {
  buildingTemplateManager = manager;
  building = landmark;
}

void UnregisterOnDestroy::OnDestroy() {
  ILandmarkRegistry* m = buildingTemplateManager.Get();
  SimpleBuildingBehaviour* b = building.Get();
  if (m && b) m->Unregister(*b);
}

void UnregisterOnDestroy::DescribeType(Reflect::TypeBuilder<UnregisterOnDestroy>& t) {
  t.Base<Component>();
  t.FullName("City.UnregisterOnDestroy");
}

}  // namespace City

REGISTER_TYPE(City::CleanupGlass)
REGISTER_TYPE(City::DestroyOnTip)
REGISTER_TYPE(City::UnregisterOnDestroy)
