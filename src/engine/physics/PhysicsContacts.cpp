// Turns the contact manifolds Bullet left after a step into enter, stay and
// exit callbacks, delivered once the step is over.
#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/Rigidbody.h"

namespace {

constexpr float kContactOffset = 0.01f;

ColliderState* ColliderOf(const btCollisionObject* o, int childIndex) {
  if (o->getUserIndex() == kColliderObject) return static_cast<ColliderState*>(o->getUserPointer());
  if (o->getUserIndex() != kBodyObject) return nullptr;
  auto* b = static_cast<BodyState*>(o->getUserPointer());
  if (childIndex >= 0 && childIndex < static_cast<int>(b->children.size()))
    return b->children[static_cast<size_t>(childIndex)];
  return b->children.size() == 1 ? b->children[0] : nullptr;
}

// The velocity a collider had for the contact: a moving body's before the
// step, a kinematic body's over it.
Vector3 VelocityOf(const ColliderState& s) {
  if (!s.body || !s.body->inWorld) return Vector3::zero();
  return s.body->kinematic() ? ToVector3(s.body->body->getLinearVelocity()) : s.body->preStepVelocity;
}

// The collider of an event side while it is still the same registration and
// not on its way out; null otherwise. An id that still resolves names the
// same object, so the cast is safe.
Collider* Live(ObjectId id, uint64_t seq) {
  auto* c = static_cast<Collider*>(ObjectTable::Resolve(id));
  if (!c || c->isDestroyRequested() || !c->physicsState() || c->physicsState()->seq != seq) return nullptr;
  return c;
}

ComponentCallbacks::ContactHook HookOf(bool trigger, PhysicsWorld::Impl::ContactPhase phase) {
  using Phase = PhysicsWorld::Impl::ContactPhase;
  if (trigger)
    return phase == Phase::Enter
               ? ComponentCallbacks::kTriggerEnter
               : (phase == Phase::Stay ? ComponentCallbacks::kTriggerStay : ComponentCallbacks::kTriggerExit);
  return phase == Phase::Enter
             ? ComponentCallbacks::kCollisionEnter
             : (phase == Phase::Stay ? ComponentCallbacks::kCollisionStay : ComponentCallbacks::kCollisionExit);
}

bool AnyListens(const GameObject& g, ComponentCallbacks::ContactHook hook) {
  for (const auto& c : g.components())
    if (ComponentCallbacks::Listens(*c, hook)) return true;
  return false;
}

// Whether a component on either side may hear of the pair: pairs nobody
// hears are kept (a listener may come) but make no events.
bool Heard(const ColliderState& a, const ColliderState& b, bool trigger) {
  return ((a.hooks | b.hooks) & (trigger ? ComponentCallbacks::kTriggerHooks : ComponentCallbacks::kCollisionHooks)) !=
         0;
}

// A pair begins when the solver pushed at one of its points or one is
// within kContactOffset (a trigger: at once).
bool Close(std::span<const PhysicsWorld::Impl::Touch> points) {
  if (points.front().trigger) return true;
  for (const auto& t : points)
    if (t.separation <= kContactOffset || t.impulse != Vector3::zero()) return true;
  return false;
}

}  // namespace

// --------------------------------------------------------------- listeners

unsigned char PhysicsWorld::Impl::HooksFor(const ColliderState& s) const {
  unsigned char hooks = 0;
  auto add = [&](const GameObject& g) {
    for (const auto& c : g.components()) {
      const unsigned char own = ComponentCallbacks::ContactHooks(*c);
      if (!own) continue;
      // Its destroy makes this collider's hooks stale (ListenerDestroyed).
      keeper->Keep(*c);
      if (!c->isDestroyRequested()) hooks |= own;
    }
  };
  const GameObject* own = s.collider->gameObject();
  add(*own);
  if (s.body && s.body->rigidbody->gameObject() != own) add(*s.body->rigidbody->gameObject());
  return hooks;
}

void PhysicsWorld::Impl::ComponentAttached(Component& c) {
  const unsigned char bits = ComponentCallbacks::ContactHooks(c);
  if (!bits) return;
  keeper->Keep(c);
  // The colliders on its object, and those of a body on it.
  auto add = [&](ColliderState* s) {
    if (s && s->placement != ColliderPlacement::None && (bits & ~s->hooks)) SetHooks(*s, s->hooks | bits);
  };
  for (const auto& k : c.gameObject()->components()) {
    if (auto* collider = dynamic_cast<Collider*>(k.get())) {
      add(collider->state_);
    } else if (auto* rb = dynamic_cast<Rigidbody*>(k.get()); rb && rb->state_) {
      for (ColliderState* s : rb->state_->children) add(s);
      for (ColliderState* s : rb->state_->satellites) add(s);
    }
  }
}

