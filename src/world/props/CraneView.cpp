/*
 * Drives the crane as a chain of tween callbacks in which tweenDirection decides what each
 * finished tween starts next. Attach plays the base forward, its end plays the arm forward, and
 * the arm's end enables the randomizer; Retract walks the chain backwards, arm first, and ends in
 * Destroy. Beside the chain, a polling routine watches the building and calls Retract or Destroy.
 * The finish callbacks are subscribed in OnEnable, so the object must be active before a tween is
 * played.
 */
#include "world/props/CraneView.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeBuilder.h"
#include "foundation/rules/Constants.h"
#include "toolkit/tween/TweenCoordinator.h"
#include "world/buildings/SimpleBuildingBehaviour.h"
#include "world/props/PropManager.h"

namespace City {

bool CraneView::IsActive() const { return gameObject()->activeSelf() && tweenDirection == 1; }

void CraneView::Attach(SimpleBuildingBehaviour& target) {
  building = &target;
  tweenDirection = 1;
  gameObject()->SetActive(true);
  if (TweenCoordinator* b = baseTweenCoordinator.Get()) b->Play(false, TweenBase::Direction::Forward);
  if (retractOnRepair) StartRoutine(CheckForEndConditionsSequence());
}

// The direction flips first, because OnArmFinished reads it to choose between idling and lowering
// the base.
void CraneView::Retract() {
  tweenDirection = -1;
  if (Component* r = tweenRandomizer.Get()) r->SetEnabled(false);
  if (TweenCoordinator* a = armTweenCoordinator.Get()) a->Play(false, TweenBase::Direction::Reverse);
}

void CraneView::Destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  // After a normal retraction OnBaseFinished has already deactivated the object, so this test
  // fails and no debris is left.
  if (gameObject()->activeInHierarchy()) {
    for (TweenCoordinator* c : {baseTweenCoordinator.Get(), armTweenCoordinator.Get()}) {
      if (!c) continue;
      c->Stop();
      GameObject* part = c->gameObject();
      if (part == gameObject()) continue;
      // The part moves to the crane's own parent, keeping its world pose, because it would
      // otherwise be destroyed with the crane object below.
      part->transform().SetParent(transform().parent(), true);
      if (Rigidbody* body = part->GetComponent<Rigidbody>()) body->SetIsKinematic(false);
      part->SetLayer(static_cast<int>(Constants::Layers::DestroyedNoCollide));
      // A standing crane keeps its colliders off, clear of the building it
      // rises through; falling, its parts land as debris.
      for (Collider* c : part->GetComponentsInChildren<Collider>(true)) c->SetEnabled(true);
    }
  }
  StopAllRoutines();
  if (PropManager* m = propManager.Get()) m->UnregisterCrane(building);
  Object::Destroy(gameObject());
}

Routine CraneView::CheckForEndConditionsSequence() {
  while (true) {
    SimpleBuildingBehaviour* b = building.Get();
    if (!b || b->IsDestroyed() || b->integrity <= 0.0f) {
      Destroy();
      co_return;
    }
    // Testing the direction keeps a crane that is already retracting from restarting its arm tween
    // every half second.
    if (tweenDirection == 1 && b->integrity >= b->maxIntegrity) Retract();
    co_await WaitForSeconds(0.5f);
  }
}

void CraneView::OnBaseFinished() {
  if (tweenDirection == 1) {
    if (TweenCoordinator* a = armTweenCoordinator.Get()) a->Play(false, TweenBase::Direction::Forward);
  } else {
    gameObject()->SetActive(false);
    Destroy();
  }
}

void CraneView::OnArmFinished() {
  if (tweenDirection == 1) {
    if (Component* r = tweenRandomizer.Get()) r->SetEnabled(true);
  } else if (TweenCoordinator* b = baseTweenCoordinator.Get()) {
    b->Play(false, TweenBase::Direction::Reverse);
  }
}

void CraneView::OnEnable() {
  Tokens& t = *tokens_;
  if ((t.base = baseTweenCoordinator.Get())) t.baseToken = t.base->OnFinished.Add([this] { OnBaseFinished(); });
  if ((t.arm = armTweenCoordinator.Get())) t.armToken = t.arm->OnFinished.Add([this] { OnArmFinished(); });
}

// Removal goes through the handles saved in OnEnable, so it reaches the coordinators actually
// subscribed to even if the public fields have changed since.
void CraneView::OnDisable() {
  Tokens& t = *tokens_;
  if (TweenCoordinator* b = t.base.Get()) b->OnFinished.Remove(t.baseToken);
  if (TweenCoordinator* a = t.arm.Get()) a->OnFinished.Remove(t.armToken);
  t = {};
}

void CraneView::DescribeType(Reflect::TypeBuilder<CraneView>& t) {
  t.Base<Component>();
  t.FullName("City.CraneView");
  t.Field("propManager", &CraneView::propManager);
  t.Field("baseTweenCoordinator", &CraneView::baseTweenCoordinator);
  t.Field("armTweenCoordinator", &CraneView::armTweenCoordinator);
  t.Field("tweenRandomizer", &CraneView::tweenRandomizer);
  t.Field("retractOnRepair", &CraneView::retractOnRepair);
}

}  // namespace City

REGISTER_TYPE(City::CraneView)