void PhysicsWorld::Impl::ListenerDestroyed(Component& c) {
  if (!ComponentCallbacks::ContactHooks(c) || !c.gameObject()) return;
  for (const auto& k : c.gameObject()->components()) {
    if (auto* collider = dynamic_cast<Collider*>(k.get())) {
      if (collider->state_) staleHooks.push_back(collider->id());
    } else if (auto* rb = dynamic_cast<Rigidbody*>(k.get()); rb && rb->state_) {
      for (ColliderState* s : rb->state_->children) staleHooks.push_back(s->id);
      for (ColliderState* s : rb->state_->satellites) staleHooks.push_back(s->id);
    }
  }
}

void PhysicsWorld::Impl::RefreshStaleHooks() {
  if (staleHooks.empty()) return;
  std::vector<ObjectId> list;
  list.swap(staleHooks);
  for (ObjectId id : list) {
    auto* c = static_cast<Collider*>(ObjectTable::Resolve(id));
    if (c && c->state_ && c->state_->placement != ColliderPlacement::None) SetHooks(*c->state_, HooksFor(*c->state_));
  }
}

// ---------------------------------------------------------------- delivery

void PhysicsWorld::Impl::CollectTouches() {
  touches.clear();
  const int manifolds = dispatcher->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    for (int k = 0; k < m->getNumContacts(); ++k) {
      const btManifoldPoint& p = m->getContactPoint(k);
      ColliderState* c0 = ColliderOf(m->getBody0(), p.m_index0);
      ColliderState* c1 = ColliderOf(m->getBody1(), p.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      const bool trigger = c0->collider->isTrigger() || c1->collider->isTrigger();
      // A trigger needs a real overlap; contacts count within Bullet's
      // contact margin, as the solver does.
      if (trigger && p.getDistance() > 0.0f) continue;
      Vector3 normal = ToVector3(p.m_normalWorldOnB);  // from c1 towards c0
      Vector3 point = (ToVector3(p.getPositionWorldOnA()) + ToVector3(p.getPositionWorldOnB())) * 0.5f;
      Vector3 impulse = normal * p.getAppliedImpulse();
      if (c0->seq < c1->seq)
        touches.push_back({{c0->seq, c1->seq}, c0, c1, trigger, point, normal, impulse, p.getDistance()});
      else
        touches.push_back({{c1->seq, c0->seq}, c1, c0, trigger, point, -normal, -impulse, p.getDistance()});
    }
  }
  std::stable_sort(touches.begin(), touches.end(), [](const Touch& x, const Touch& y) { return x.key < y.key; });
}

void PhysicsWorld::Impl::DeliverContacts() {
  RefreshStaleHooks();
  CollectTouches();

  // Compare with the pairs of the last step: both lists are in key order.
  events.clear();
  stayEvents.clear();
  nextPairs.clear();
  auto exit = [&](const Pair& gone) {
    Collider* a = Live(gone.a, gone.key.a);
    Collider* b = Live(gone.b, gone.key.b);
    if (a && b && Heard(*a->physicsState(), *b->physicsState(), gone.trigger))
      events.push_back({ContactPhase::Exit, gone.trigger, gone.key, gone.a, gone.b, 0, 0,
                        VelocityOf(*a->physicsState()), VelocityOf(*b->physicsState())});
  };
  size_t prev = 0;
  for (size_t i = 0; i < touches.size();) {
    size_t j = i;
    while (j < touches.size() && touches[j].key == touches[i].key) ++j;
    const Touch& t = touches[i];
    while (prev < pairs.size() && pairs[prev].key < t.key) exit(pairs[prev++]);
    bool continued = prev < pairs.size() && pairs[prev].key == t.key;
    if (continued) ++prev;
    // Bullet keeps points a little apart (more for large shapes); a contact
    // lasts while Bullet keeps any point.
    if (!continued && !Close({touches.data() + i, j - i})) {
      i = j;
      continue;
    }
    // Pairs at rest (no awake body on either side) stay quietly.
    if (Heard(*t.a, *t.b, t.trigger) &&
        (!continued || (t.a->body && t.a->body->awake()) || (t.b->body && t.b->body->awake())))
      (continued ? stayEvents : enterEvents)
          .push_back({continued ? ContactPhase::Stay : ContactPhase::Enter, t.trigger, t.key, t.a->id, t.b->id, i,
                      j - i, VelocityOf(*t.a), VelocityOf(*t.b)});
    nextPairs.push_back({t.key, t.a->id, t.b->id, t.trigger});
    i = j;
  }
  while (prev < pairs.size()) exit(pairs[prev++]);
  pairs.swap(nextPairs);
  events.insert(events.end(), enterEvents.begin(), enterEvents.end());
  events.insert(events.end(), stayEvents.begin(), stayEvents.end());
  enterEvents.clear();

  // Callbacks may destroy, disable or add colliders; every event and every
  // receiver is checked again just before it is called. They cannot start
  // another delivery, so the member lists stay as they are meanwhile.
  for (const ContactEvent& e : events) {
    DeliverSide(e, true);
    DeliverSide(e, false);
  }
}

void PhysicsWorld::Impl::DeliverSide(const ContactEvent& e, bool sideA) {
  const ObjectId selfId = sideA ? e.a : e.b, otherId = sideA ? e.b : e.a;
  const uint64_t selfSeq = sideA ? e.key.a : e.key.b, otherSeq = sideA ? e.key.b : e.key.a;
  Collider* self = Live(selfId, selfSeq);
  Collider* other = Live(otherId, otherSeq);
  if (!self || !other) return;

  // Only components that listen for this hook are called: a side none of
  // whose components listens costs no more than this look.
  const ComponentCallbacks::ContactHook hook = HookOf(e.trigger, e.phase);
  const ColliderState& selfState = *self->physicsState();
  const GameObject* bodyObject = selfState.body ? selfState.body->rigidbody->gameObject() : nullptr;
  if (bodyObject == self->gameObject()) bodyObject = nullptr;
  if (!AnyListens(*self->gameObject(), hook) && !(bodyObject && AnyListens(*bodyObject, hook))) return;

  receivers.clear();
  for (const auto& c : self->gameObject()->components())
    if (ComponentCallbacks::Listens(*c, hook)) receivers.push_back(c->id());
  if (bodyObject)
    for (const auto& c : bodyObject->components())
      if (ComponentCallbacks::Listens(*c, hook)) receivers.push_back(c->id());

  if (!e.trigger) {
    Collision& x = collision;
    x.collider = other;
    x.rigidbody = other->physicsState()->body ? other->physicsState()->body->rigidbody : nullptr;
    x.gameObject = x.rigidbody ? x.rigidbody->gameObject() : other->gameObject();
    x.transform = &x.gameObject->transform();
    x.relativeVelocity = sideA ? e.velocityB - e.velocityA : e.velocityA - e.velocityB;
    x.impulse = Vector3::zero();
    x.contacts.clear();
    const float sign = sideA ? 1.0f : -1.0f;
    for (size_t i = e.firstTouch; i < e.firstTouch + e.touchCount; ++i) {
      const Touch& t = touches[i];
      x.contacts.push_back({t.point, t.normal * sign, t.separation, self, other});
      x.impulse += t.impulse * sign;
    }
  }

  for (ObjectId id : receivers) {
    // A receiver may have destroyed or disabled either collider.
    if (!Live(selfId, selfSeq) || !Live(otherId, otherSeq)) return;
    auto* r = static_cast<Component*>(ObjectTable::Resolve(id));
    if (!r || r->isDestroyRequested() || !r->gameObject() || !r->gameObject()->activeInHierarchy()) continue;
    if (e.trigger) {
      switch (e.phase) {
        case ContactPhase::Enter: ComponentCallbacks::TriggerEnter(*r, *other); break;
        case ContactPhase::Stay: ComponentCallbacks::TriggerStay(*r, *other); break;
        case ContactPhase::Exit: ComponentCallbacks::TriggerExit(*r, *other); break;
      }
    } else {
      switch (e.phase) {
        case ContactPhase::Enter: ComponentCallbacks::CollisionEnter(*r, collision); break;
        case ContactPhase::Stay: ComponentCallbacks::CollisionStay(*r, collision); break;
        case ContactPhase::Exit: ComponentCallbacks::CollisionExit(*r, collision); break;
      }
    }
  }
}
